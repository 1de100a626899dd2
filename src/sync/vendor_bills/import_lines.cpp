#include <fmt/core.h>

#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/text.h"
#include "services/dates.h"
#include "services/keys.h"
#include "services/line_lookups.h"
#include "services/log.h"
#include "sync/common/bills.h"
#include "sync/common/slips.h"
#include "sync/vendor_bills/import.h"

namespace plqb::vendor_bills {
namespace {

constexpr DateColumns kLastUpdated{"LastUpdated", "LastUpdated"};
constexpr std::string_view kNoDescription = "From QuickBooks";
constexpr std::string_view kImportedExpenseCode = "FROMQB:";
constexpr std::size_t kMemoLength = 100;

/// Where the lines of one kind are kept.
struct LineTable {
    SqlName name;
    SqlName key;
    LinkedRows rows;
    SqlLiteral<2> relink;
    std::string_view billingState;
    /// A slip sent as a bill is linked in time_expense as well.
    bool hasSlips;
    std::string_view itemColumn;
    SqlLiteral<1> selectOfBill;
    SqlLiteral<1> selectByKey;
    SqlLiteral<1> remove;
};

constexpr LineTable kTimeEntries{"TimeEntry",
                                 "TEID",
                                 {"SELECT * FROM TimeEntry WHERE QBLinkID = ?",
                                  "SELECT * FROM TimeEntry WHERE QBLinkID = ? ORDER BY TEID",
                                  "UPDATE TimeEntry SET QBLinkID = ? WHERE TEID = ? AND QBLinkID = ?;",
                                  "TEID",
                                  {"TEDescription", "TEHours", "TECostRate"}},
                                 "UPDATE TimeEntry SET VendorBillID = ? WHERE QBLinkID = ?;",
                                 "TEBillStatus",
                                 false,
                                 "ActivityID",
                                 "SELECT TEID, QBLinkID, ActivityID, ProjectID, TEHours, TECostRate FROM TimeEntry "
                                 "WHERE VendorBillID = ?",
                                 "SELECT * FROM TimeEntry WHERE TEID = ?",
                                 "DELETE FROM TimeEntry WHERE TEID = ?;"};
constexpr LineTable kExpenses{"ExpenseLog",
                              "ELID",
                              {"SELECT * FROM ExpenseLog WHERE QBLinkID = ?",
                               "SELECT * FROM ExpenseLog WHERE QBLinkID = ? ORDER BY ELID",
                               "UPDATE ExpenseLog SET QBLinkID = ? WHERE ELID = ? AND QBLinkID = ?;",
                               "ELID",
                               {"ELDescription", "ELUnits", "ELCost"}},
                              "UPDATE ExpenseLog SET VendorBillID = ? WHERE QBLinkID = ?;",
                              "ELBilled",
                              true,
                              "ExpID",
                              "SELECT ELID, QBLinkID, ExpID, ProjectID, ELUnits, ELCost FROM ExpenseLog "
                              "WHERE VendorBillID = ?",
                              "SELECT * FROM ExpenseLog WHERE ELID = ?",
                              "DELETE FROM ExpenseLog WHERE ELID = ?;"};

/// What one line charges, in the host's terms.
struct Charge {
    std::string itemId;  ///< an ActivityID or an ExpID
    std::string projectId;
    std::string description;
    double quantity = 1;
    Currency cost;
    Currency amount;
    double taxPercent = 0;
};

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

/// An item line of a service item is a time entry; any other, an expense.
const LineTable& TableOf(const PlacedItem& item) {
    return item.isActivity ? kTimeEntries : kExpenses;
}

std::optional<Recordset> OpenLine(Connection& db, const LineTable& table, std::string_view lineId) {
    Recordset row = db.Edit(Sql{table.rows.selectByLink, NullIfEmpty(lineId)});
    if (row.Eof()) return std::nullopt;
    return row;
}

/// A row that has been billed in the host is not changed from here.
bool IsBilled(const Recordset& row, const LineTable& table) {
    const std::string state = row.Text(table.billingState);
    return state == "P" || state == "B";
}

/// The amounts are exact; the percent keeps two decimals.
double TaxPercent(Currency amount, Currency tax) {
    if (amount <= 0 || tax <= 0) return 0;
    return std::round(tax.ToDouble() * 100 / amount.ToDouble() * 100) / 100;
}

Currency MoneyOf(const Element& line, std::string_view field) {
    return Currency::Parse(line.Text(field)).value_or(0);
}

std::string ProjectOf(Connection& db, const Element& line) {
    const std::string listId = line.Text("CustomerRef/ListID");
    return ScalarByLink(db, Sql{"SELECT ProjectID FROM Project WHERE QBLinkID = ?", listId}).Text();
}

std::string ItemDescription(Connection& db, const PlacedItem& item) {
    const Sql query = item.isActivity ? Sql{"SELECT ActivityDescription FROM Activity WHERE ActivityID = ?", item.id}
                                      : Sql{"SELECT ExpDescription FROM Expense WHERE ExpID = ?", item.id};
    return db.Scalar(query).Text();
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

/// The number in the element; `absent` when there is none, and 0 when it is no number.
double QuantityOf(const Element& line, double absent) {
    if (!line.Has("Quantity")) return absent;
    return ParseNumber(line.Text("Quantity")).value_or(0);
}

/// An item line that gives only its amount costs that amount spread over its quantity.
Currency CostOf(const Element& line, double quantity, const ImportWay& way) {
    if (line.Has("Cost")) return MoneyOf(line, "Cost");
    if (!line.Has("Amount")) return way.absentCost;
    return MoneyOf(line, "Amount") / (quantity == 0 ? 1 : quantity);
}

/// A sent slip's twin keeps what the host made of the slip: its owner, project, code, description and date. Only a
/// line that no longer charges what the send made of the twin's units and cost brings its charge. True when it did.
bool FollowSentLine(Recordset& twin, const Element& line, const ImportWay& way) {
    const LineColumns& sent = kExpenses.rows.sent;
    if (IsBilled(twin, kExpenses) || ChargesAsSent(line, twin[sent.quantity], twin[sent.rate])) return false;
    const double quantity = QuantityOf(line, way.absentQuantity);
    twin.Set({{"ELCost", CostOf(line, quantity, way)}, {"ELChgAmt", MoneyOf(line, "Amount")}});
    SetHeld(twin, {{"LastUpdated", NowUTC()}, {"ELUnits", quantity}});
    twin.Update();
    return true;
}

const LineTable& OtherTable(const LineTable& table) {
    return &table == &kTimeEntries ? kExpenses : kTimeEntries;
}

/// The ids of all the bill's lines, those in item groups too. False when a line has none: then no row can be told to
/// have lost its line.
bool CollectLineIds(const Element& parent, std::unordered_set<std::string>& ids) {
    for (const Element& line : parent.Children()) {
        if (!line.Name().ends_with("LineRet")) continue;
        std::string id = line.Text("TxnLineID");
        if (id.empty() || !CollectLineIds(line, ids)) return false;
        ids.insert(std::move(id));
    }
    return true;
}

/// Where the line of a row went. A slip of a line that has left the bill goes with the row; a line still on the bill
/// is still its slip's.
struct Departure {
    std::string_view where;
    bool takesSlips;
};
constexpr Departure kOffTheBill{"the line is no longer on the bill in QuickBooks", true};
constexpr Departure kToTimeEntries{"the line's item now makes it a time entry", false};
constexpr Departure kToExpenses{"the line's item now makes it an expense", false};

/// Why a row stays although its line has left it; nothing when it goes.
std::string_view WhyItStays(const FetchJob& job, const Recordset& row, const LineTable& table, const Element& bill,
                            const Departure& departure) {
    const std::string lineId = row.Text("QBLinkID");
    if (IsBilled(row, table) || !row.Text("TransactionID").empty() ||
        (departure.takesSlips && IsAnySlipInvoiced(job.db, lineId))) {
        return "is on an invoice";
    }
    // The import keeps what the host made of its own slip, and so does not delete it either.
    if (IsSentSlip(job.db, lineId)) return "went out from the host as a slip";
    if (job.options.KeepsRow(row, kLastUpdated, bill)) return "is to stay as it is by the options of the run";
    return {};
}

/// A row of a bill that comes again, with what it charges, by which the line that took its place is known.
struct BillRow {
    const LineTable* table;
    std::string key;
    std::string lineId;
    std::string itemId;
    std::string projectId;
    double quantity;
    Currency cost;
    std::string_view whyItStays;
    const Departure* departure = nullptr;
    std::string replacedBy;  ///< the line that was not added in its place
};

BillRow BillRowOf(const Recordset& row, const LineTable& table) {
    return {.table = &table,
            .key = row.Text(table.key.Text()),
            .lineId = row.Text("QBLinkID"),
            .itemId = row.Text(table.itemColumn),
            .projectId = row.Text("ProjectID"),
            .quantity = row[table.rows.sent.quantity].Or(0).Double(),
            .cost = row[table.rows.sent.rate].Or(0).Money()};
}

/// A copy of a line charges what the line did, for the same thing and the same project.
bool TakesPlaceOf(const Charge& charge, const BillRow& row) {
    return charge.itemId == row.itemId && charge.projectId == row.projectId && charge.quantity == row.quantity &&
           charge.cost == row.cost;
}

}  // namespace

/// The rows of a bill that comes again, by whether QuickBooks still has their lines on it. A line replaced in
/// QuickBooks is a new line beside the row of the old one; the old row goes, or, when it must stay, keeps the new line
/// out, so that the money is held once.
class LeftRows {
public:
    LeftRows(const FetchJob& job, const HostBill& bill) : m_job(job), m_bill(bill) {}

