#include "sync/expense_log/bill_copies.h"

#include "services/line_lookups.h"
#include "sync/expense_log/transactions.h"

namespace plqb::expense_log {
namespace {

/// The rows of the bill that the host holds as a vendor bill whose lines have left it, once what this fetch holds of
/// them has gone where it may. Nothing for a check, a card charge, a bill that the host does not hold, or one without
/// such rows.
std::optional<RowsOfGoneLines> FindRowsOfGoneLines(const FetchJob& job, const Element& transaction, ExpenseKind kind,
                                                   BillHolding holding) {
    if (kind != ExpenseKind::Bill) return std::nullopt;
    const Recordset held =
        FindByLink(job.db, Sql{"SELECT VendorBillID, BillNumber, BillDate, BillRef FROM VendorBill WHERE QBLinkID = ?",
                               IdOf(transaction)});
    if (held.Eof()) return std::nullopt;
    std::optional<RowsOfGoneLines> gone(
        std::in_place, job,
        HeldBill{.bill = transaction,
                 .vendorBillId = held.Text("VendorBillID"),
                 .number = held.Text("BillNumber"),
                 .date = held.IsNull("BillDate") ? std::nullopt : std::optional(held["BillDate"].Date()),
                 .isFetched = held.Text("BillRef") == kFetchedBillRef},
        holding, "Move Expenses to PL");
    gone->RemoveThoseThatMayGo();
    if (!gone->IsAnyFound()) return std::nullopt;
    return gone;
}

}  // namespace

BillCopies::BillCopies(const FetchJob& job, const Element& transaction, ExpenseKind kind, BillHolding holding)
    : m_job(job), m_gone(FindRowsOfGoneLines(job, transaction, kind, holding)) {}

bool BillCopies::IsKeptOut(const Element& line) {
    if (!m_gone) return false;
    Connection& db = m_job.db;
    std::string projectId = ProjectOf(db, line);
    if (projectId.empty()) return false;
    const std::string lineId = line.Text("TxnLineID");
    if (!IsItemLine(line)) {
        return !HasRow(kExpenses, lineId) &&
               m_gone->KeepsOutCopy(kExpenses, ChargeOfExpenseLine(db, line, std::move(projectId)), lineId);
    }
    const std::optional<PlacedItem> item = PlaceItem(db, line.Text("ItemRef/ListID"));
    if (!item || HasRow(TableOf(*item), lineId)) return false;
    return m_gone->KeepsOutCopy(TableOf(*item),
                                ChargeOfItemLine(db, line, *item, std::move(projectId), kSdkLineDefaults), lineId);
}

void BillCopies::Report() const {
    if (m_gone) m_gone->ReportCopies();
}

/// A line of which the vendor bill, or on the qbXML way this fetch, holds a row is no copy.
bool BillCopies::HasRow(const LineTable& table, const std::string& lineId) const {
    return !FindByLink(m_job.db, Sql{table.rows.selectByLink, lineId}).Eof();
}

}  // namespace plqb::expense_log
