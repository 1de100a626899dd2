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
    SqlLiteral<1> selectOfBill;
    SqlLiteral<1> selectByKey;
    SqlLiteral<1> remove;
};

inline constexpr LineTable kTimeEntries{"TimeEntry",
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
                                        "SELECT TEID, QBLinkID, ActivityID, ProjectID, TEHours, TECostRate FROM "
                                        "TimeEntry WHERE VendorBillID = ?",
                                        "SELECT * FROM TimeEntry WHERE TEID = ?",
                                        "DELETE FROM TimeEntry WHERE TEID = ?;"};
inline constexpr LineTable kExpenses{"ExpenseLog",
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
    std::string replacedBy;  ///< the line that was not added in its place
};

/// The host's vendor bill of a bill that comes again.
struct HeldBill {
    const Element& bill;
    std::string vendorBillId;
    std::string number;
};

/// The rows of a bill that comes again, by whether QuickBooks still has their lines on it. A line replaced in
/// QuickBooks is a new line beside the row of the old one; the old row goes, or, when it must stay, keeps the new line
/// out, so that the money is held once.
class LeftRows {
public:
    LeftRows(const FetchJob& job, HeldBill bill) : m_job(job), m_bill(std::move(bill)) {}

    /// Before the bill's lines are written: removes the rows whose lines have left the bill, with their slips, unless
    /// they are to stay.
    void Settle();

    /// Only finds the rows that stay although their lines have left the bill, and removes nothing: for a fetch that
    /// holds the bill's lines elsewhere, and leaves the rows to the fetch of the bill.
    void Weigh();

    [[nodiscard]] bool IsAnyStaying() const { return !m_staying.empty(); }

    /// A line whose item now puts it in `table` leaves its row in the other table. True when that row stays, and the
    /// line is not to be added.
    bool KeepsOutMovedLine(const LineTable& table, const std::string& lineId);

    /// Whether a new line is the copy of a line whose row stays. Each such row keeps one line out. A copy that is kept
    /// out loses any slip that it has been given, unless that is on an invoice.
    bool KeepsOutCopy(const LineTable& table, const Charge& charge, const std::string& lineId);

    /// Logs what became of the rows whose lines left the bill, once the bill is whole.
    void Report() const;

    /// Logs, under the name of the procedure, the lines that were kept out as copies.
    void ReportCopies(std::string_view procedure) const;

private:
    /// The rows of the bill whose lines are no longer on it; nothing when that cannot be told.
    std::vector<BillRow> Gather();
    /// Whether the row, as the host holds it, is to stay although its line has left; one that stays is kept, with why.
    bool Keeps(BillRow& row, const Recordset& held, const Departure& departure);
    bool Leave(BillRow row, const Departure& departure);
    [[nodiscard]] std::string CopyNote(std::string_view procedure, const BillRow& row) const;

    const FetchJob& m_job;
    HeldBill m_bill;
    std::unordered_multimap<std::string, BillRow> m_onBill;
    std::vector<BillRow> m_staying;
    std::vector<std::string> m_notes;
};

}  // namespace plqb