    void Settle() {
        std::unordered_set<std::string> lineIds;
        if (!CollectLineIds(m_bill.bill, lineIds) || lineIds.empty()) return;
        const std::string txnId = IdOf(m_bill.bill);
        std::vector<BillRow> left;
        for (const LineTable* table : {&kTimeEntries, &kExpenses}) {
            for (Recordset row = m_job.db.Open(Sql{table->selectOfBill, m_bill.vendorBillId}); !row.Eof();
                 row.MoveNext()) {
                // A row that never went out has no line to lose, and one that holds the bill's TxnID awaits its line.
                const std::string lineId = row.Text("QBLinkID");
                if (lineId.empty() || lineId == txnId) continue;
                BillRow each = BillRowOf(row, *table);
                if (lineIds.contains(each.lineId)) {
                    m_onBill.emplace(each.lineId, std::move(each));
                } else {
                    left.push_back(std::move(each));
                }
            }
        }
        for (BillRow& row : left) Leave(std::move(row), kOffTheBill);
    }

    /// A line whose item now puts it in `table` leaves its row in the other table. True when that row stays, and the
    /// line is not to be added.
    bool KeepsOutMovedLine(const LineTable& table, const std::string& lineId) {
        const auto [first, last] = m_onBill.equal_range(lineId);
        std::vector<BillRow> moved;
        for (auto each = first; each != last; ++each) {
            if (each->second.table == &OtherTable(table)) moved.push_back(each->second);
        }
        bool isKeptOut = false;
        for (BillRow& row : moved) {
            if (Leave(std::move(row), &table == &kTimeEntries ? kToTimeEntries : kToExpenses)) continue;
            m_staying.back().replacedBy = lineId;
            isKeptOut = true;
        }
        return isKeptOut;
    }

