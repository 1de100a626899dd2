#pragma once

// The loop of every send: the progress window, Cancel, the questions, the error handler and the outcome. An entity
// supplies its texts and what happens to one row.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/qbxml/request.h"
#include "services/errors.h"
#include "sync/common/job.h"

namespace plqb {

/// A send under way, as the work on one row sees it. The outcome only ever gets worse.
class SendRun {
public:
    explicit SendRun(const SendJob& job) : db(job.db), options(job.options) {}

    Connection& db;
    const RunOptions options;

    /// Notes something that decides the outcome; the run goes on.
    void Note(SyncStatus status);

    /// Ends the run after this row, as failed.
    void Abort();

    /// Shows the text with "Do you want to continue?" below it. No ends the run after this row. True for Yes.
    bool AskToContinue(std::string_view text);

    /// "Do you want to transfer rest of the records?", likewise.
    bool AskToTransferRest();

    /// Either of those with a text of the caller's own.
    bool Ask(std::string_view question, unsigned style, std::string_view title);

    /// The request that `build` makes. When it fails, that is reported and the run ends.
    std::optional<MessageSet> Build(const ErrorReport& report, const std::function<MessageSet()>& build);

    /// `MoveTOQB_UsingQBXML`, and the run fails when it is not known what became of the request.
    Response Send_QBXML(const MessageSet& document);

    [[nodiscard]] SyncStatus Status() const { return m_status; }
    [[nodiscard]] bool HasEnded() const { return m_aborted || m_status == SyncStatus::Stopped; }

    /// A link that QuickBooks has said names no record, so that the row holding it is added again without asking twice.
    void NoteLost(std::string link) { m_lostLinks.insert(std::move(link)); }
    [[nodiscard]] bool HasLost(const std::string& link) const { return m_lostLinks.contains(link); }

    /// What QuickBooks answered when it was last asked for the record of a link in this run: whether it has one.
    void NoteAnswer(std::string link, bool found) { m_answers.insert_or_assign(std::move(link), found); }
    [[nodiscard]] std::optional<bool> AnswerFor(const std::string& link) const;

    /// Call before a request that carries the row's parent. With the loop's parent check, a parent that QuickBooks has
    /// no record of is sent first; false when it still has none, which has been reported: the request must not go.
    /// Without one, true.
    bool ParentIsReady(const Recordset& row) const { return !m_parentIsReady || m_parentIsReady(row); }

    /// Whether the row's request goes at the top level of its list although the row names a parent: the row breaks a
    /// ring of parents of which QuickBooks has no record, a row that is its own parent being a ring of one. Known once
    /// `ParentIsReady` has said yes for the row; such a request must name no parent.
    [[nodiscard]] bool BreaksRing(const Recordset& row) const { return m_breaksRing && m_breaksRing(row); }

    /// For the send loop, which checks the parents.
    void SetParentCheck(std::function<bool(const Recordset& row)> parentIsReady,
                        std::function<bool(const Recordset& row)> breaksRing) {
        m_parentIsReady = std::move(parentIsReady);
        m_breaksRing = std::move(breaksRing);
    }

    /// How a refusal's box and log line name the row in work, where the loop names them (`SendLoop::namesRefusals`).
    struct RowNames {
        std::string item;     ///< as the progress window calls it
        std::string logLead;  ///< the loop's log lead with the row's key
    };
    [[nodiscard]] const std::optional<RowNames>& RefusedRow() const { return m_refusedRow; }
    void SetRefusedRow(std::optional<RowNames> names) { m_refusedRow = std::move(names); }

private:
    SyncStatus m_status = SyncStatus::Done;
    std::function<bool(const Recordset& row)> m_parentIsReady;
    std::function<bool(const Recordset& row)> m_breaksRing;
    std::optional<RowNames> m_refusedRow;
    bool m_aborted = false;
    std::unordered_set<std::string> m_lostLinks;
    std::unordered_map<std::string, bool> m_answers;
};

/// Makes sure that a parent has a record in QuickBooks before a request that carries it goes: under a lost or empty
/// link QuickBooks would refuse the child, or take it at the top level of its list, on every run. A parent that
/// QuickBooks has no record of is sent first, whether or not it is among the rows; one that is not is found among all
/// of the table's rows, as a fetch imports a missing parent. Where the parents of such rows come round to one of them,
/// a ring that QuickBooks cannot hold, that row goes at the top level (`SendRun::BreaksRing`) and the others of the
/// ring under it. A child whose parent still has no record does not go, and the run fails with a box and a log line
/// that name them both. The row's send asks for this with `SendRun::ParentIsReady`, so that a row whose request
/// carries no parent, or that sends none, needs nothing of its parent. The row's link is in its `QBLinkID`.
struct ParentCheck {
    using Check = std::function<Reading(SendRun&, const Recordset& parent)>;

    /// `check` asks QuickBooks for the record that a parent row links to, as the parent's own send would. The job
    /// gives all of the table's rows, among which a parent is found by the loop's key column.
    ParentCheck(const SendJob& job, Check asks) : everyRow(job.everyRow), check(std::move(asks)) {}

    std::function<Sql()> everyRow;
    Check check;
};

struct SendLoop {
    /// How an error, which ends the run, is shown. If there is a `logLead`, it is then logged with the row's key.
    ErrorReport report;
    std::string_view logLead;

    /// What the log calls the row instead of its key.
    std::function<std::string(const Recordset& row)> loggedAs;

    std::string_view progress;  ///< "Sending Clients to QuickBooks..."

    /// A key is sent once, however often the query's joins repeat it. A parent check finds a parent's row by it.
    SqlName keyColumn = "";

    /// For a union of tables, whose keys may coincide: says which one the row is from.
    std::string_view tableColumn;

    /// Holds the key of the row's parent, in the row's own table. A parent that is among the rows is sent before its
    /// children; the other rows keep their order. A ring of parents among the rows is cut at its first row, which keeps
    /// its place as a row without a parent among them does.
    std::string_view parentColumn;

    /// For a list whose records QuickBooks files under their parent's.
    std::optional<ParentCheck> parentCheck;

    /// What the progress window calls the row; by default its key.
    std::function<std::string(const Recordset& row)> item;

    /// Whether the row takes a step of the progress window; by default every row does.
    std::function<bool(const Recordset& row)> takesStep;

    /// Whether a row whose request the SDK finds invalid is reported and passed over, rather than ending the run.
    bool passesOverInvalid = false;

    /// Whether the boxes of QuickBooks' refusals (`sync/common/refusals.h`) name the row, and a line under `logLead`
    /// logs each: for lists whose refused row a user could not otherwise tell, as QuickBooks' message may name only
    /// the id of a record that it lacks.
    bool namesRefusals = false;

    /// When false, Cancel is not heard, and No ends the run without "Operation cancelled!".
    bool cancellable = true;

    /// Runs first of all, before the query is opened.
    std::function<void(SendRun&)> beforeQuery;

    /// Runs when there are rows, before the progress window shows. False, which it has explained, ends the run.
    std::function<bool()> prepare;

    /// Runs when there are rows, before the first.
    std::function<void(SendRun&)> beforeRows;

    /// Runs after the last row or a stop, but not after an error.
    std::function<void(SendRun&)> afterRows;

    /// For a record made of several rows: runs after each last one of consecutive rows that agree in `groupColumn`.
    std::string_view groupColumn;
    std::function<void(SendRun&)> afterGroup;
};

SyncStatus RunSend(const SendJob& job, const SendLoop& loop,
                   const std::function<void(SendRun& run, const Recordset& row)>& sendRow);

}  // namespace plqb
