/*
 * Adds three records to QuickBooks, one request each: an account, a payment item and a charge
 * item. Each of the two public functions describes its way of talking to QuickBooks in a
 * `RetainerStyle`, and the same three steps then run from it. Every step goes through `Add`, which
 * fills the request, shows a refusal and lets host rows follow the new record. The account must
 * come first, because the charge item refers to it by name, and a step that fails keeps the later
 * ones from running.
 */
#include "sync/common/retainer_items.h"

#include <fmt/core.h>

#include <vector>

#include "services/state.h"
#include "sync/common/item_import.h"
#include "sync/common/links.h"
#include "sync/common/preparation.h"
#include "ui/messages.h"

namespace plqb {
namespace {

/// What the two ways do differently.
struct RetainerStyle {
    // Goes with `append`: both must belong to the same way, as one sends the message set that the
    // other fills. A plain function pointer, so a lambda given here cannot capture.
    bool (*prepare)(const Preparation& preparation);
    RequestElement (*append)(MessageSet& set, std::string_view kind);
    // A `Value` rather than a bool, since one way writes true and the other the text "1".
    Value active;
    // Null leaves the element out of the request altogether; 0 is written.
    Value openBalance;
    std::string_view paymentItem;
    // Owned, unlike the views beside it, because the text may be put together from the product
    // name at run time.
    std::string paymentText;
    std::string_view paymentMethod;
    std::string chargeText;
    std::string_view taxCodeElement;
    std::string_view taxCode;
    std::vector<NamedRows> chargeItemRows;  ///< where this way's fetch and send of expense codes keep the item
};

/// A fetch of accounts keeps the account at the top level of the chart in a row without a parent.
bool HasNoParentAccount(Connection& db, const std::string& key) {
    // Null and empty text both count as having no parent.
    const Value parent = db.Scalar(Sql{"SELECT ParentAccountID FROM AccountList WHERE AccountID = ?", key});
    return parent.IsNull() || parent.Text().empty();
}

/// The older table keeps a sub-item's name in the column of sub-items.
bool IsTopLevelExpense(Connection& db, const std::string& key) {
    const Value sub = db.Scalar(Sql{"SELECT ExpSub FROM Expense WHERE ExpID = ?", key});
    return sub.IsNull() || sub.Text().empty();
}

constexpr NamedRows kAccountRows{"AccountList", "AccountID", "AccountName", "LastUpdated", HasNoParentAccount};
// Alone of the three in having no test for the top level.
constexpr NamedRows kExpenseCodeRows{"account_code", "account_code_id", "name", "modify_date"};
constexpr NamedRows kOlderExpenseRows{"Expense", "ExpID", "ExpCode", "LastUpdated", IsTopLevelExpense, TopLevelKey};

struct Step {
    std::string_view kind;
    std::string_view name;
    std::string_view boxLabel;
    std::string_view procedure;
    int alsoMeansExists = status::kNameInUse;
    std::vector<NamedRows> hostRows = {};  ///< that may stand for the record, and follow one added anew
};

// The callbacks hold references to `step`, `style` and `fillRest`, which live on the callers'
// stacks, so they are good only until `prepare` returns.
bool Add(Connection& db, const RetainerStyle& style, const Step& step,
         const std::function<void(RequestElement)>& fillRest) {
    const auto fill = [&](MessageSet& set) {
        const RequestElement record = style.append(set, step.kind);
        record["Name"].Set(step.name);
        record["IsActive"].Set(style.active);
        fillRest(record);
    };
    const auto showRefusal = [&](const Response& response) {
        // For the payment item the box starts with "AddPaymentItem()" in quotes, while the report
        // names the procedure without the parentheses.
        Inform(fmt::format("\"{}\" : {}", step.boxLabel, QBErrorText(response)), "Error");
    };
    return style.prepare({.report = {step.procedure},
                          .fill = fill,
                          .onRefusal = showRefusal,
                          .alsoMeansExists = step.alsoMeansExists,
                          .showsHourglass = true,
                          .onAnswer = [&](const Response& answer, std::size_t) {
                              // The position is ignored, as `fill` appends a single record to the
                              // set.
                              FollowNewRecord(db, answer, step.name, step.hostRows);
                          }});
}

bool AddAccount(Connection& db, const RetainerStyle& style) {
    const Step step{.kind = "Account",
                    .name = kRetainerAccount,
                    .boxLabel = "AddAccount()",
                    .procedure = "AddAccount()",
                    .hostRows = {kAccountRows}};
    return Add(db, style, step, [&](RequestElement account) {
        // A retainer is owed to the client until it is earned, hence a liability and not income.
        account["AccountType"].Set("OtherCurrentLiability");
        account["Desc"].Set("PLAppliedRetainerAcct");
        if (!style.openBalance.IsNull()) account["OpenBalance"].Set(style.openBalance);
    });
}

bool AddPaymentItem(Connection& db, const RetainerStyle& style) {
    // Of a payment item that it has, QuickBooks may say that it cannot be saved.
    const Step step{"ItemPayment", style.paymentItem, "AddPaymentItem()", "AddPaymentItem", status::kCannotSave};
    return Add(db, style, step, [&](RequestElement item) {
        item["ItemDesc"].Set(style.paymentText);
        item["PaymentMethodRef/FullName"].Set(style.paymentMethod);
    });
}

bool AddItemOtherCharge(Connection& db, const RetainerStyle& style) {
    const Step step{.kind = "ItemOtherCharge",
                    .name = kRetainerChargeItem,
                    .boxLabel = "AddItemOtherCharge()",
                    .procedure = "AddItemOtherCharge",
                    .hostRows = style.chargeItemRows};
    return Add(db, style, step, [&](RequestElement item) {
        // Two lookups instead of one path with a slash, because the element's name differs by
        // style.
        item[style.taxCodeElement]["FullName"].Set(style.taxCode);

        const RequestElement trade = item["SalesAndPurchase"];
        trade["SalesDesc"].Set(style.chargeText);
        trade["SalesPrice"].Set(0);
        // Income and expense both point at the retainer account, so the charge item posts there
        // whichever side it is used on.
        trade["IncomeAccountRef/FullName"].Set(kRetainerAccount);
        trade["PurchaseDesc"].Set(style.chargeText);
        trade["PurchaseCost"].Set(0);
        trade["ExpenseAccountRef/FullName"].Set(kRetainerAccount);
    });
}

bool CreateRetainerItems(Connection& db, const RetainerStyle& style) {
    // Stops at the first false. A run after a partial one passes over what QuickBooks already has
    // and goes on to the rest.
    return AddAccount(db, style) && AddPaymentItem(db, style) && AddItemOtherCharge(db, style);
}

}  // namespace

// The payment method looks at two country tests, the tax code at one. When only
// `IsCanadianOrUKCompany` holds, the method is "Cheque" but the tax code is still "NON" under
// `SalesTaxCodeRef`.
bool CreateRetainerItemsInQB(Connection& db) {
    return CreateRetainerItems(db, {.prepare = Prepare,
                                    .append = AppendAdd,
                                    .active = true,
                                    .openBalance = 0,
                                    .paymentItem = kRetainerPaymentItem,
                                    .paymentText = "PL Applied Retainer",
                                    .paymentMethod = IsCanadaOrUK() || IsCanadianOrUKCompany() ? "Cheque" : "Check",
                                    .chargeText = g_varProductName + " Retainer Charge Item",
                                    .taxCodeElement = IsCanadaOrUK() ? "TaxCodeForSaleRef" : "SalesTaxCodeRef",
                                    .taxCode = IsCanadaOrUK() ? "E" : "NON",
                                    .chargeItemRows = {kExpenseCodeRows}});
}

// Tests no country: "Cheque" and "FRE" are fixed. `openBalance` is not given, so `AddAccount`
// relies on its being null to leave the element out.
bool CreateRetainerItemsInQB_QBXML(Connection& db) {
    return CreateRetainerItems(db,
                               {.prepare = [](const Preparation& preparation) { return Prepare_QBXML(preparation); },
                                .append = AppendAdd_QBXML,
                                .active = "1",
                                .paymentItem = kRetainerPaymentItem_QBXML,
                                .paymentText = g_varProductName + " Applied Retainer",
                                .paymentMethod = "Cheque",
                                .chargeText = fmt::format(" {} Retainer Charge Item", g_varProductName),
                                .taxCodeElement = "SalesTaxCodeRef",
                                .taxCode = "FRE",
                                .chargeItemRows = {kOlderExpenseRows, kExpenseCodeRows}});
}

}  // namespace plqb
