#include "sync/common/bill_rows.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

#include "platform/decimal.h"
#include "platform/text.h"
#include "services/line_lookups.h"
#include "services/log.h"
#include "services/settings.h"
#include "services/state.h"
#include "sync/common/slips.h"

namespace plqb {
namespace {

constexpr DateColumns kLastUpdated{"LastUpdated", "LastUpdated"};
constexpr std::string_view kNoDescription = "From QuickBooks";
constexpr std::string_view kImportedExpenseCode = "FROMQB:";
constexpr std::size_t kMemoLength = 100;
/// Kept in PLSTable whatever the settings' mode, as the other links that the library writes there.
constexpr std::string_view kFetchedBills = "QBFETCHEDBILL";
constexpr std::string_view kFetchedLines = "QBFETCHEDLINE";
/// The same lines by their bill: the TxnLineIDs separated by ",", in parts of whole lines that a host's PLSTable holds
/// in a value, as much as a Text field of Jet or an INI line does. The first part is in the row of the TxnID, the next
/// ones in the rows of the TxnID followed by "_2", "_3" and so on; a reader stops at the first part that is missing.
constexpr std::string_view kFetchedLinesOfBill = "QBFETCHEDLINES";
constexpr std::string_view kBetweenLines = ",";
constexpr std::size_t kLongestPart = 255;
/// The first name after every one that begins with kFetchedLines and "_", under any collation that orders letters as
/// the alphabet does.
constexpr std::string_view kAfterFetchedLines = "QBFETCHEDLINF";
/// Set once the lines that earlier versions wrote down by their TxnLineIDs alone are listed by their bills.
constexpr std::string_view kListedSection = "PLQB";
constexpr std::string_view kListedKey = "FETCHEDLINESLISTED";

constexpr Departure kOffTheBill{"the line is no longer on the bill in QuickBooks", true};
constexpr std::string_view kChangedInHost = "was changed in the host";
/// A row that an earlier version fetched, of a line that left its bill before a fetch wrote down what it charged.
constexpr std::string_view kNotWrittenDown =
    "may have been changed in the host, as what its line charged was not written down";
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

/// Whether the host has had a hand in a slip. A fetch leaves a slip unapproved and writes neither its notes nor who
/// made or changed it, where the host writes its user; the user that fetches stand for counts as nobody.
bool IsTouchedInHost(const Recordset& slip) {
    // Columns that a host's table lacks tell nothing.
    const auto text = [&](std::string_view column) { return slip.HasField(column) ? slip.Text(column) : ""; };
    const auto isHostUser = [&](std::string_view column) {
        const std::string user = text(column);
        return !user.empty() && !EqualsNoCase(user, g_strSyncUserID);
    };
    return slip["flag_approved"].Or(0).Int() != 0 || !IsBlank(text("notes")) || isHostUser("created_by_id") ||
           isHostUser("modified_by_id");
}

/// Why a slip of a line that has left its bill stays; nothing when it may go.
std::string_view WhySlipStays(const FetchJob& job, const Recordset& slip, const Element& bill) {
    if (!slip.Text("invoice_id").empty() || EqualsNoCase(slip.Text("completion_image"), slip_image::kBilled)) {
        return "is on an invoice";
    }
    if (slip["flag_approved"].Or(0).Int() != 0) return "went out from the host as a slip";
    if (IsTouchedInHost(slip)) return "has a slip that was changed in the host";
    if (job.options.KeepsRow(slip, {"modify_date", "modify_date"}, bill)) {
        return "has a slip that is to stay as it is by the options of the run";
    }
    return {};
}

Recordset SlipsOf(Connection& db, std::string_view lineId) {
    return FindByLink(db, Sql{"SELECT * FROM time_expense WHERE QBLinkID = ?", lineId});
}

/// Whether a row of a vendor bill that the host holds is the line's.
bool IsOnVendorBill(Connection& db, std::string_view lineId) {
    for (const LineTable* table : {&kTimeEntries, &kExpenses}) {
        for (const Recordset& row : FindByLink(db, Sql{table->rows.selectByLink, lineId})) {
            if (!row.Text("VendorBillID").empty()) return true;
        }
    }
    return false;
}

/// Why a row stays although its line has left it; nothing when it goes. A row and the slips of its line go together,
/// so that the row that ties a staying slip to its bill stays too.
std::string_view WhyItStays(const FetchJob& job, const Recordset& row, const LineTable& table, const HeldBill& bill,
                            LineCharges& charges, const Departure& departure) {
    const std::string lineId = row.Text("QBLinkID");
    if (IsBilled(row, table) || !row.Text("TransactionID").empty() ||
        (departure.takesSlips && IsAnySlipInvoiced(job.db, lineId))) {
        return "is on an invoice";
    }
    // The import keeps what the host made of its own slip, and so does not delete it either.
    if (IsSentSlip(job.db, lineId)) return "went out from the host as a slip";
    if (!bill.isFetched && !IsFetchedLine(job.db, lineId)) return "was entered in the host";
    if (IsChangedInHost(row, table, bill.date)) return kChangedInHost;
    if (const SentLine* charged = charges.Of(lineId); !ChargesAsLastMet(row, table, charged)) {
        return charged ? kChangedInHost : kNotWrittenDown;
    }
    if (job.options.KeepsRow(row, kLastUpdated, bill.bill)) return "is to stay as it is by the options of the run";
    if (!departure.takesSlips) return {};
    for (const Recordset& slip : SlipsOf(job.db, lineId)) {
        if (const std::string_view why = WhySlipStays(job, slip, bill.bill); !why.empty()) return why;
    }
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

/// On the qbXML way the fetch of the expense log writes the rows of a bill's expense lines, and so removes those of
/// lines that have left it by the rule of the fetch of vendor bills. Both book such a row to the placeholder code,
/// which no item is linked to, unless the line's class has a code; a row booked to a class's code cannot be told from
/// the row of an item line, which that fetch does not write.
bool IsOfExpenseLine(const BillRow& row) {
    return row.table == &kExpenses && row.itemId == kImportedExpenseCode;
}

/// A copy of a line charges what the line did, for the same thing and the same project.
bool TakesPlaceOf(const Charge& charge, const BillRow& row) {
    const bool isSameItem =
        charge.itemId == row.itemId || (!charge.classItemId.empty() && charge.classItemId == row.itemId);
    return isSameItem && charge.projectId == row.projectId && charge.quantity == row.quantity &&
           charge.cost == row.cost;
}

/// A slip of the line of a row that stays stays with it, and holds the line's money as the row does: a copy that
/// charges what the slip does is the line's. On the SDK way the fetch of the expense log makes such a slip as it meets
/// the line, also where no fetch of vendor bills wrote down what the line charged, as on the host's own bill, whose
/// row tells only what the host entered.
bool ChargesAsSlip(Connection& db, const Charge& charge, const BillRow& row) {
    const bool isSameItem =
        charge.itemId == row.itemId || (!charge.classItemId.empty() && charge.classItemId == row.itemId);
    if (!isSameItem || charge.projectId != row.projectId) return false;
    for (const Recordset& slip : SlipsOf(db, row.lineId)) {
        if (slip["hours"].Or(0).Double() == charge.quantity &&
            slip["total"].Or(0).Money().Round(2, Halves::AwayFromZero) == charge.amount)
            return true;
    }
    return false;
}

/// A quantity as a line holds it: to two decimals.
std::string QuantityText(double quantity) {
    return FormatFixed(quantity, 2);
}

/// What a fetch writes into the row's amount: the line's amount; on the qbXML fetch of the expense log nothing for a
/// line that is not billable, and the amount with the row's taxes once it writes the row again.
bool IsFetchedAmount(const Recordset& row, std::string_view column, Currency amount) {
    const Currency held = row[column].Or(0).Money().Round(2, Halves::AwayFromZero);
    if (held == amount) return true;
    if (held == 0 && row.HasField("ELBillable") && row["ELBillable"].Or(0).Int() == 0) return true;
    double taxes = 0;
    for (const std::string_view tax : {"ELTax1", "ELTax2", "ELTax3"}) {
        if (row.HasField(tax)) taxes += row[tax].Or(0).Double();
    }
    return held == Currency::FromDouble(amount.ToDouble() * (1 + taxes / 100)).Round(2, Halves::AwayFromZero);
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
            .classItemId = ScalarByLink(db, Sql{"SELECT ExpID FROM Expense WHERE QBLinkID = ?", classId}).Text()};
}

bool IsBilled(const Recordset& row, const LineTable& table) {
    const std::string state = row.Text(table.billingState);
    return state == "P" || state == "B";
}

bool IsChangedInHost(const Recordset& row, const LineTable& table, std::optional<DateTime> billDate) {
    // Columns that a host's table lacks tell nothing.
    const std::string extra = row.HasField(table.hostOnlyColumn) ? row.Text(table.hostOnlyColumn) : "";
    if (!IsBlank(extra) && ParseNumber(extra) != 0.0) return true;
    const std::string_view date = table.dateColumn;
    return billDate && row.HasField(date) && !row.IsNull(date) && row[date].Date().Date() != billDate->Date();
}

std::vector<SentLine>& LineCharges::Lines() {
    if (!m_lines) m_lines = m_isNew || m_txnId.empty() ? std::vector<SentLine>() : ReadChargedLines(m_db, m_txnId);
    return *m_lines;
}

const SentLine* LineCharges::Of(std::string_view lineId) {
    const auto charged = std::ranges::find(Lines(), lineId, &SentLine::lineId);
    return charged == Lines().end() ? nullptr : &*charged;
}

void LineCharges::Note(const Element& line) {
    SentLine met = ChargeRecordOf(line);
    if (met.lineId.empty() || m_txnId.empty()) return;
    const auto charged = std::ranges::find(Lines(), met.lineId, &SentLine::lineId);
    if (charged == Lines().end()) {
        Lines().push_back(std::move(met));
    } else if (*charged != met) {
        // QuickBooks' user changed the line since: a copy of it charges what it charges now.
        *charged = std::move(met);
    } else {
        return;
    }
    m_isNoted = true;
}

void LineCharges::Record() {
    // A line that has left the bill stays written down, as its row may stay, and its copy come later.
    if (m_isNoted) RecordChargedLines(m_db, m_txnId, *m_lines);
    m_isNoted = false;
}

bool ChargesAsLastMet(const Recordset& row, const LineTable& table, const SentLine* charged) {
    if (!charged) return false;
    const std::optional<Currency> amount = Currency::Parse(charged->amount);
    if (!amount) return false;
    // A line without a quantity counts one, or on the qbXML fetch of vendor bills none.
    const Value quantity = row[table.rows.sent.quantity];
    const std::string held = QuantityText(quantity.Or(0).Double());
    const std::optional<double> given = ParseNumber(charged->quantity);
    if (given ? held != QuantityText(*given) : held != QuantityText(1) && held != QuantityText(0)) return false;
    // The line's cost where it has one, or else one that comes to the amount over the quantity, or the amount where the
    // line counts none.
    const Value cost = row[table.rows.sent.rate];
    bool isCostAsFetched = false;
    if (const std::optional<Currency> lineCost = Currency::Parse(charged->cost)) {
        isCostAsFetched = cost.Or(0).Money() == *lineCost;
    } else {
        isCostAsFetched = quantity.Or(0).Double() == 0 ? cost.Or(0).Money().Round(2, Halves::AwayFromZero) == *amount
                                                       : BillLine::AmountOf(quantity, cost) == *amount;
    }
    if (!isCostAsFetched) return false;
    return table.amountColumn.empty() || !row.HasField(table.amountColumn) ||
           IsFetchedAmount(row, table.amountColumn, *amount);
}

void RecordFetchedBill(Connection& db, std::string_view txnId) {
    WriteTableSetting(db, kFetchedBills, txnId, "1");
}

bool IsFetchedBill(Connection& db, std::string_view txnId) {
    return !txnId.empty() && !ReadTableSetting(db, kFetchedBills, txnId).empty();
}

namespace {

std::string PartOfBill(std::string_view txnId, std::size_t part) {
    return part == 1 ? std::string(txnId) : fmt::format("{}_{}", txnId, part);
}

}  // namespace

const std::vector<std::string>& FetchedLinesOfBill::Lines() {
    if (m_parts) return m_lines;
    m_parts.emplace();
    if (m_txnId.empty()) return m_lines;
    for (std::size_t part = 1;; ++part) {
        std::string text = ReadTableSetting(m_db, kFetchedLinesOfBill, PartOfBill(m_txnId, part));
        if (text.empty()) break;
        for (std::string& lineId : Split(text, kBetweenLines)) {
            if (!lineId.empty()) m_lines.push_back(std::move(lineId));
        }
        m_parts->push_back(std::move(text));
    }
    return m_lines;
}

void FetchedLinesOfBill::Record(const std::string& lineId) {
    if (lineId.empty()) return;
    WriteTableSetting(m_db, kFetchedLines, lineId, m_txnId);
    List(lineId);
}

void FetchedLinesOfBill::List(const std::string& lineId) {
    if (m_txnId.empty() || lineId.empty() || std::ranges::find(Lines(), lineId) != m_lines.end()) return;
    std::vector<std::string>& parts = *m_parts;
    if (!parts.empty() &&
        CharacterCount(parts.back()) + kBetweenLines.size() + CharacterCount(lineId) <= kLongestPart) {
        parts.back() += kBetweenLines;
        parts.back() += lineId;
    } else {
        parts.push_back(lineId);
    }
    m_lines.push_back(lineId);
    WriteTableSetting(m_db, kFetchedLinesOfBill, PartOfBill(m_txnId, parts.size()), parts.back());
}

void ListFetchedLinesByBill(Connection& db, std::string_view procedure) {
    try {
        if (!ReadTableSetting(db, kListedSection, kListedKey).empty()) return;
        const std::string prefix = fmt::format("{}_", kFetchedLines);
        std::map<std::string, std::vector<std::string>> byBill;
        {
            // By the key. The range may hold a few other rows too, which the prefix leaves out.
            for (Recordset each =
                     db.Open(Sql{"SELECT ParamName, ParamValue FROM PLSTable WHERE ParamName >= ? AND ParamName < ?",
                                 prefix, kAfterFetchedLines});
                 !each.Eof(); each.MoveNext()) {
                const std::string name = each.Text("ParamName");
                std::string txnId = Trim(each.Text("ParamValue"));
                if (!name.starts_with(prefix) || txnId.empty()) continue;
                byBill[std::move(txnId)].push_back(name.substr(prefix.size()));
            }
        }
        Transaction transaction(db);
        for (const auto& [txnId, lineIds] : byBill) {
            FetchedLinesOfBill listed(db, txnId);
            for (const std::string& lineId : lineIds) listed.List(lineId);
        }
        WriteTableSetting(db, kListedSection, kListedKey, "1");
        transaction.Commit();
    } catch (const Error& error) {
        // Until they are listed, what a fetch made of such a line stays when the line leaves its bill.
        WriteLog(
            fmt::format("{}: The lines that earlier fetches made slips or rows of could not be listed by their "
                        "bills, so what was made of such a line stays when the line leaves its bill: {}",
                        procedure, error.Description()));
    }
}

bool IsFetchedLine(Connection& db, std::string_view lineId) {
    return !lineId.empty() && !ReadTableSetting(db, kFetchedLines, lineId).empty();
}

void RemoveFetchedOfGoneLines(const FetchJob& job, const Element& bill, FetchedLinesOfBill& fetched,
                              RowsOfGoneLines& staying, std::string_view procedure) {
    const std::string txnId = IdOf(bill);
    const std::optional<std::unordered_set<std::string>> lineIds = LineIdsOf(bill);
    if (txnId.empty() || !lineIds) return;
    std::vector<std::string> gone;
    for (const std::string& lineId : fetched.Lines()) {
        if (!lineIds->contains(lineId)) gone.push_back(lineId);
    }
    const std::optional<DateTime> date = bill.Has("TxnDate") ? std::optional(bill.Get("TxnDate").Date()) : std::nullopt;
    LineCharges& charges = staying.Charges();
    if (!gone.empty()) charges.ReadForNewBill();
    for (const std::string& lineId : gone) {
        std::vector<std::pair<std::string_view, std::string>> removed;  // the table and the key
        // The slips of a line that a vendor bill holds a row of go with that row, or stay with it.
        if (!IsOnVendorBill(job.db, lineId)) {
            for (const Recordset& slip : SlipsOf(job.db, lineId)) {
                if (WhySlipStays(job, slip, bill).empty())
                    removed.emplace_back("time_expense", slip.Text("time_expense_id"));
            }
        }
        std::vector<std::pair<BillRow, std::string_view>> stays;  // the row, and why
        for (Recordset row = job.db.Open(Sql{"SELECT * FROM ExpenseLog WHERE QBLinkID = ?", lineId}); !row.Eof();
             row.MoveNext()) {
            if (!row.Text("VendorBillID").empty()) continue;
            const SentLine* charged = nullptr;
            if (IsBilled(row, kExpenses) || !row.Text("TransactionID").empty()) {
                stays.emplace_back(BillRowOf(row, kExpenses), "is on an invoice");
            } else if (IsChangedInHost(row, kExpenses, date)) {
                stays.emplace_back(BillRowOf(row, kExpenses), kChangedInHost);
            } else if (charged = charges.Of(lineId); !ChargesAsLastMet(row, kExpenses, charged)) {
                stays.emplace_back(BillRowOf(row, kExpenses), charged ? kChangedInHost : kNotWrittenDown);
            } else if (job.options.KeepsRow(row, kLastUpdated, bill)) {
                stays.emplace_back(BillRowOf(row, kExpenses), "is to stay as it is by the options of the run");
            } else {
                removed.emplace_back("ExpenseLog", row.Text("ELID"));
            }
        }
        for (auto& [row, why] : stays) staying.Stays(std::move(row), why);
        for (const auto& [table, key] : removed) {
            const bool isSlip = table == "time_expense";
            job.db.Execute(isSlip ? Sql{"DELETE FROM time_expense WHERE time_expense_id = ?", key}
                                  : Sql{kExpenses.remove, key});
            WriteLog(
                fmt::format("{}: The {} with {} = '{}' and QBLinkID = '{}' of the bill with TxnID = '{}' is "
                            "deleted, because {}",
                            procedure, isSlip ? "slip" : "ExpenseLog row", isSlip ? "time_expense_id" : "ELID", key,
                            lineId, txnId, kOffTheBill.where));
        }
    }
}

std::optional<RowsOfGoneLines> RemoveWhatLeftTheBill(const FetchJob& job, const Element& bill,
                                                     const std::optional<Recordset>& held, BillHolding holding,
                                                     LineCharges& charges, FetchedLinesOfBill& fetched,
                                                     std::string_view procedure) {
    HeldBill heldBill{.bill = bill, .number = bill.Text("RefNumber"), .isFetched = false};
    if (held) {
        heldBill.vendorBillId = held->Text("VendorBillID");
        heldBill.number = held->Text("BillNumber");
        if (!held->IsNull("BillDate")) heldBill.date = (*held)["BillDate"].Date();
        heldBill.isFetched = IsFetchedBill(job.db, IdOf(bill));
    }
    std::optional<RowsOfGoneLines> gone(std::in_place, job, std::move(heldBill), holding, charges, procedure);
    if (held) gone->RemoveThoseThatMayGo();
    // Only what was written down ties a fetch of the expense log's slips, or rows, to a bill that the host does not
    // hold, its slips to lines of one that it holds that no row holds, and on the qbXML way its rows to the lines of
    // one that it holds: a fetch of vendor bills that the options keep from the bill, or from a line, does not join
    // them to it.
    RemoveFetchedOfGoneLines(job, bill, fetched, *gone, procedure);
    if (!gone->IsAnyFound()) return std::nullopt;
    return gone;
}

std::vector<BillRow> RowsOfGoneLines::Gather() {
    // A bill without lines has lost them all.
    const std::optional<std::unordered_set<std::string>> lineIds = LineIdsOf(m_bill.bill);
    if (!lineIds) return {};
    const std::string txnId = IdOf(m_bill.bill);
    std::vector<BillRow> left;
    for (const LineTable* table : {&kTimeEntries, &kExpenses}) {
        for (Recordset row = m_job.db.Open(Sql{table->selectOfBill, m_bill.vendorBillId}); !row.Eof(); row.MoveNext()) {
            // A row that never went out has no line to lose, and one that holds the bill's TxnID awaits its line.
            const std::string lineId = row.Text("QBLinkID");
            if (lineId.empty() || lineId == txnId) continue;
            BillRow each = BillRowOf(row, *table);
            if (lineIds->contains(each.lineId)) {
                m_onBill.emplace(each.lineId, std::move(each));
            } else {
                left.push_back(std::move(each));
            }
        }
    }
    return left;
}

void RowsOfGoneLines::RemoveThoseThatMayGo() {
    for (BillRow& row : Gather()) {
        // A row and the slips of its line go together: the fetch of the expense log on the SDK way, which holds the
        // slips, removes the row with them, or else the row would hold the line's money beside its copy's slip.
        if (m_holding != BillHolding::ExpenseRows || IsOfExpenseLine(row)) {
            RemoveUnlessStaying(std::move(row), kOffTheBill);
            continue;
        }
        {
            const Recordset held = m_job.db.Open(Sql{row.table->selectByKey, row.key});
            if (held.Eof() || IsStaying(row, held, kOffTheBill)) continue;
        }
        m_leaving.push_back(std::move(row));
    }
}

bool RowsOfGoneLines::KeepsOutMovedLine(const LineTable& table, const std::string& lineId) {
    const auto [first, last] = m_onBill.equal_range(lineId);
    std::vector<BillRow> moved;
    for (auto each = first; each != last; ++each) {
        if (each->second.table == &OtherTable(table)) moved.push_back(each->second);
    }
    bool isKeptOut = false;
    for (BillRow& row : moved) {
        if (RemoveUnlessStaying(std::move(row), &table == &kTimeEntries ? kToTimeEntries : kToExpenses)) continue;
        m_staying.back().replacedBy = lineId;
        isKeptOut = true;
    }
    return isKeptOut;
}

bool RowsOfGoneLines::KeepsOutCopy(const LineTable& table, const Charge& charge, const Element& line) {
    const std::string lineId = line.Text("TxnLineID");
    for (BillRow& row : m_staying) {
        if (row.table != &table || !row.replacedBy.empty() || !IsCopyOf(line, charge, row)) continue;
        // The row that stays holds the line's money even where its line has no slip: a slip of the copy would hold it
        // again.
        const bool hasSlip = HasSlip(m_job.db, row.lineId);
        row.replacedBy = lineId;
        // A fetch of the expense log may have made a slip of the copy before the old row had to stay.
        if (hasSlip) {
            RemoveSlipsOf(lineId, fmt::format("its line takes the place of the one with TxnLineID = '{}', whose slip "
                                              "stays, and the two would count the same money twice",
                                              row.lineId));
        }
        return true;
    }
    return false;
}

void RowsOfGoneLines::RemoveRowReplacedBy(const LineTable& table, const Charge& charge, const Element& line) {
    if (m_holding != BillHolding::ExpenseRows) return;
    const std::string lineId = line.Text("TxnLineID");
    for (BillRow& row : m_leaving) {
        if (row.table != &table || !row.replacedBy.empty() || !IsCopyOf(line, charge, row)) continue;
        row.replacedBy = lineId;
        m_job.db.Execute(Sql{row.table->remove, row.key});
        m_notes.push_back(RowNote(row, fmt::format("is deleted, because {}", kOffTheBill.where)));
        return;
    }
}

bool RowsOfGoneLines::IsCopyOf(const Element& line, const Charge& charge, const BillRow& row) {
    if (TakesPlaceOf(charge, row)) return true;
    if (const SentLine* charged = m_charges.Of(row.lineId); charged && ChargesAsRecordedLine(line, *charged))
        return true;
    return ChargesAsSlip(m_job.db, charge, row);
}

void RowsOfGoneLines::RemoveRowOfCopy(std::optional<Recordset>& row, const std::string& lineId) {
    const bool isHosts =
        IsChangedInHost(*row, kExpenses, m_bill.date) || !ChargesAsLastMet(*row, kExpenses, m_charges.Of(lineId));
    const std::string key = row->Text(kExpenses.key.Text());
    row.reset();  // closed before its row is deleted under it
    if (isHosts) return;
    const auto replaced = std::ranges::find(m_staying, lineId, &BillRow::replacedBy);
    m_job.db.Execute(Sql{kExpenses.remove, key});
    m_notes.push_back(fmt::format(
        "{}: The {} row with QBLinkID = '{}' of Bill No. {} is deleted, because its line takes the place of the one "
        "with TxnLineID = '{}', whose row stays, and the two would count the same money twice",
        m_procedure, kExpenses.name.Text(), lineId, m_bill.number,
        replaced == m_staying.end() ? std::string() : replaced->lineId));
}

/// Only a slip that the host has had no hand in, and that the options let go, goes. A line that has left the bill has
/// such slips alone once its row may go; a copy's slips that the host has had a hand in stay beside the old line's.
void RowsOfGoneLines::RemoveSlipsOf(const std::string& lineId, std::string_view because) {
    std::vector<std::string> keys;
    for (const Recordset& slip : SlipsOf(m_job.db, lineId)) {
        if (WhySlipStays(m_job, slip, m_bill.bill).empty()) keys.push_back(slip.Text("time_expense_id"));
    }
    for (const std::string& key : keys) {
        m_job.db.Execute(Sql{"DELETE FROM time_expense WHERE time_expense_id = ?", key});
        m_notes.push_back(
            fmt::format("{}: The slip with time_expense_id = '{}' and QBLinkID = '{}' of Bill No. {} is "
                        "deleted, because {}",
                        m_procedure, key, lineId, m_bill.number, because));
    }
}

std::string RowsOfGoneLines::RowNote(const BillRow& row, std::string_view because) const {
    return fmt::format("{}: The {} row with QBLinkID = '{}' of Bill No. {} {}", m_procedure, row.table->name.Text(),
                       row.lineId, m_bill.number, because);
}

std::string RowsOfGoneLines::CopyNote(const BillRow& row) const {
    return fmt::format(
        "{}: Skipping the line with TxnLineID = '{}' of Bill No. {}, because the {} row with QBLinkID = '{}', whose "
        "place it takes, {}, and the two would count the same money twice",
        m_procedure, row.replacedBy, m_bill.number, row.table->name.Text(), row.lineId, row.whyItStays);
}

void RowsOfGoneLines::Report() const {
    for (const std::string& note : m_notes) WriteLog(note);
    for (const BillRow& row : m_staying) {
        if (row.replacedBy.empty()) {
            WriteLog(
                RowNote(row, fmt::format("stays, because it {}, although {}", row.whyItStays, row.departure->where)));
        } else {
            WriteLog(CopyNote(row));
        }
    }
}

void RowsOfGoneLines::ReportCopies() const {
    for (const std::string& note : m_notes) WriteLog(note);
    for (const BillRow& row : m_staying) {
        if (!row.replacedBy.empty()) WriteLog(CopyNote(row));
    }
}

void RowsOfGoneLines::Stays(BillRow row, std::string_view why) {
    // The host's vendor bill of the bill holds the row from now on, so that a later fetch finds it among its rows.
    if (!m_bill.vendorBillId.empty()) {
        m_job.db.Execute(Sql{"UPDATE ExpenseLog SET VendorBillID = ? WHERE ELID = ?", m_bill.vendorBillId, row.key});
    }
    row.whyItStays = why;
    row.departure = &kOffTheBill;
    m_staying.push_back(std::move(row));
}

bool RowsOfGoneLines::IsStaying(BillRow& row, const Recordset& held, const Departure& departure) {
    row.whyItStays = WhyItStays(m_job, held, *row.table, m_bill, m_charges, departure);
    row.departure = &departure;
    if (row.whyItStays.empty()) return false;
    m_staying.push_back(row);
    return true;
}

bool RowsOfGoneLines::RemoveUnlessStaying(BillRow row, const Departure& departure) {
    {
        const Recordset held = m_job.db.Open(Sql{row.table->selectByKey, row.key});
        if (held.Eof()) return true;
        if (IsStaying(row, held, departure)) return false;
    }
    m_job.db.Execute(Sql{row.table->remove, row.key});
    m_notes.push_back(
        RowNote(row, fmt::format("is deleted{}, because {}", departure.takesSlips ? ", with any slip of its line" : "",
                                 departure.where)));
    if (departure.takesSlips) RemoveSlipsOf(row.lineId, departure.where);
    return true;
}

}  // namespace plqb
