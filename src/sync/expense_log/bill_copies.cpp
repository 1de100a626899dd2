#include "sync/expense_log/bill_copies.h"

#include "services/line_lookups.h"
#include "sync/expense_log/transactions.h"

namespace plqb::expense_log {
namespace {

/// The rows of the bill that the host holds as a vendor bill that stay although their lines have left it. Nothing for
/// a check, a card charge, a bill that the host does not hold, or one without such rows.
std::optional<LeftRows> WeighLeftRows(const FetchJob& job, const Element& transaction, ExpenseKind kind) {
    if (kind != ExpenseKind::Bill) return std::nullopt;
    const Recordset held = FindByLink(
        job.db, Sql{"SELECT VendorBillID, BillNumber FROM VendorBill WHERE QBLinkID = ?", IdOf(transaction)});
    if (held.Eof()) return std::nullopt;
    std::optional<LeftRows> left(std::in_place, job,
                                 HeldBill{transaction, held.Text("VendorBillID"), held.Text("BillNumber")});
    left->Weigh();
    if (!left->IsAnyStaying()) return std::nullopt;
    return left;
}

}  // namespace

BillCopies::BillCopies(const FetchJob& job, const Element& transaction, ExpenseKind kind)
    : m_job(job), m_left(WeighLeftRows(job, transaction, kind)) {}

bool BillCopies::IsKeptOut(const Element& line) {
    if (!m_left) return false;
    Connection& db = m_job.db;
    std::string projectId = ProjectOf(db, line);
    if (projectId.empty()) return false;
    const std::string lineId = line.Text("TxnLineID");
    if (!IsItemLine(line)) {
        return !HasRow(kExpenses, lineId) &&
               m_left->KeepsOutCopy(kExpenses, ChargeOfExpenseLine(db, line, std::move(projectId)), lineId);
    }
    const std::optional<PlacedItem> item = PlaceItem(db, line.Text("ItemRef/ListID"));
    if (!item || HasRow(TableOf(*item), lineId)) return false;
    return m_left->KeepsOutCopy(TableOf(*item),
                                ChargeOfItemLine(db, line, *item, std::move(projectId), kSdkLineDefaults), lineId);
}

void BillCopies::Report() const {
    if (m_left) m_left->ReportCopies("Move Expenses to PL");
}

/// A line of which the vendor bill, or on the qbXML way this fetch, holds a row is no copy.
bool BillCopies::HasRow(const LineTable& table, const std::string& lineId) const {
    return m_job.db.Exists(Sql{table.rows.selectByLink, lineId});
}

}  // namespace plqb::expense_log
