#pragma once

// The one importer of bills, which both ways feed. What really differs between them is in `ImportWay`.

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "platform/currency.h"
#include "sync/common/bill_rows.h"
#include "sync/common/bills.h"
#include "sync/common/job.h"
#include "sync/common/sent_lines.h"

namespace plqb::vendor_bills {

struct ImportWay {
    /// A bill without TxnDate or DueDate is dated when it was created: with the time of day, or the day alone.
    bool keepsTimeOfCreation;

    /// Whether a RefNumber of nothing but blanks counts as none, and the bill gets a generated number.
    bool blankNumberIsNone;

    /// What an item line without Quantity or Cost is taken to count and cost.
    LineDefaults lineDefaults;

    /// A line that the host already holds joins the bill: every row with its TxnLineID, or the one row found.
    bool relinksEveryRow;

    /// Whether the row number of a failed line in the log counts the item groups among the item lines.
    bool countsItemGroups;

    /// Whether a fetch of the expense log makes rows of a bill's lines, which it does not join to the host's vendor
    /// bill of it: such a row of a line that has left the bill is found by what that fetch wrote down.
    bool expenseLogMakesRows;
};

extern const ImportWay kSdkWay;
extern const ImportWay kQbxmlWay;

/// The bill query with its filters; a query by TxnID carries the id alone.
RequestElement AppendBillQuery(MessageSet& set, const QueryFilters& filters);

/// What the lines of one bill share.
struct HostBill {
    const Element& bill;  ///< its TimeModified is what the most-recent option compares a line with
    std::string vendorBillId;
    std::string vendorId;
    std::string number;
    DateTime date;
    /// The bill's date as the host held it before this fetch; nothing for a bill new to the host.
    std::optional<DateTime> heldDate;
    /// Whether a fetch added the bill to the host, rather than the host's user entering it.
    bool isFetched = true;
    /// Whether this fetch adds it.
    bool isNew = false;
};

/// What the lines tell their bill.
struct LinesOutcome {
    bool isAnySaved = false;
    bool isAnyInHost = false;  ///< a line was found already in the host, whatever became of it
};

/// The save of an item line failed. It costs the bill, not the run.
struct LineFailure {
    Error error;
    int rowNumber;
};

/// Writes the lines of one bill on the bill's connection, inside its transaction.
class LineImport {
public:
    LineImport(const FetchJob& job, const ImportWay& way, const HostBill& bill);
    LineImport(const LineImport&) = delete;
    LineImport& operator=(const LineImport&) = delete;
    ~LineImport();

    /// For a bill that comes again, before its lines: the rows of the bill whose lines QuickBooks no longer has on it
    /// go, with the slips of those lines, where a fetch made them all and nothing keeps them; a line that replaced one
    /// that stays is then not added beside it. So do the rows that a fetch of the expense log made of such lines, where
    /// it makes rows.
    void RemoveRowsOfGoneLines();

    /// For a bill that this fetch adds, before its lines, or one whose rows a fetch of the expense log makes: what that
    /// fetch made of lines that have left the bill since goes where it may; a line that replaced one whose row stays is
    /// then not added beside it.
    void RemoveFetchedOfGoneLines();

    /// Logs what became of the rows whose lines left the bill, and of the lines of sent slips, once the bill is whole.
    void ReportRowsOfGoneLines();

    /// Throws `LineFailure` at the first item line that cannot be saved.
    void ImportItemLines(LinesOutcome& outcome);

    /// Any failure raises as it is.
    void ImportExpenseLines(LinesOutcome& outcome);

private:
    /// A slip sent on the qbXML way holds its line in ExpenseLog too, under the same key, and its row there follows it.
    void AdoptHeldSlip(const Element& line);
    void RecordLine(const std::string& lineId);
    /// A line that the host holds already joins this bill: every row with its TxnLineID, or the one row found, which
    /// is opened again.
    void JoinBill(std::optional<Recordset>& row, const LineTable& table, const std::string& lineId);
    void ImportItemLine(const Element& line, int rowNumber, LinesOutcome& outcome);
    void ImportExpenseLine(const Element& line, LinesOutcome& outcome);

    const FetchJob& m_job;
    const ImportWay& m_way;
    const HostBill& m_bill;
    HeldRows m_heldSlips, m_heldTimeEntries, m_heldExpenses;
    LineCharges m_charges;
    std::unique_ptr<RowsOfGoneLines> m_gone;
    SentLinesOfBill m_sentLines;
    FetchedLinesOfBill m_fetchedLines;
};

/// Whether the import of the line gets as far as its customer: its item is placed, and the run's options do not keep
/// the host's row of it.
bool ReachesCustomer(const FetchJob& job, const Element& bill, const Element& line);

}  // namespace plqb::vendor_bills