    /// Whether a new line is the copy of a line whose row stays. Each such row keeps one line out.
    bool KeepsOutCopy(const LineTable& table, const Charge& charge, const std::string& lineId) {
        for (BillRow& row : m_staying) {
            if (row.table != &table || !row.replacedBy.empty() || !TakesPlaceOf(charge, row)) continue;
            row.replacedBy = lineId;
            return true;
        }
        return false;
    }

    void Report() const {
        for (const std::string& note : m_notes) WriteLog(note);
        for (const BillRow& row : m_staying) {
            const std::string_view table = row.table->name.Text();
            if (row.replacedBy.empty()) {
                WriteLog(
                    fmt::format("Move Vendor Bills to PL: The {} row with QBLinkID = '{}' of Bill No. {} stays, "
                                "because it {}, although {}",
                                table, row.lineId, m_bill.number, row.whyItStays, row.departure->where));
            } else {
                WriteLog(
                    fmt::format("Move Vendor Bills to PL: Skipping the line with TxnLineID = '{}' of Bill No. {}, "
                                "because the {} row with QBLinkID = '{}', whose place it takes, {}, and the two "
                                "would count the same money twice",
                                row.replacedBy, m_bill.number, table, row.lineId, row.whyItStays));
            }
        }
    }

private:
    /// The row has lost its line: it goes, unless it is to stay. True when it went.
    bool Leave(BillRow row, const Departure& departure) {
        Connection& db = m_job.db;
        const Recordset held = db.Open(Sql{row.table->selectByKey, row.key});
        if (held.Eof()) return true;
        row.whyItStays = WhyItStays(m_job, held, *row.table, m_bill.bill, departure);
        row.departure = &departure;
        if (!row.whyItStays.empty()) {
            m_staying.push_back(std::move(row));
            return false;
        }
        db.Execute(Sql{row.table->remove, row.key});
        if (departure.takesSlips) RemoveSlips(db, row.lineId);
        m_notes.push_back(
            fmt::format("Move Vendor Bills to PL: The {} row with QBLinkID = '{}' of Bill No. {} is "
                        "deleted{}, because {}",
                        row.table->name.Text(), row.lineId, m_bill.number,
                        departure.takesSlips ? ", with any slip of its line" : "", departure.where));
        return true;
    }

