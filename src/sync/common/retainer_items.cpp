#include "sync/common/retainer_items.h"

#include <fmt/core.h>

#include "services/state.h"
#include "sync/common/links.h"
#include "sync/common/preparation.h"
#include "ui/messages.h"

namespace plqb {
namespace {

/// What the two ways do differently.
struct RetainerStyle {
    bool (*prepare)(const Preparation& preparation);
    RequestElement (*append)(MessageSet& set, std::string_view kind);
    Value active;
    Value openBalance;
    std::string_view paymentItem;
    std::string paymentText;
    std::string_view paymentMethod;
    std::string chargeText;
    std::string_view taxCodeElement;
    std::string_view taxCode;
};

struct Step {
    std::string_view kind;
    std::string_view name;
    std::string_view boxLabel;
    std::string_view procedure;
    int alsoMeansExists = status::kNameInUse;
};

bool Add(const RetainerStyle& style, const Step& step, const std::function<void(RequestElement)>& fillRest) {
    const auto fill = [&](MessageSet& set) {
        const RequestElement record = style.append(set, step.kind);
        record["Name"].Set(step.name);
        record["IsActive"].Set(style.active);
        fillRest(record);
    };
    const auto showRefusal = [&](const Response& response) {
        Inform(fmt::format("\"{}\" : {}", step.boxLabel, QBErrorText(response)), "Error");
    };
    return style.prepare({.report = {step.procedure},
                          .fill = fill,
                          .onRefusal = showRefusal,
                          .alsoMeansExists = step.alsoMeansExists,
                          .showsHourglass = true});
}

bool AddAccount(const RetainerStyle& style) {
    return Add(style, {"Account", kRetainerAccount, "AddAccount()", "AddAccount()"}, [&](RequestElement account) {
        account["AccountType"].Set("OtherCurrentLiability");
        account["Desc"].Set("PLAppliedRetainerAcct");
        if (!style.openBalance.IsNull()) account["OpenBalance"].Set(style.openBalance);
    });
}

bool AddPaymentItem(const RetainerStyle& style) {
    // Of a payment item that it has, QuickBooks may say that it cannot be saved.
    const Step step{"ItemPayment", style.paymentItem, "AddPaymentItem()", "AddPaymentItem", status::kCannotSave};
    return Add(style, step, [&](RequestElement item) {
        item["ItemDesc"].Set(style.paymentText);
        item["PaymentMethodRef/FullName"].Set(style.paymentMethod);
    });
}

bool AddItemOtherCharge(const RetainerStyle& style) {
    const Step step{"ItemOtherCharge", kRetainerChargeItem, "AddItemOtherCharge()", "AddItemOtherCharge"};
    return Add(style, step, [&](RequestElement item) {
        item[style.taxCodeElement]["FullName"].Set(style.taxCode);

        const RequestElement trade = item["SalesAndPurchase"];
        trade["SalesDesc"].Set(style.chargeText);
        trade["SalesPrice"].Set(0);
        trade["IncomeAccountRef/FullName"].Set(kRetainerAccount);
        trade["PurchaseDesc"].Set(style.chargeText);
        trade["PurchaseCost"].Set(0);
        trade["ExpenseAccountRef/FullName"].Set(kRetainerAccount);
    });
}

bool CreateRetainerItems(const RetainerStyle& style) {
    return AddAccount(style) && AddPaymentItem(style) && AddItemOtherCharge(style);
}

}  // namespace

bool CreateRetainerItemsInQB() {
    return CreateRetainerItems({.prepare = Prepare,
                                .append = AppendAdd,
                                .active = true,
                                .openBalance = 0,
                                .paymentItem = kRetainerPaymentItem,
                                .paymentText = "PL Applied Retainer",
                                .paymentMethod = IsCanadaOrUK() || IsCanadianOrUKCompany() ? "Cheque" : "Check",
                                .chargeText = g_varProductName + " Retainer Charge Item",
                                .taxCodeElement = IsCanadaOrUK() ? "TaxCodeForSaleRef" : "SalesTaxCodeRef",
                                .taxCode = IsCanadaOrUK() ? "E" : "NON"});
}

bool CreateRetainerItemsInQB_QBXML() {
    return CreateRetainerItems({.prepare = [](const Preparation& preparation) { return Prepare_QBXML(preparation); },
                                .append = AppendAdd_QBXML,
                                .active = "1",
                                .paymentItem = kRetainerPaymentItem_QBXML,
                                .paymentText = g_varProductName + " Applied Retainer",
                                .paymentMethod = "Cheque",
                                .chargeText = fmt::format(" {} Retainer Charge Item", g_varProductName),
                                .taxCodeElement = "SalesTaxCodeRef",
                                .taxCode = "FRE"});
}

}  // namespace plqb
