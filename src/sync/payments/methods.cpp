/*
 * Translates payment methods between the host's codes and the names in QuickBooks, and adds those
 * names to QuickBooks. Both public senders describe their job in a `MethodList` and leave the work
 * to `AddMethods`, which builds one add request for each code in the range.
 */
#include "sync/payments/methods.h"

#include <algorithm>
#include <array>

#include "platform/text.h"
#include "services/progress.h"
#include "services/state.h"
#include "sync/common/links.h"
#include "sync/common/preparation.h"

namespace plqb {
namespace {

// Both in the order of the codes, from 1.
using MethodNames = std::array<std::string_view, 9>;
constexpr MethodNames kSentNames{"Check",           "Cash",        "Credit", "Refund",     "Retainer",
                                 "Refund Retainer", "Credit Card", "EFT",    "Money Order"};
// The tables differ at codes 4 to 6, so a name that was sent need not come back as its code:
// "Retainer" is sent for 5 but is not found here.
constexpr MethodNames kFetchedNames{"CHECK", "CASH",        "CREDIT", "WRITEOFF",   "OTHER",
                                    "DEBIT", "CREDIT CARD", "EFT",    "MONEY ORDER"};

struct MethodList {
    std::string_view procedure;
    bool (*prepare)(const Preparation& preparation);
    RequestElement (*append)(MessageSet& set, std::string_view kind);
    // Both ends are included.
    Range<PayMethod> methods;
    Value active;
};

bool AddMethods(const MethodList& list) {
    if (!g_blnNoProgressBar) {
        msgForm()->ShowMsgForm("Sending Payment Methods to QuickBooks...");
        msgForm()->SetMyCaption("Adding Payment Methods to QuickBooks...");
    }
    const auto fill = [&](MessageSet& set) {
        for (int code = static_cast<int>(list.methods.from); code <= static_cast<int>(list.methods.to); ++code) {
            const RequestElement method = list.append(set, "PaymentMethod");
            // The loop's codes must lie within 1 to 9, the size of the name table.
            method["Name"].SetCut(GetQBPaymentMethodName(static_cast<PayMethod>(code)));
            method["IsActive"].Set(list.active);
        }
    };
    const bool added = list.prepare({.report = {list.procedure}, .fill = fill});
    // The form stays open only when the methods were added and `g_blnAllTables` is set; a failure
    // closes it in any case.
    if (!g_blnNoProgressBar && !(added && g_blnAllTables)) UnloadMsgForm();
    return added;
}

}  // namespace

std::string_view GetQBPaymentMethodName(PayMethod method) {
    if (method == PayMethod::Check && IsCanadaOrUK()) return "Cheque";
    // Code 1 is at index 0. A code of 0 wraps to a huge index, and `at` throws for it as for 10.
    return kSentNames.at(static_cast<std::size_t>(method) - 1);
}

int GetPayMethodCodeForPL(std::string_view name) {
    const auto known = std::ranges::find(kFetchedNames, ToUpper(name));
    // The table is in capitals, so case does not matter: "Eft" is at index 7 and gives 8. An empty
    // or unknown name gives 1, the code for a check, which also covers "Cheque".
    return known == kFetchedNames.end() ? 1 : static_cast<int>(known - kFetchedNames.begin()) + 1;
}

bool AddPaymentMethodNamesToQB() {
    return AddMethods({.procedure = "AddPaymentMethodNamesToQB",
                       .prepare = Prepare,
                       .append = AppendAdd,
                       .methods = {PayMethod::Cash, PayMethod::RefundRetainer},
                       .active = true});
}

bool AddPaymentMethodNamesToQB_QBXML() {
    return AddMethods({.procedure = "AddPaymentMethodNamesToQB_QBXML",
                       .prepare = [](const Preparation& preparation) { return Prepare_QBXML(preparation); },
                       .append = AppendAdd_QBXML,
                       .methods = {PayMethod::Check, PayMethod::MoneyOrder},
                       .active = "1"});
}

}  // namespace plqb
