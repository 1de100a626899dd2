#include <algorithm>

#include "platform/error.h"
#include "services/line_lookups.h"
#include "sync/invoices/export_draft.h"
#include "sync/invoices/export_items.h"

namespace plqb {
namespace {

/// Where the lines of both sections come from.
enum class Detail {
    Slips,   ///< a section without slips is summarized
    Manual,  ///< the rows that were typed in
    Summary,
};

Detail DetailOf(const InvoiceDraft& draft, const Contract& contract) {
    if (!draft.IsManual()) return contract.isSummary ? Detail::Summary : Detail::Slips;

    // The current tables mark every invoice by a fixed sum as manual, with or without such rows.
    const bool hasRows =
        draft.db.Exists(Sql{"SELECT TransactionID FROM ManInvDetail WHERE TransactionID = ?;", draft.InvoiceId()});
    return hasRows ? Detail::Manual : Detail::Summary;
}

/// What tells the services from the expenses.
struct Section {
    SqlName manualRows;
    LinkedEntity code;
    std::string (InvoiceDraft::*classOf)(std::string_view itemLink) const;
    std::string_view summaryItem;
    LineItemType kind;
};

constexpr Section kServices{"ExpFlag = 0", LinkedEntity::Activity, &InvoiceDraft::ClassOfService, kBasicServicesItem,
                            LineItemType::ServiceAmount};
constexpr Section kExpenses{"ExpFlag <> 0", LinkedEntity::Expense, &InvoiceDraft::ClassOfExpense, kExpenseItem,
                            LineItemType::ExpenseAmount};

bool IsBlankRow(const Recordset& detail) {
    const Value total = detail["ManInvDetailTot"];
    return detail.Text("ManInvDetailDesc").empty() && !total.IsNull() && total.Money() == 0;
}

void AddManualLines(InvoiceDraft& draft, const Section& section) {
    Recordset details =
        draft.db.Open(Sql{"SELECT ManInvDetailDesc, ManInvDetailAmt, ManInvDetailTot, ManInvItemID FROM ManInvDetail "
                          "WHERE TransactionID = ? AND (IsVoid IS NULL OR IsVoid = 0) AND ",
                          draft.InvoiceId()} +
                      section.manualRows + " ORDER BY ManInvLineNum;");
    for (const Recordset& detail : details) {
        if (IsBlankRow(detail)) continue;
        const std::string item = GetQBLinkIDForEntity(draft.db, section.code, detail.Text("ManInvItemID"));
        draft.Add({.itemLink = item,
                   .itemName = std::string(section.summaryItem),
                   .description = detail["ManInvDetailDesc"],
                   .quantity = 1,
                   .price = Cents(detail["ManInvDetailAmt"].Or(0)),
                   .classId = (draft.*section.classOf)(item),
                   .incomeAccountId = item.empty() ? draft.IncomeAccount(section.kind) : ""});
    }
}

/// A slip's item. The older table keys a time entry's code by the project's job code or by its `Activity` row.
std::string ItemOfSlip(Connection& db, const Section& section, const std::string& code) {
    return section.code == LinkedEntity::Activity ? GetQBLinkIDForOlderTimeCode(db, code)
                                                  : GetQBLinkIDForEntity(db, section.code, code);
}

/// A slip's line, still without quantity and price. A slip must have a code, although that need not be linked.
InvoiceLine SlipLine(const InvoiceDraft& draft, const Section& section, const Value& code, const Value& description) {
    if (code.IsNull()) throw Error(errors::kInvalidUseOfNull, "Invalid use of Null");
    const std::string item = ItemOfSlip(draft.db, section, code.Text());
    return {.itemLink = item,
            .itemName = FallbackItem(),
            .description = description,
            .classId = (draft.*section.classOf)(item)};
}

/// A slip that does not say whether it is billable is.
Currency Charged(Currency price, const Value& isBillable) {
    return isBillable.Or(true).Bool() ? price : 0;
}

/// Returns what QuickBooks will make of the line.
Currency AddTimeLine(InvoiceDraft& draft, const Recordset& entry) {
    const double writeUp = std::max(entry["WUD"].Or(1).Double(), 0.0);
    const double hours = RoundAway(entry["TEHours"].Double() * writeUp, 2);
    const Currency rate = Charged(Cents(entry["TEBillRate"]), entry["TEBill"]);

    InvoiceLine line = SlipLine(draft, kServices, entry["ActivityID"], entry["TEDescription"]);
    line.quantity = hours;
    line.price = rate;
    draft.Add(std::move(line));
    return Cents(rate * hours);
}

void AddServices(InvoiceDraft& draft, const Contract& contract, Detail detail) {
    const Currency services = draft.row["ServiceAmt"].Or(0).Money();
    if (services == 0) return;
    if (detail == Detail::Manual) return AddManualLines(draft, kServices);

    const Currency fixedFee = draft.SetAsideFixedFee(contract);
    Recordset entries = draft.db.Open(Sql{
        "SELECT ActivityID, TEHours, TEDescription, TEBillRate, WUD, TEBill FROM TimeEntry WHERE TransactionID = ?;",
        draft.InvoiceId()});
    if (detail == Detail::Summary || entries.Eof()) return draft.AddBasicServices(services - fixedFee);

    Currency total = Cents(fixedFee);
    for (const Recordset& entry : entries) {
        if (entry["TEHours"].Double() > 0) total += AddTimeLine(draft, entry);
    }
    if (total != services) draft.AddAdjustment(Cents(services - total));
}

void AddExpenses(InvoiceDraft& draft, Detail detail) {
    if (draft.row["ExpAmt"].Or(0).Money() == 0) return;
    if (detail == Detail::Manual) return AddManualLines(draft, kExpenses);

    Recordset entries = draft.db.Open(
        Sql{"SELECT ExpID, ELUnits, ELDescription, ELChgAmt, ELBillable FROM ExpenseLog WHERE TransactionID = ?;",
            draft.InvoiceId()});
    if (detail == Detail::Summary || entries.Eof()) return draft.AddExpenseSummary();

    for (const Recordset& entry : entries) {
        InvoiceLine line = SlipLine(draft, kExpenses, entry["ExpID"], entry["ELDescription"]);
        line.quantity = entry["ELUnits"].Or(0).Double();
        line.pricing = InvoiceLine::Amount;
        line.price = Charged(Cents(entry["ELChgAmt"].Or(0)), entry["ELBillable"]);
        draft.Add(std::move(line));
    }
}

}  // namespace

std::vector<InvoiceLine> ChooseLines_QBXML(Connection& db, const Recordset& row) {
    InvoiceDraft draft(db, row);
    const Contract contract = ContractOf_QBXML(db, draft.ProjectId());
    const Detail detail = DetailOf(draft, contract);
    AddServices(draft, contract, detail);
    AddExpenses(draft, detail);

    // In the older tables a late fee is an invoice of its own.
    draft.AddFurtherAmounts({.taxPrefix = "PL",
                             .misc = row["TransactionManInvMiscAmt"],
                             .lateFee = row["IsLateFeeInvoice"].IsSet() ? row["TransactionInvBillAmt"] : kNull});
    return draft.Lines();
}

}  // namespace plqb
