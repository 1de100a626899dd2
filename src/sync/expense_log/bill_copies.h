#pragma once

// A fetch of the expense log holds a bill's lines as well as the fetch of the vendor bill does: as slips, or on the
// qbXML way as rows of ExpenseLog. It must leave out the same copies, or the money of a replaced line is held twice.

#include <optional>

#include "sync/common/bill_rows.h"
#include "sync/expense_log/expense_log.h"

namespace plqb::expense_log {

/// The lines of one transaction that took the place of lines whose vendor-bill rows stay: the staying row holds their
/// money. Only a bill that the host holds as a vendor bill can have them. What this fetch holds of a line that has left
/// the bill, and that may go, goes: its slips at once, its row on the qbXML way when a copy takes its place.
class BillCopies {
public:
    /// The transaction must outlive this.
    BillCopies(const FetchJob& job, const Element& transaction, ExpenseKind kind, BillHolding holding);

    /// Whether the line is a copy that the fetch of the vendor bill keeps out. A line that has a row is no copy.
    bool IsKeptOut(const Element& line);

    /// Logs what was removed, and the lines that were kept out.
    void Report() const;

private:
    [[nodiscard]] bool HasRow(const LineTable& table, const std::string& lineId) const;

    const FetchJob& m_job;
    std::optional<RowsOfGoneLines> m_gone;
};

}  // namespace plqb::expense_log
