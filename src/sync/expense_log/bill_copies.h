#pragma once

// A fetch of the expense log holds a bill's lines as well as the fetch of the vendor bill does: as slips, or on the
// qbXML way as rows of ExpenseLog. It must leave out the same copies, or the money of a replaced line is held twice.

#include <optional>

#include "sync/common/bill_rows.h"
#include "sync/common/sent_lines.h"
#include "sync/expense_log/expense_log.h"

namespace plqb::expense_log {

/// The lines of one transaction that took the place of lines whose vendor-bill rows stay, or of lines that sent slips
/// went out as: the staying row or slip holds their money. Only a bill can have them, and only one that the host holds
/// as a vendor bill has rows. What this fetch holds of a line that has left the bill, and that may go, goes: its slips,
/// and on the qbXML way its row of ExpenseLog.
class BillCopies {
public:
    /// The transaction must outlive this.
    BillCopies(const FetchJob& job, const Element& transaction, ExpenseKind kind, BillHolding holding);

    /// Whether the line is a copy that the fetch of the vendor bill keeps out, or of a line that a sent slip went out
    /// as. A line that has a row is no copy.
    bool IsKeptOut(const Element& line);

    /// A line of the bill that a sent slip went out as.
    void NoteSentLine(const Element& line);

    /// Writes down what the lines noted charge, where it can, and logs what was removed and the lines that were kept
    /// out.
    void Report();

    /// On the qbXML way this fetch made, or met, the row of a line of the bill: what the line charges is written down
    /// when the bill is finished, so that a later fetch tells the host's change of the row, and the line's copy.
    void NoteCharge(const Element& line);

    /// This fetch made a slip or a row of the line, which is written down where nothing else tells it later: where the
    /// host does not hold the bill yet, or holds no row of the line, and of the rows of the qbXML way, where it may be
    /// the host's own bill.
    void RecordMadeLine(const std::string& lineId);

private:
    /// `held` is the host's vendor bill of the transaction, where it has one.
    BillCopies(const FetchJob& job, const Element& transaction, ExpenseKind kind, BillHolding holding,
               const std::optional<Recordset>& held);
    [[nodiscard]] bool HasRow(const LineTable& table, const std::string& lineId) const;
    bool IsCopyOfGoneRow(const Element& line);

    const FetchJob& m_job;
    std::string m_billId;               ///< the TxnID of a bill, whose lines of new rows or slips are written down
    bool m_isHeldWithRows;              ///< the host holds the bill, whose rows the fetch of vendor bills writes
    LineCharges m_charges;              ///< of a bill
    FetchedLinesOfBill m_fetchedLines;  ///< of the bill with `m_billId`
    std::optional<RowsOfGoneLines> m_gone;
    std::optional<SentLinesOfBill> m_sentLines;  ///< of a bill
};

}  // namespace plqb::expense_log
