#pragma once

// The host's rows of a vendor bill's lines, and how a line that QuickBooks put in the place of one of them is known.
// The vendor-bill fetch writes these rows; the expense-log fetch holds the same lines as slips, and must leave out the
// same copies.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/currency.h"
#include "sync/common/bills.h"
#include "sync/common/job.h"
#include "sync/common/sent_lines.h"

namespace plqb {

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
    /// The line's own date, which a fetch gives the bill's date.
    std::string_view dateColumn;
    /// What the host may give a row that a fetch leaves empty, or at 0: a row that holds more there was changed in
    /// the host.
    std::string_view hostOnlyColumn;
    /// What the row charges, where the table has it apart from its quantity and cost.
    std::string_view amountColumn;
    SqlLiteral<1> selectOfBill;
    SqlLiteral<1> selectByKey;
    SqlLiteral<1> remove;
};

inline constexpr LineTable kTimeEntries{
    .name = "TimeEntry",
    .key = "TEID",
    .rows = {.selectByLink = "SELECT * FROM TimeEntry WHERE QBLinkID = ?",
             .selectHeld = "SELECT * FROM TimeEntry WHERE QBLinkID = ? ORDER BY TEID",
             .adopt = "UPDATE TimeEntry SET QBLinkID = ? WHERE TEID = ? AND QBLinkID = ?;",
             .key = "TEID",
             .sent = {.description = "TEDescription", .quantity = "TEHours", .rate = "TECostRate"}},
    .relink = "UPDATE TimeEntry SET VendorBillID = ? WHERE QBLinkID = ?;",
    .billingState = "TEBillStatus",
    .hasSlips = false,
    .itemColumn = "ActivityID",
    .dateColumn = "TEDate",
    .hostOnlyColumn = "TEMemo",
    .amountColumn = {},
    .selectOfBill =
        "SELECT TEID, QBLinkID, ActivityID, ProjectID, TEHours, TECostRate FROM TimeEntry WHERE "
        "VendorBillID = ?",
    .selectByKey = "SELECT * FROM TimeEntry WHERE TEID = ?",
    .remove = "DELETE FROM TimeEntry WHERE TEID = ?;"};
inline constexpr LineTable kExpenses{
    .name = "ExpenseLog",
    .key = "ELID",
    .rows = {.selectByLink = "SELECT * FROM ExpenseLog WHERE QBLinkID = ?",
             .selectHeld = "SELECT * FROM ExpenseLog WHERE QBLinkID = ? ORDER BY ELID",
             .adopt = "UPDATE ExpenseLog SET QBLinkID = ? WHERE ELID = ? AND QBLinkID = ?;",
             .key = "ELID",
             .sent = {.description = "ELDescription", .quantity = "ELUnits", .rate = "ELCost"}},
    .relink = "UPDATE ExpenseLog SET VendorBillID = ? WHERE QBLinkID = ?;",
    .billingState = "ELBilled",
    .hasSlips = true,
    .itemColumn = "ExpID",
    .dateColumn = "ELDate",
    .hostOnlyColumn = "ELMarkup",
    .amountColumn = "ELChgAmt",
    .selectOfBill = "SELECT ELID, QBLinkID, ExpID, ProjectID, ELUnits, ELCost FROM ExpenseLog WHERE VendorBillID = ?",
    .selectByKey = "SELECT * FROM ExpenseLog WHERE ELID = ?",
    .remove = "DELETE FROM ExpenseLog WHERE ELID = ?;"};

/// The reference that a fetch gives a vendor bill that it adds to the host. It tells nothing of who made a bill:
/// earlier versions of the library wrote it over the reference of every bill that they fetched, those of the host too.
inline constexpr std::string_view kFetchedBillRef = "From QuickBooks";

/// Writes down, by its TxnID, that a fetch added the bill to the host.
void RecordFetchedBill(Connection& db, std::string_view txnId);

/// Whether a fetch added the bill to the host, as written down. A bill that an earlier version of the library fetched
/// was not written down, and counts as one entered in the host.
bool IsFetchedBill(Connection& db, std::string_view txnId);

