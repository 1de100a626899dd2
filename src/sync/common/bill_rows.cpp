#include "sync/common/bill_rows.h"

#include <fmt/core.h>

#include <cmath>
#include <unordered_set>

#include "platform/text.h"
#include "services/line_lookups.h"
#include "services/log.h"
#include "sync/common/slips.h"

namespace plqb {
namespace {

constexpr DateColumns kLastUpdated{"LastUpdated", "LastUpdated"};
constexpr std::string_view kNoDescription = "From QuickBooks";
constexpr std::string_view kImportedExpenseCode = "FROMQB:";
constexpr std::size_t kMemoLength = 100;

constexpr Departure kOffTheBill{"the line is no longer on the bill in QuickBooks", true};
constexpr Departure kToTimeEntries{"the line's item now makes it a time entry", false};
constexpr Departure kToExpenses{"the line's item now makes it an expense", false};

/// The amounts are exact; the percent keeps two decimals.
double TaxPercent(Currency amount, Currency tax) {
    if (amount <= 0 || tax <= 0) return 0;
    return std::round(tax.ToDouble() * 100 / amount.ToDouble() * 100) / 100;
}

std::string ItemDescription(Connection& db, const PlacedItem& item) {
    const Sql query = item.isActivity ? Sql{"SELECT ActivityDescription FROM Activity WHERE ActivityID = ?", item.id}
                                      : Sql{"SELECT ExpDescription FROM Expense WHERE ExpID = ?", item.id};
    return db.Scalar(query).Text();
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
    const bool isSameItem =
        charge.itemId == row.itemId || (!charge.classItemId.empty() && charge.classItemId == row.itemId);
    return isSameItem && charge.projectId == row.projectId && charge.quantity == row.quantity &&
           charge.cost == row.cost;
}

}  // namespace

Currency MoneyOf(const Element& line, std::string_view field) {
    return Currency::Parse(line.Text(field)).value_or(0);
}

double QuantityOf(const Element& line, double absent) {
    if (!line.Has("Quantity")) return absent;
    return ParseNumber(line.Text("Quantity")).value_or(0);
}

Currency CostOf(const Element& line, double quantity, Currency absent) {
    if (line.Has("Cost")) return MoneyOf(line, "Cost");
    if (!line.Has("Amount")) return absent;
    return MoneyOf(line, "Amount") / (quantity == 0 ? 1 : quantity);
}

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

const LineTable& TableOf(const PlacedItem& item) {
    return item.isActivity ? kTimeEntries : kExpenses;
}

std::string ProjectOf(Connection& db, const Element& line) {
    const std::string listId = line.Text("CustomerRef/ListID");
    return ScalarByLink(db, Sql{"SELECT ProjectID FROM Project WHERE QBLinkID = ?", listId}).Text();
}

Charge ChargeOfItemLine(Connection& db, const Element& line, const PlacedItem& item, std::string projectId,
                        const LineDefaults& defaults) {
    Charge charge{.itemId = item.id, .projectId = std::move(projectId), .description = line.Text("Desc")};
    if (charge.description.empty()) charge.description = ItemDescription(db, item);
    if (charge.description.empty()) charge.description = kNoDescription;
    charge.amount = MoneyOf(line, "Amount");
    charge.quantity = QuantityOf(line, defaults.absentQuantity);
    charge.cost = CostOf(line, charge.quantity, defaults.absentCost);
    charge.taxPercent = TaxPercent(charge.amount, MoneyOf(line, "Tax1Amount"));
    return charge;
}

Charge ChargeOfExpenseLine(Connection& db, const Element& line, std::string projectId) {
    const std::string memo = line.Text("Memo");
    const Currency amount = MoneyOf(line, "Amount");
    const std::string classId = line.Text("ClassRef/ListID");
    return {.itemId = std::string(kImportedExpenseCode),
            .projectId = std::move(projectId),
            .description = memo.empty() ? std::string(kNoDescription) : Left(memo, kMemoLength),
            .quantity = 1,
            .cost = amount,
            .amount = amount,
            .taxPercent = TaxPercent(amount, MoneyOf(line, "Tax1Amount")),
            .classItemId = classId.empty()
                               ? std::string()
                               : db.Scalar(Sql{"SELECT ExpID FROM Expense WHERE QBLinkID = ?", classId}).Text()};
}

bool IsBilled(const Recordset& row, const LineTable& table) {
    const std::string state = row.Text(table.billingState);
    return state == "P" || state == "B";
}

std::vector<BillRow> LeftRows::Gather() {
    std::unordered_set<std::string> lineIds;
    if (!CollectLineIds(m_bill.bill, lineIds) || lineIds.empty()) return {};
    const std::string txnId = IdOf(m_bill.bill);
    std::vector<BillRow> left;
    for (const LineTable* table : {&kTimeEntries, &kExpenses}) {
        for (Recordset row = m_job.db.Open(Sql{table->selectOfBill, m_bill.vendorBillId}); !row.Eof(); row.MoveNext()) {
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
    return left;
}

void LeftRows::Settle() {
    for (BillRow& row : Gather()) Leave(std::move(row), kOffTheBill);
}

void LeftRows::Weigh() {
    for (BillRow& row : Gather()) {
        const Recordset held = m_job.db.Open(Sql{row.table->selectByKey, row.key});
        if (!held.Eof()) Keeps(row, held, kOffTheBill);
    }
}

bool LeftRows::KeepsOutMovedLine(const LineTable& table, const std::string& lineId) {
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

bool LeftRows::KeepsOutCopy(const LineTable& table, const Charge& charge, const std::string& lineId) {
    for (BillRow& row : m_staying) {
        if (row.table != &table || !row.replacedBy.empty() || !TakesPlaceOf(charge, row)) continue;
        row.replacedBy = lineId;
        // A fetch of the expense log may have made a slip of the copy before the old row had to stay.
        if (!IsAnySlipInvoiced(m_job.db, lineId)) RemoveSlips(m_job.db, lineId);
        return true;
    }
    return false;
}

std::string LeftRows::CopyNote(std::string_view procedure, const BillRow& row) const {
    return fmt::format(
        "{}: Skipping the line with TxnLineID = '{}' of Bill No. {}, because the {} row with QBLinkID = '{}', whose "
        "place it takes, {}, and the two would count the same money twice",
        procedure, row.replacedBy, m_bill.number, row.table->name.Text(), row.lineId, row.whyItStays);
}

void LeftRows::Report() const {
    for (const std::string& note : m_notes) WriteLog(note);
    for (const BillRow& row : m_staying) {
        if (row.replacedBy.empty()) {
            WriteLog(
                fmt::format("Move Vendor Bills to PL: The {} row with QBLinkID = '{}' of Bill No. {} stays, "
                            "because it {}, although {}",
                            row.table->name.Text(), row.lineId, m_bill.number, row.whyItStays, row.departure->where));
        } else {
            WriteLog(CopyNote("Move Vendor Bills to PL", row));
        }
    }
}

void LeftRows::ReportCopies(std::string_view procedure) const {
    for (const BillRow& row : m_staying) {
        if (!row.replacedBy.empty()) WriteLog(CopyNote(procedure, row));
    }
}

bool LeftRows::Keeps(BillRow& row, const Recordset& held, const Departure& departure) {
    row.whyItStays = WhyItStays(m_job, held, *row.table, m_bill.bill, departure);
    row.departure = &departure;
    if (row.whyItStays.empty()) return false;
    m_staying.push_back(row);
    return true;
}

/// The row has lost its line: it goes, unless it is to stay. True when it went.
bool LeftRows::Leave(BillRow row, const Departure& departure) {
    Connection& db = m_job.db;
    const Recordset held = db.Open(Sql{row.table->selectByKey, row.key});
    if (held.Eof()) return true;
    if (Keeps(row, held, departure)) return false;
    db.Execute(Sql{row.table->remove, row.key});
    if (departure.takesSlips) RemoveSlips(db, row.lineId);
    m_notes.push_back(
        fmt::format("Move Vendor Bills to PL: The {} row with QBLinkID = '{}' of Bill No. {} is "
                    "deleted{}, because {}",
                    row.table->name.Text(), row.lineId, m_bill.number,
                    departure.takesSlips ? ", with any slip of its line" : "", departure.where));
    return true;
}

}  // namespace plqb
