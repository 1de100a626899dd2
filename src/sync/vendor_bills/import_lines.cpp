#include <fmt/core.h>

#include <optional>

#include "platform/text.h"
#include "services/dates.h"
#include "services/keys.h"
#include "services/line_lookups.h"
#include "services/log.h"
#include "sync/common/bill_rows.h"
#include "sync/common/bills.h"
#include "sync/common/slips.h"
#include "sync/vendor_bills/import.h"

namespace plqb::vendor_bills {
namespace {

constexpr DateColumns kLastUpdated{"LastUpdated", "LastUpdated"};

/// Sets the columns that the host's table has, and passes over the others. Keys, links and money go through `Set`,
/// which a missing column makes fail.
void SetHeld(Recordset& row, Assignments assignments) {
    for (const auto& [column, value, cutToFit] : assignments) {
        if (!row.HasField(column)) continue;
        row.Set(column, cutToFit ? row.Fit(column, value.Text()) : value);
    }
}

/// A line has no date in QuickBooks, and takes its bill's. A line that the host dated otherwise keeps its own date:
/// only one that stood at the bill's date follows the bill to its new one.
Value LineDate(const Recordset& row, bool isNew, std::string_view column, const HostBill& bill) {
    if (isNew || !bill.heldDate || !row.HasField(column) || row.IsNull(column)) return bill.date;
    return row[column].Date().Date() == *bill.heldDate ? Value(bill.date) : row[column];
}

/// Whether the line went out from the host as a slip's: its twin in ExpenseLog, where the host keeps one, is the slip's
/// too.
bool IsSentLine(Connection& db, const LineTable& table, std::string_view lineId) {
    return table.hasSlips && IsSentSlip(db, lineId);
}

std::optional<Recordset> OpenLine(Connection& db, const LineTable& table, std::string_view lineId) {
    if (lineId.empty()) return std::nullopt;  // names no row
    Recordset row = db.Edit(Sql{table.rows.selectByLink, lineId});
    if (row.Eof()) return std::nullopt;
    return row;
}

void WriteTimeEntry(Connection& db, Recordset& row, bool isNew, const Charge& charge, const HostBill& bill,
                    std::string_view lineId) {
    if (isNew) {
        row.Set("TEID", NewGUID());
        SetHeld(row, {{"TEBill", -1},
                      {"TEBillStatus", "N"},
                      {"TEMemoExists", 0},
                      {"TEPosted", -1},
                      {"TEFlag1", 0},
                      {"TEFlag2", 0},
                      {"TEFlag3", 0},
                      {"TETax2", 0},
                      {"TETax3", 0},
                      {"TEXtraWork", 0},
                      {"TEOT", 0},
                      {"TECompTime", 0},
                      {"isSub", -1},
                      {"ApprovalStatus", 2},
                      {"ApprovedBy", "SUPERVISOR"},
                      {"WUD", 1},
                      {"ShowMemoOnInvoice", -1},
                      {"ShowMemoOnJournal", 0}});
    }
    const Value projectName =
        db.Scalar(Sql{"SELECT ProjectName FROM Project WHERE ProjectID = ?", charge.projectId}).Or("");
    row.Set({{"EmployeeID", bill.vendorId},
             {"ProjectID", charge.projectId},
             {"ActivityID", charge.itemId},
             {"TECostRate", charge.cost},
             {"TEBillRate", charge.cost},
             {"QBLinkID", NullIfEmpty(lineId)},
             {"VendorBillID", bill.vendorBillId}});
    SetHeld(row, {{"LastUpdated", NowUTC()},
                  {"ProjectName", projectName},
                  {"TEDescription", Cut{charge.description}},
                  {"TEDate", LineDate(row, isNew, "TEDate", bill)},
                  {"TEHours", charge.quantity},
                  {"aHours", charge.quantity},
                  {"TETax1", charge.taxPercent}});
}

/// `ExpType` is part of the defaults of a row made from an item line, and always written for an expense line.
void WriteExpense(Recordset& row, bool isNew, const Charge& charge, const HostBill& bill, std::string_view lineId,
                  bool isExpenseLine) {
    if (isNew) {
        row.Set("ELID", NewGUID());
        SetHeld(row, {{"ELMarkup", 0},
                      {"ELBillable", -1},
                      {"ELBilled", "N"},
                      {"ELMemoFlag", 0},
                      {"ELPosted", -1},
                      {"ELFlag1", 0},
                      {"ELFlag2", 0},
                      {"ELFlag3", 0},
                      {"ELTax2", 0},
                      {"ELTax3", 0},
                      {"Reimbursable", 0},
                      {"ELPaid", 0},
                      {"isSub", -1},
                      {"isProduct", 0},
                      {"ApprovalStatus", 2},
                      {"ApprovedBy", "SUPERVISOR"},
                      {"WUD", 1},
                      {"ShowMemoOnInvoice", -1},
                      {"ShowMemoOnJournal", 0}});
    }
    if (isNew || isExpenseLine) SetHeld(row, {{"ExpType", 0}});
    row.Set({{"EmployeeID", bill.vendorId},
             {"ProjectID", charge.projectId},
             {"ExpID", charge.itemId},
             {"ELCost", charge.cost},
             {"ELChgAmt", charge.amount},
             {"QBLinkID", NullIfEmpty(lineId)},
             {"VendorBillID", bill.vendorBillId}});
    SetHeld(row, {{"LastUpdated", NowUTC()},
                  {"ELDescription", Cut{charge.description}},
                  {"ELDate", LineDate(row, isNew, "ELDate", bill)},
                  {"ELUnits", charge.quantity},
                  {"ELTax1", charge.taxPercent}});
}

/// A sent slip's twin keeps what the host made of the slip: its owner, project, code, description and date. Only a
/// line that no longer charges what the send made of the twin's units and cost brings its charge. True when it did.
bool FollowSentLine(Recordset& twin, const Element& line, const ImportWay& way) {
    const LineColumns& sent = kExpenses.rows.sent;
    if (IsBilled(twin, kExpenses) || ChargesAsSent(line, twin[sent.quantity], twin[sent.rate])) return false;
    const double quantity = QuantityOf(line, way.lineDefaults.absentQuantity);
    twin.Set({{"ELCost", CostOf(line, quantity, way.lineDefaults.absentCost)}, {"ELChgAmt", MoneyOf(line, "Amount")}});
    SetHeld(twin, {{"LastUpdated", NowUTC()}, {"ELUnits", quantity}});
    twin.Update();
    return true;
}

}  // namespace

bool ReachesCustomer(const FetchJob& job, const Element& bill, const Element& line) {
    const LineTable* table = &kExpenses;
    if (line.Name() == "ItemLineRet") {
        const std::optional<PlacedItem> item = PlaceItem(job.db, line.Text("ItemRef/ListID"));
        if (!item) return false;
        table = &TableOf(*item);
        if (IsSentLine(job.db, *table, line.Text("TxnLineID"))) return false;
    }
    const Recordset row = FindByLink(job.db, Sql{table->rows.selectByLink, line.Text("TxnLineID")});
    return row.Eof() || !job.options.KeepsRow(row, kLastUpdated, bill);
}

LineImport::LineImport(const FetchJob& job, const ImportWay& way, const HostBill& bill)
    : m_job(job),
      m_way(way),
      m_bill(bill),
      m_heldSlips(job.db, kSentSlips, bill.bill),
      m_heldTimeEntries(job.db, kTimeEntries.rows, bill.bill),
      m_heldExpenses(job.db, kExpenses.rows, bill.bill),
      m_charges(job.db, IdOf(bill.bill), bill.isNew),
      m_gone(std::make_unique<RowsOfGoneLines>(job,
                                               HeldBill{.bill = bill.bill,
                                                        .vendorBillId = bill.vendorBillId,
                                                        .number = bill.number,
                                                        .date = bill.heldDate,
                                                        .isFetched = bill.isFetched,
                                                        .isNew = bill.isNew},
                                               BillHolding::RowsAndSlips, m_charges, "Move Vendor Bills to PL")),
      m_sentLines(job.db, bill.bill, bill.vendorBillId, "Move Vendor Bills to PL", "Bill No. " + bill.number),
      m_fetchedLines(job.db, IdOf(bill.bill)) {}

LineImport::~LineImport() = default;

void LineImport::RemoveRowsOfGoneLines() {
    m_gone->RemoveThoseThatMayGo();
    // What a fetch of the expense log made of a line that no row of the bill holds: on the qbXML way its rows, and on
    // the SDK way the slip of a line that left the bill before a fetch of vendor bills gave it a row.
    RemoveFetchedOfGoneLines();
}

void LineImport::RemoveFetchedOfGoneLines() {
    FetchedLinesOfBill fetched(m_job.db, IdOf(m_bill.bill));
    plqb::RemoveFetchedOfGoneLines(m_job, m_bill.bill, fetched, *m_gone, "Move Vendor Bills to PL");
}

void LineImport::ReportRowsOfGoneLines() {
    m_charges.Record();
    m_gone->Report();
    m_sentLines.Finish();
}

/// A row that a fetch adds to the host's own bill is the fetch's, as are those of a bill that a fetch added. What is
/// written down is part of the bill's transaction: where it cannot be written, the bill is not kept, and the run ends.
void LineImport::RecordLine(const std::string& lineId) {
    IgnoringErrors([&] { m_fetchedLines.Record(lineId); });
}

void LineImport::AdoptHeldSlip(const Element& line) {
    const std::optional<std::string> slipId = m_heldSlips.Adopt(line);
    if (!slipId) return;
    m_job.db.Execute(
        Sql{kExpenses.rows.adopt, line.Text("TxnLineID"), *slipId, IdOf(m_bill.bill)});  // the twin follows its slip
}

void LineImport::JoinBill(std::optional<Recordset>& row, const LineTable& table, const std::string& lineId) {
    if (m_way.relinksEveryRow) {
        m_job.db.Execute(Sql{table.relink, m_bill.vendorBillId, lineId});
        row = OpenLine(m_job.db, table, lineId);
    } else {
        row->Set("VendorBillID", m_bill.vendorBillId);
        row->Update();
    }
}

void LineImport::ImportItemLines(LinesOutcome& outcome) {
    int rowNumber = 0;
    for (const Element& line : m_bill.bill.Children()) {
        const bool isItemLine = line.Name() == "ItemLineRet";
        if (isItemLine || (m_way.countsItemGroups && line.Name() == "ItemGroupLineRet")) ++rowNumber;
        if (isItemLine) ImportItemLine(line, rowNumber, outcome);
    }
}

void LineImport::ImportExpenseLines(LinesOutcome& outcome) {
    for (const Element& line : m_bill.bill.Children("ExpenseLineRet")) ImportExpenseLine(line, outcome);
}

void LineImport::ImportItemLine(const Element& line, int rowNumber, LinesOutcome& outcome) {
    Connection& db = m_job.db;
    const std::optional<PlacedItem> item = PlaceItem(db, line.Text("ItemRef/ListID"));
    if (!item) return;
    const LineTable& table = TableOf(*item);
    if (m_gone->KeepsOutMovedLine(table, line.Text("TxnLineID"))) return;

    // A line that is in the host already, sent from here or fetched before, joins this bill whatever else happens.
    const std::string lineId = line.Text("TxnLineID");
    if (table.hasSlips) AdoptHeldSlip(line);
    (item->isActivity ? m_heldTimeEntries : m_heldExpenses).Adopt(line);
    std::optional<Recordset> row = OpenLine(db, table, lineId);
    if (row) m_charges.Note(line);
    // The slip that went out as the line holds its money, also where the host keeps no twin of it to take the line.
    if (!row && IsSentLine(db, table, lineId)) {
        m_sentLines.Note(line);
        outcome.isAnyInHost = true;
        return;
    }
    if (row) {
        outcome.isAnyInHost = true;
        JoinBill(row, table, lineId);
        if (m_job.options.KeepsRow(*row, kLastUpdated, m_bill.bill)) return;
        if (IsSentLine(db, table, lineId)) {
            m_sentLines.Note(line);
            try {
                if (FollowSentLine(*row, line, m_way)) outcome.isAnySaved = true;
            } catch (const Error& error) {
                row->CancelUpdate();
                throw LineFailure{error, rowNumber};
            }
            return;
        }
    }

    const std::string projectId = ProjectOf(db, line);
    if (projectId.empty()) return;

    try {
        if (row && IsBilled(*row, table)) return;

        const Charge charge = ChargeOfItemLine(db, line, *item, projectId, m_way.lineDefaults);

        if (!row && m_gone->KeepsOutCopy(table, charge, line)) return;
        // The sent slip whose line this one replaced holds its money, as it held the line before.
        if (!row && m_sentLines.KeepsOut(line)) {
            outcome.isAnyInHost = true;
            return;
        }
        const bool isNew = !row;
        if (isNew) row = db.NewRow(table.name);
        if (item->isActivity) {
            WriteTimeEntry(db, *row, isNew, charge, m_bill, lineId);
        } else {
            WriteExpense(*row, isNew, charge, m_bill, lineId, false);
        }
        row->Update();
        if (isNew) m_charges.Note(line);
        if (isNew && !m_bill.isFetched) RecordLine(lineId);
    } catch (const Error& error) {
        if (row) row->CancelUpdate();
        throw LineFailure{error, rowNumber};
    }
    outcome.isAnySaved = true;
}

void LineImport::ImportExpenseLine(const Element& line, LinesOutcome& outcome) {
    Connection& db = m_job.db;
    const std::string lineId = line.Text("TxnLineID");
    std::optional<Recordset> row = OpenLine(db, kExpenses, lineId);
    // On the qbXML way a fetch of the expense log writes a row of the line before this bill has it, and may have done
    // so for a copy before the old row had to stay. A row that is on an invoice is not undone here.
    const bool isOnlyFetched =
        row && row->Text("VendorBillID") != m_bill.vendorBillId && row->Text("TransactionID").empty();
    if (row) {
        // The row joins the bill whatever else happens, as that of an item line does: once the line is replaced, the
        // bill's rows are where its copy is told by, also where the options keep the row as it is.
        outcome.isAnyInHost = true;
        m_charges.Note(line);
        if (row->Text("VendorBillID") != m_bill.vendorBillId) JoinBill(row, kExpenses, lineId);
        if (m_job.options.KeepsRow(*row, kLastUpdated, m_bill.bill)) return;
    }

    const std::string projectId = ProjectOf(db, line);
    if (projectId.empty()) return;
    if (row && IsBilled(*row, kExpenses)) return;

    const Charge charge = ChargeOfExpenseLine(db, line, projectId);
    if ((!row || isOnlyFetched) && m_gone->KeepsOutCopy(kExpenses, charge, line)) {
        if (row) m_gone->RemoveRowOfCopy(row, lineId);
        return;
    }
    const bool isNew = !row;
    if (isNew) row = db.NewRow(kExpenses.name);
    WriteExpense(*row, isNew, charge, m_bill, lineId, true);
    row->Update();
    if (isNew) m_charges.Note(line);
    if (isNew && !m_bill.isFetched) RecordLine(lineId);
    outcome.isAnySaved = true;
}

}  // namespace plqb::vendor_bills