/// The lines of one bill of which a fetch made the host's row or slip, where nothing else tells it: on a bill that no
/// fetch added, whose rows are otherwise the host's, or on a bill that the host does not hold yet, whose slips nothing
/// else ties to it. Each line is written down by its TxnLineID, for `IsFetchedLine`, and in the rows of its bill, by
/// which a later fetch finds the bill's lines without reading those of every other bill.
class FetchedLinesOfBill {
public:
    /// `txnId` is the bill's; with none, nothing is read or written.
    FetchedLinesOfBill(Connection& db, std::string txnId) : m_db(db), m_txnId(std::move(txnId)) {}

    /// The lines written down in the rows of the bill, read once.
    const std::vector<std::string>& Lines();

    /// Writes down that a fetch made the row or slip of the line. Raises where a row cannot be written.
    void Record(const std::string& lineId);

    /// Adds the line to the rows of the bill alone.
    void List(const std::string& lineId);

private:
    Connection& m_db;
    std::string m_txnId;
    std::optional<std::vector<std::string>> m_parts;  ///< the values of the bill's rows, once read
    std::vector<std::string> m_lines;
};

/// Lists in the rows of their bills, once for the office, the lines that earlier versions wrote down by their
/// TxnLineIDs alone, so that `FetchedLinesOfBill` finds them too. A failure is logged under the procedure's name, and
/// raises nothing: the next fetch tries again.
void ListFetchedLinesByBill(Connection& db, std::string_view procedure);

/// Whether a fetch made the row of the line, as written down.
bool IsFetchedLine(Connection& db, std::string_view lineId);

/// What the lines of one bill that the host holds rows of charged when a fetch last met them, by which a row that the
/// host changed since is told from one that a fetch left as it made it, and a copy of a line from a new line.
class LineCharges {
public:
    /// `txnId` is the bill's; a bill that this fetch adds to the host has nothing written down yet, and is not read.
    LineCharges(Connection& db, std::string txnId, bool isNew) : m_db(db), m_txnId(std::move(txnId)), m_isNew(isNew) {}

    /// What was written down, with what was noted since; read once.
    std::vector<SentLine>& Lines();

    /// A fetch of the expense log may have written down the lines of a bill before the host held it: what it wrote is
    /// read for the new bill too, unless it has been read.
    void ReadForNewBill() {
        if (!m_lines) m_isNew = false;
    }

    /// What the line with that id charged when a fetch last met it; nothing when that was not written down.
    const SentLine* Of(std::string_view lineId);

    /// A fetch met a line of the bill that the host holds a row of: what it charges now is written down by `Record`,
    /// where it was not already.
    void Note(const Element& line);

    /// Writes down what the lines noted charge, beside what was written down of the bill's other lines. Raises where it
    /// cannot be written.
    void Record();

private:
    Connection& m_db;
    std::string m_txnId;
    bool m_isNew;
    std::optional<std::vector<SentLine>> m_lines;  ///< once read
    bool m_isNoted = false;
};

/// Whether the row charges what a fetch writes of its line as the line charged, written down: the line's quantity,
/// a cost that comes to the line's amount, and in ExpenseLog the amount itself. A row of which nothing was written
/// down, fetched by an earlier version, cannot be told from one that the host changed, and counts as changed.
bool ChargesAsLastMet(const Recordset& row, const LineTable& table, const SentLine* charged);

class RowsOfGoneLines;

/// What a fetch of the expense log made of the lines of a bill that the host did not hold as a vendor bill, or of
/// lines that no row of the host's vendor bill held, where those lines are no longer on the bill: their slips, and on
/// the qbXML way their rows of ExpenseLog, which no vendor bill holds, also where the host holds the bill now. The
/// slips of a line that a vendor bill holds a row of are that row's to take. Each goes unless the host had a hand in
/// it, it is on an invoice, or the options keep it; what goes is logged. A row that stays is handed to `staying`, which
/// keeps its line's copy out. `fetched` holds the lines of the bill.
void RemoveFetchedOfGoneLines(const FetchJob& job, const Element& bill, FetchedLinesOfBill& fetched,
                              RowsOfGoneLines& staying, std::string_view procedure);

/// The host's activity or expense code for a QuickBooks item; an activity wins when both are linked to it.
struct PlacedItem {
    bool isActivity = false;
    std::string id;
};
std::optional<PlacedItem> PlaceItem(Connection& db, std::string_view itemListId);

