#include "sync/expense_log/bill_copies.h"

#include <fmt/core.h>

#include "services/line_lookups.h"
#include "sync/expense_log/transactions.h"

namespace plqb::expense_log {
namespace {

constexpr std::string_view kProcedure = "Move Expenses to PL";

/// The host's vendor bill of the bill; none for a check or a card charge.
std::optional<Recordset> HeldBillOf(const FetchJob& job, const Element& transaction, ExpenseKind kind) {
    if (kind != ExpenseKind::Bill) return std::nullopt;
    Recordset held = FindByLink(
        job.db, Sql{"SELECT VendorBillID, BillNumber, BillDate FROM VendorBill WHERE QBLinkID = ?", IdOf(transaction)});
    if (held.Eof()) return std::nullopt;
    return held;
}

/// The sent slips of a bill, which the host need not hold as a vendor bill. The log names the bill as the host holds
/// it, or else by QuickBooks' number or id.
std::optional<SentLinesOfBill> FindSentLines(const FetchJob& job, const Element& transaction,
                                             const std::optional<Recordset>& held, ExpenseKind kind) {
    if (kind != ExpenseKind::Bill) return std::nullopt;
    std::string number = held ? held->Text("BillNumber") : transaction.Text("RefNumber");
    std::string name =
        number.empty() ? fmt::format("the bill with TxnID = '{}'", IdOf(transaction)) : "Bill No. " + std::move(number);
    return std::optional<SentLinesOfBill>(std::in_place, job.db, transaction,
                                          held ? held->Text("VendorBillID") : std::string(), kProcedure,
                                          std::move(name));
}

}  // namespace

BillCopies::BillCopies(const FetchJob& job, const Element& transaction, ExpenseKind kind, BillHolding holding)
    : BillCopies(job, transaction, kind, holding, HeldBillOf(job, transaction, kind)) {}

BillCopies::BillCopies(const FetchJob& job, const Element& transaction, ExpenseKind kind, BillHolding holding,
                       const std::optional<Recordset>& held)
    : m_job(job),
      m_billId(kind == ExpenseKind::Bill ? IdOf(transaction) : ""),
      m_isHeldWithRows(held.has_value() && holding == BillHolding::Slips),
      m_charges(job.db, kind == ExpenseKind::Bill ? IdOf(transaction) : std::string(), false),
      m_fetchedLines(job.db, m_billId),
      m_gone(kind == ExpenseKind::Bill
                 ? RemoveWhatLeftTheBill(job, transaction, held, holding, m_charges, m_fetchedLines, kProcedure)
                 : std::nullopt),
      m_sentLines(FindSentLines(job, transaction, held, kind)) {}

void BillCopies::RecordMadeLine(const std::string& lineId) {
    if (m_billId.empty()) return;
    // The slip of a line that the host's vendor bill holds a row of is told by that row.
    if (m_isHeldWithRows && (HasRow(kTimeEntries, lineId) || HasRow(kExpenses, lineId))) return;
    IgnoringErrors([&] { m_fetchedLines.Record(lineId); });
}

bool BillCopies::IsKeptOut(const Element& line) {
    return IsCopyOfGoneRow(line) || (m_sentLines && IsItemLine(line) && m_sentLines->KeepsOut(line));
}

void BillCopies::NoteSentLine(const Element& line) {
    if (m_sentLines) m_sentLines->Note(line);
}

bool BillCopies::IsCopyOfGoneRow(const Element& line) {
    if (!m_gone) return false;
    Connection& db = m_job.db;
    std::string projectId = ProjectOf(db, line);
    if (projectId.empty()) return false;
    const std::string lineId = line.Text("TxnLineID");
    const auto isKeptOut = [&](const LineTable& table, const Charge& charge) {
        if (m_gone->KeepsOutCopy(table, charge, line)) return true;
        m_gone->RemoveRowReplacedBy(table, charge, line);
        return false;
    };
    if (!IsItemLine(line)) {
        return !HasRow(kExpenses, lineId) && isKeptOut(kExpenses, ChargeOfExpenseLine(db, line, std::move(projectId)));
    }
    const std::optional<PlacedItem> item = PlaceItem(db, line.Text("ItemRef/ListID"));
    if (!item || HasRow(TableOf(*item), lineId)) return false;
    return isKeptOut(TableOf(*item), ChargeOfItemLine(db, line, *item, std::move(projectId), kSdkLineDefaults));
}

void BillCopies::NoteCharge(const Element& line) {
    m_charges.Note(line);
}

void BillCopies::Report() {
    // As with the lines that it made, what goes unwritten leaves the row to stay when its line leaves the bill.
    IgnoringErrors([&] { m_charges.Record(); });
    if (m_gone) m_gone->ReportCopies();
    if (m_sentLines) m_sentLines->Finish();
}

/// A line of which the vendor bill, or on the qbXML way this fetch, holds a row is no copy.
bool BillCopies::HasRow(const LineTable& table, const std::string& lineId) const {
    return !FindByLink(m_job.db, Sql{table.rows.selectByLink, lineId}).Eof();
}

}  // namespace plqb::expense_log
