/*
 * Holds what differs between checks, card charges and bills when they are fetched from QuickBooks,
 * and reads the parts of their lines that an import needs. A table indexed by ExpenseKind supplies
 * the request name, the name filter, the payee field and the progress text. The record sources at
 * the end use it through AppendQuery, while LoopOf and PayeeOf read it directly. AmountsOf and
 * LineAmounts::Charge together turn a line into the money of a slip.
 */
#include "sync/expense_log/transactions.h"

#include <fmt/core.h>

#include "services/log.h"
#include "services/state.h"
#include "sync/common/filters.h"

namespace plqb::expense_log {
namespace {

// What sets one kind of transaction apart; code that needs one of these values gets it through
// Describe.
struct Kind {
    std::string_view query;
    TransactionFilter::Names names;
    std::string_view payee;
    std::string_view progress;
};

/// In the order of `ExpenseKind`.
constexpr Kind kKinds[] = {
    {"CheckQueryRq", TransactionFilter::Entities, "PayeeEntityRef", "Getting Checks from QuickBooks..."},
    {"CreditCardChargeQueryRq", TransactionFilter::Unused, "PayeeEntityRef",
     "Getting Credit Card Charges from QuickBooks..."},
    {"BillQueryRq", TransactionFilter::Entities, "VendorRef", "Getting Bills from QuickBooks..."},
};

const Kind& Describe(ExpenseKind kind) {
    // There is no range check, so a new ExpenseKind needs its row in kKinds at the matching
    // position.
    return kKinds[static_cast<std::size_t>(kind)];
}

// The kind is a template parameter so that the filter lambda can use it without a capture, and the
// source can be built at compile time.
template <ExpenseKind kind>
constexpr RecordSource SourceOf(std::string_view filterName, std::string_view readerName) {
    return {.table = enExpenseLog,
            .filter = [](MessageSet& set, const QueryFilters& filters) { AppendQuery(set, kind, filters); },
            .filterFailure = {filterName, ShowProcedureError},
            .reader = [](const Response& response, const QueryFilters&) { return CollectRecords(response); },
            .readerFailure = {readerName, ShowProcedureError}};
}

Currency MoneyAt(const Element& line, std::string_view field) {
    // A field that is missing or unreadable counts as 0 rather than stopping the import.
    return Currency::Parse(line.Text(field)).value_or(0);
}

}  // namespace

RequestElement AppendQuery(MessageSet& set, ExpenseKind kind, const QueryFilters& filters) {
    const RequestElement query = set.Append(Describe(kind).query);
    ApplyTransactionFilters(query, filters, {.names = Describe(kind).names, .byTransactionDate = false});
    return query;
}

ImportLoop LoopOf(ExpenseKind kind) {
    return {.report = {"MoveExpenseLogToPL", ShowProcedureError},
            .progress = Describe(kind).progress,
            .interactive = false};
}

void LogMissingOwner(std::string_view person, std::string_view jobListId) {
    WriteLog(fmt::format("Skipping the record, because {} not found in the Projects table where QBLinkID = '{}'",
                         person, jobListId));
}

Element PayeeOf(const Element& transaction, ExpenseKind kind) {
    return transaction[Describe(kind).payee];
}

// Throws when the import of the payee failed, so that no slip is made for somebody the host does
// not have. ImportWaits is its own type, which lets a caller tell this from an ordinary error.
void WaitForPayee(const Element& transaction, ExpenseKind kind) {
    const Element payee = PayeeOf(transaction, kind);
    if (!ImportFailed(payee.Text("ListID"))) return;
    throw ImportWaits{
        fmt::format("Skipping the record, because its payee {} could not be transferred from QuickBooks to {}",
                    payee.Text("FullName"), g_varProductName)};
}

std::string LinkOfLine(const Element& line) {
    std::string link = line.Text("TxnLineID");
    // Slips are found by their link, so an empty one must not get through. The sending side also
    // relies on this throw when an answer has fewer lines than were sent.
    if (link.empty()) throw Error(errors::kAnswerNotUnderstood, "QuickBooks sent a line without an id.");
    return link;
}

bool IsItemLine(const Element& line) {
    return line.Name() == "ItemLineRet";
}

bool IsPostedToRetainer(const Element& line) {
    return line.Text("AccountRef/FullName") == "PLUnearnedRetAccount";
}

// Any status other than the two tested here, including none at all, counts as Billable.
Billing BillingOf(const Element& line) {
    const std::string status = line.Text("BillableStatus");
    if (status == "NotBillable") return Billing::NotBillable;
    return status == "HasBeenBilled" ? Billing::HasBeenBilled : Billing::Billable;
}

// Markup and taxes are percentages, the taxes being charged on the sum with markup. A cost of 20
// and a quantity of 3 with a markup of 10 and taxes of 5 give 60 * 1.10 * 1.05 = 69.30. Without a
// cost the line's amount is the base, and the quantity plays no part.
Currency LineAmounts::Charge(double markup, double taxes) const {
    const double beforeMarkup = hasCost ? cost.ToDouble() * quantity : amount.ToDouble();
    return Currency::FromDouble(beforeMarkup * (1 + markup / 100) * (1 + taxes / 100));
}

LineAmounts AmountsOf(const Element& line) {
    const Currency amount = MoneyAt(line, "Amount");
    // A line that is no item line has its whole amount as its cost, so Charge works on it as well.
    if (!IsItemLine(line)) return {.amount = amount, .cost = amount, .hasCost = true};
    // An item line without a readable quantity counts as 1. Whether it has a cost is recorded
    // separately, because a missing cost and a cost of 0 both read as 0 but are charged
    // differently.
    return {.amount = amount,
            .cost = MoneyAt(line, "Cost"),
            .quantity = ParseNumber(line.Text("Quantity")).value_or(1),
            .hasCost = line.Has("Cost")};
}

}  // namespace plqb::expense_log

namespace plqb {

constinit const RecordSource kCheckSource =
    expense_log::SourceOf<ExpenseKind::Check>("ApplyQBExpenseLogFilters", "GetQBExpenseLogRecordsInCollectionObject");
// Checks and card charges report failures under the same two procedure names, while bills have
// names of their own.
constinit const RecordSource kCardChargeSource = expense_log::SourceOf<ExpenseKind::CardCharge>(
    "ApplyQBExpenseLogFilters", "GetQBExpenseLogRecordsInCollectionObject");
constinit const RecordSource kExpenseBillSource =
    expense_log::SourceOf<ExpenseKind::Bill>("ApplyQBBillsFilters", "GetQBBillsRecordsInCollectionObject");

}  // namespace plqb