    const FetchJob& m_job;
    const HostBill& m_bill;
    std::unordered_multimap<std::string, BillRow> m_onBill;
    std::vector<BillRow> m_staying;
    std::vector<std::string> m_notes;
};

std::optional<PlacedItem> PlaceItem(Connection& db, std::string_view itemListId) {
    const Value link(itemListId);
    if (std::string id = ScalarByLink(db, Sql{"SELECT ActivityID FROM Activity WHERE QBLinkID = ?", link}).Text();
        !id.empty()) {
        return PlacedItem{true, std::move(id)};
    }
    std::string id = ScalarByLink(db, Sql{"SELECT ExpID FROM Expense WHERE QBLinkID = ?", link}).Text();
    if (id.empty()) return std::nullopt;
    return PlacedItem{false, std::move(id)};
}

bool ReachesCustomer(const FetchJob& job, const Element& bill, const Element& line) {
    const LineTable* table = &kExpenses;
    if (line.Name() == "ItemLineRet") {
        const std::optional<PlacedItem> item = PlaceItem(job.db, line.Text("ItemRef/ListID"));
        if (!item) return false;
        table = &TableOf(*item);
        if (IsSentLine(job.db, *table, line.Text("TxnLineID"))) return false;
    }
    const Recordset row = job.db.Open(Sql{table->rows.selectByLink, NullIfEmpty(line.Text("TxnLineID"))});
    return row.Eof() || !job.options.KeepsRow(row, kLastUpdated, bill);
}

LineImport::LineImport(const FetchJob& job, const ImportWay& way, const HostBill& bill)
    : m_job(job),
      m_way(way),
      m_bill(bill),
      m_heldSlips(job.db, kSentSlips, bill.bill),
      m_heldTimeEntries(job.db, kTimeEntries.rows, bill.bill),
      m_heldExpenses(job.db, kExpenses.rows, bill.bill),
      m_left(std::make_unique<LeftRows>(job, bill)) {}

LineImport::~LineImport() = default;

void LineImport::SettleLeftRows() {
    m_left->Settle();
}

void LineImport::ReportLeftRows() const {
    m_left->Report();
}

void LineImport::AdoptHeldSlip(const Element& line) {
    const std::optional<std::string> slipId = m_heldSlips.Adopt(line);
    if (!slipId) return;
    m_job.db.Execute(
        Sql{kExpenses.rows.adopt, line.Text("TxnLineID"), *slipId, IdOf(m_bill.bill)});  // the twin follows its slip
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
    if (m_left->KeepsOutMovedLine(table, line.Text("TxnLineID"))) return;

    // A line that is in the host already, sent from here or fetched before, joins this bill whatever else happens.
    const std::string lineId = line.Text("TxnLineID");
    if (table.hasSlips) AdoptHeldSlip(line);
    (item->isActivity ? m_heldTimeEntries : m_heldExpenses).Adopt(line);
    std::optional<Recordset> row = OpenLine(db, table, lineId);
    // The slip that went out as the line holds its money, also where the host keeps no twin of it to take the line.
    if (!row && IsSentLine(db, table, lineId)) {
        outcome.isAnyInHost = true;
        return;
    }
    if (row) {
        outcome.isAnyInHost = true;
        if (m_way.relinksEveryRow) {
            db.Execute(Sql{table.relink, m_bill.vendorBillId, lineId});
            row = OpenLine(db, table, lineId);
        } else {
            row->Set("VendorBillID", m_bill.vendorBillId);
            row->Update();
        }
        if (m_job.options.KeepsRow(*row, kLastUpdated, m_bill.bill)) return;
        if (IsSentLine(db, table, lineId)) {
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

        Charge charge{.itemId = item->id, .projectId = projectId, .description = line.Text("Desc")};
        if (charge.description.empty()) charge.description = ItemDescription(db, *item);
        if (charge.description.empty()) charge.description = kNoDescription;
        charge.amount = MoneyOf(line, "Amount");
        charge.quantity = QuantityOf(line, m_way.absentQuantity);
        charge.cost = CostOf(line, charge.quantity, m_way);
        charge.taxPercent = TaxPercent(charge.amount, MoneyOf(line, "Tax1Amount"));

        if (!row && m_left->KeepsOutCopy(table, charge, lineId)) return;
        const bool isNew = !row;
        if (isNew) row = db.NewRow(table.name);
        if (item->isActivity) {
            WriteTimeEntry(db, *row, isNew, charge, m_bill, lineId);
        } else {
            WriteExpense(*row, isNew, charge, m_bill, lineId, false);
        }
        row->Update();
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
    if (row && m_job.options.KeepsRow(*row, kLastUpdated, m_bill.bill)) return;

    const std::string projectId = ProjectOf(db, line);
    if (projectId.empty()) return;
    if (row && IsBilled(*row, kExpenses)) return;

    const std::string memo = line.Text("Memo");
    const Currency amount = MoneyOf(line, "Amount");
    const Charge charge{.itemId = std::string(kImportedExpenseCode),
                        .projectId = projectId,
                        .description = memo.empty() ? std::string(kNoDescription) : Left(memo, kMemoLength),
                        .quantity = 1,
                        .cost = amount,
                        .amount = amount,
                        .taxPercent = TaxPercent(amount, MoneyOf(line, "Tax1Amount"))};

    if (!row && m_left->KeepsOutCopy(kExpenses, charge, lineId)) return;
    const bool isNew = !row;
    if (isNew) row = db.NewRow(kExpenses.name);
    WriteExpense(*row, isNew, charge, m_bill, lineId, true);
    row->Update();
    outcome.isAnySaved = true;
}

}  // namespace plqb::vendor_bills