/// An item line of a service item is a time entry; any other, an expense.
const LineTable& TableOf(const PlacedItem& item);

/// The host's project of the line's customer or job; empty when there is none.
std::string ProjectOf(Connection& db, const Element& line);

/// What a line that lacks them is taken to count and cost.
struct LineDefaults {
    /// What an item line without Quantity is taken to count.
    double absentQuantity;
    /// What an item line without Cost and without Amount is taken to cost.
    Currency absentCost;
};

/// What the vendor-bill fetch of the SDK way takes them to be. It writes the rows that a copy is told by.
inline constexpr LineDefaults kSdkLineDefaults{.absentQuantity = 1, .absentCost = 1};

Currency MoneyOf(const Element& line, std::string_view field);

/// The number in the element; `absent` when there is none, and 0 when it is no number.
double QuantityOf(const Element& line, double absent);

/// An item line that gives only its amount costs that amount spread over its quantity.
Currency CostOf(const Element& line, double quantity, Currency absent);

/// What one line charges, in the host's terms.
struct Charge {
    std::string itemId;  ///< an ActivityID or an ExpID
    std::string projectId;
    std::string description;
    double quantity = 1;
    Currency cost;
    Currency amount;
    double taxPercent = 0;
    /// The expense code of an expense line's class. The qbXML fetch of the expense log books the line's row to it, and
    /// a row may so name it in place of `itemId`.
    std::string classItemId;
};

Charge ChargeOfItemLine(Connection& db, const Element& line, const PlacedItem& item, std::string projectId,
                        const LineDefaults& defaults);
Charge ChargeOfExpenseLine(Connection& db, const Element& line, std::string projectId);

/// A row that has been billed in the host is not changed from here.
bool IsBilled(const Recordset& row, const LineTable& table);

/// Whether the row holds what no fetch writes: something in the column that only the host writes, or a date of its own
/// where a fetch gives a row the date of its bill, here as the host held it.
bool IsChangedInHost(const Recordset& row, const LineTable& table, std::optional<DateTime> billDate);

/// Where the line of a row went. A slip of a line that has left the bill goes with the row; a line still on the bill
/// is still its slip's.
struct Departure {
    std::string_view where;
    bool takesSlips;
};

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
    std::string replacedBy;  ///< the line that was not added in its place, or that took the place of a row that went
};

/// The host's vendor bill of a bill that comes again.
struct HeldBill {
    const Element& bill;
    std::string vendorBillId;
    std::string number;
    /// The bill's date as the host held it before this fetch, which a fetch gives every row that it writes.
    std::optional<DateTime> date;
    /// Whether a fetch added the bill to the host, as `IsFetchedBill` tells. The rows of a bill entered in the host are
    /// the host's.
    bool isFetched;
    /// Whether this fetch adds the bill to the host: what its lines charge is written down anew.
    bool isNew = false;
};

/// What a fetch writes of a bill's lines, and so may remove of a line that has left the bill.
enum class BillHolding {
    RowsAndSlips,  ///< the fetch of vendor bills, which writes the rows
    Slips,         ///< the fetch of the expense log on the SDK way
    ExpenseRows,   ///< the fetch of the expense log on the qbXML way, which writes the rows of expense lines
};

/// The rows of a bill that comes again whose lines are no longer on it. A line replaced in QuickBooks is a new line
/// beside the row of the old one. The old line's row and slips go together, and only when a fetch made each of them,
/// nobody in the host changed it since, and the run's options let QuickBooks' change reach it; otherwise they stay, and
/// a copy of the old line is kept out, so that the money is held once. A copy is told by what the row charges, or by
/// what its line charged when a fetch last met it, since the host may have changed the row since.
class RowsOfGoneLines {
public:
    /// `charges` are those of the bill's lines, which the fetch notes as it meets them.
    RowsOfGoneLines(const FetchJob& job, HeldBill bill, BillHolding holding, LineCharges& charges,
                    std::string_view procedure)
        : m_job(job), m_bill(std::move(bill)), m_holding(holding), m_charges(charges), m_procedure(procedure) {}

