#pragma once

// The lines that a bill in QuickBooks went out with from the host's slips, and what the lines of a bill that the host
// holds rows of charged. A sent slip holds only its line's id, and a row what the host made of its line, so when
// QuickBooks deletes the line and adds a copy in its place, only what was written down of the bill says that the copy
// was the slip's, or the row's.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/database.h"
#include "platform/qbxml/response.h"

namespace plqb {

/// A line as a slip went out as it: its id, the item and job that it charged, and what it charged.
struct SentLine {
    std::string lineId;
    std::string itemListId;
    std::string jobListId;
    /// The line's Quantity and Amount as it went out, or as a fetch last met it. Earlier versions wrote down neither.
    std::string quantity;
    std::string amount;
    /// The line's Cost as a fetch last met it, where the line has one; a row's cost is told by it. Nothing of a sent
    /// line, and earlier versions wrote down none.
    std::string cost;

    bool operator==(const SentLine&) const = default;
};

/// Writes down the lines of a bill that was just added from slips, by the bill's TxnID. A write that fails is logged
/// under the procedure's name, and raises nothing.
void RecordSentLines(Connection& db, std::string_view txnId, const std::vector<SentLine>& lines,
                     std::string_view procedure);

/// A line as it charges now, to be written down among the lines of its bill that the host holds rows of. An expense
/// line's account stands for the item; its Cost is written down after its Amount.
SentLine ChargeRecordOf(const Element& line);

/// The lines of the bill with that TxnID that the host holds rows of, each with what it charged when a fetch of vendor
/// bills last met it, as written down; nothing for a bill that none was written down of.
std::vector<SentLine> ReadChargedLines(Connection& db, std::string_view txnId);

/// Writes them down in place of what was. A write that fails raises, and costs the bill as any of its rows would.
void RecordChargedLines(Connection& db, std::string_view txnId, const std::vector<SentLine>& lines);

/// Whether the line charges what was written down of another line, for the same item or account and the same job.
bool ChargesAsRecordedLine(const Element& line, const SentLine& recorded);

/// The sent slips of one bill whose lines QuickBooks no longer has on it. Each such slip holds its line's money and
/// stays, because the host sent it; so one line that takes its place and charges what the slip does, or what the line
/// did, for the same item and job, is kept out, on both fetches alike. A slip that the host changed since charges
/// otherwise than its line, which its copy is still told by.
class SentLinesOfBill {
public:
    /// `vendorBillId` is the host's vendor bill of the bill, where it has one; `billName` is what the log calls it.
    SentLinesOfBill(Connection& db, const Element& bill, std::string vendorBillId, std::string_view procedure,
                    std::string billName);

    /// A line that a sent slip went out as, which the record of the bill lacks (sent by an earlier version, or before
    /// its id could be read back), or whose charge the record holds otherwise, is written down when the bill is
    /// finished, so that a later copy of it is known.
    void Note(const Element& line);

    /// Whether the item line, of which the host holds nothing, is kept out as the copy of a sent slip's line.
    bool KeepsOut(const Element& line);

    /// Writes down the lines noted, and logs the lines that were kept out.
    void Finish();

private:
    struct Gone {
        SentLine line;
        std::string slipId;
        Value quantity;  ///< of the slip
        Value rate;
        std::string replacedBy;
    };

    std::vector<SentLine>& Recorded();
    [[nodiscard]] bool IsHeldInHost(const std::string& lineId) const;

    Connection& m_db;
    const Element& m_bill;
    std::string m_vendorBillId;
    std::string_view m_procedure;
    std::string m_billName;
    std::optional<std::vector<SentLine>> m_recorded;  ///< once read
    bool m_isNoted = false;
    std::optional<std::vector<Gone>> m_gone;  ///< once found
};

}  // namespace plqb