    /// Before the bill's lines are written: finds the rows whose lines have left the bill, and removes what this fetch
    /// holds of those that may go. On the SDK way the fetch of the expense log removes such a row with the slips of its
    /// line, as the fetch of vendor bills does, since they go together. On the qbXML way, where it writes the rows of
    /// expense lines, it removes those that it can tell, and any other row of ExpenseLog when a copy takes its place.
    void RemoveThoseThatMayGo();

    /// A row of ExpenseLog that a fetch of the expense log made of a line that has left the bill, and that no vendor
    /// bill holds, stays: the line's copy is kept out as that of any other row that stays, and where the host holds the
    /// bill, the row joins it.
    void Stays(BillRow row, std::string_view why);

    /// The charges of the bill's lines.
    LineCharges& Charges() { return m_charges; }

    /// Whether any row was found, or removed, whose line has left the bill.
    [[nodiscard]] bool IsAnyFound() const { return !m_staying.empty() || !m_leaving.empty() || !m_notes.empty(); }

    /// A line whose item now puts it in `table` leaves its row in the other table. True when that row stays, and the
    /// line is not to be added.
    bool KeepsOutMovedLine(const LineTable& table, const std::string& lineId);

    /// Whether a line that this fetch holds nothing of is the copy of a line whose row stays, and so is not to be
    /// added; each such row keeps one line out, whether or not its line has a slip. A slip that the copy has been given
    /// goes where the old line's slip stays and it may go.
    bool KeepsOutCopy(const LineTable& table, const Charge& charge, const Element& line);

    /// On the qbXML way the fetch of the expense log removes the row of a line that has left the bill, and that may go,
    /// once a line that is not kept out comes and charges what it did: the copy's row then holds the line.
    void RemoveRowReplacedBy(const LineTable& table, const Charge& charge, const Element& line);

    /// A fetch of the expense log wrote a row of the copy that has just been kept out: the row is closed, and goes
    /// unless the host changed it.
    void RemoveRowOfCopy(std::optional<Recordset>& row, const std::string& lineId);

    /// Logs what became of the rows whose lines left the bill, once the bill is whole.
    void Report() const;

    /// Logs what was removed, and the lines that were kept out as copies.
    void ReportCopies() const;

private:
    /// The rows of the bill whose lines are no longer on it; nothing when that cannot be told.
    std::vector<BillRow> Gather();
    /// Whether the row, as the host holds it, is to stay although its line has left; one that stays is kept, with why.
    bool IsStaying(BillRow& row, const Recordset& held, const Departure& departure);
    /// Removes the row and, where they go with it, the slips of its line, unless it is to stay. True when it went.
    bool RemoveUnlessStaying(BillRow row, const Departure& departure);
    void RemoveSlipsOf(const std::string& lineId, std::string_view because);
    /// Whether the line charges what the row does, or what the row's line did when a fetch last met it.
    bool IsCopyOf(const Element& line, const Charge& charge, const BillRow& row);
    [[nodiscard]] std::string CopyNote(const BillRow& row) const;
    [[nodiscard]] std::string RowNote(const BillRow& row, std::string_view because) const;

    const FetchJob& m_job;
    HeldBill m_bill;
    BillHolding m_holding;
    LineCharges& m_charges;
    std::string_view m_procedure;
    std::unordered_multimap<std::string, BillRow> m_onBill;
    std::vector<BillRow> m_staying;
    std::vector<BillRow> m_leaving;  ///< found by the qbXML fetch of the expense log, which leaves them to their copies
    std::vector<std::string> m_notes;
};

/// The rows of a bill whose lines have left it, once what may go of them has gone: those of the host's vendor bill of
/// it, where `held` is that bill (its VendorBillID, BillNumber and BillDate), and what a fetch of the expense log made
/// of the lines that `fetched` holds, which no vendor bill may hold yet. Nothing where none was found.
std::optional<RowsOfGoneLines> RemoveWhatLeftTheBill(const FetchJob& job, const Element& bill,
                                                     const std::optional<Recordset>& held, BillHolding holding,
                                                     LineCharges& charges, FetchedLinesOfBill& fetched,
                                                     std::string_view procedure);

}  // namespace plqb
