#include "sync/common/send_loop.h"

#include <fmt/core.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/scope_exit.h"
#include "platform/text.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/requests.h"
#include "services/state.h"
#include "ui/messages.h"

namespace plqb {
namespace {

using RowSender = std::function<void(SendRun&, const Recordset&)>;

constexpr int kDeepest = 10;  // deeper than any list of QuickBooks

/// A row's key, or its parent's, as the rows' family compares them: without regard to case, as the database compares
/// keys, and with the row's table in front, as keys of the tables of a union may coincide. Empty when there is none.
std::string FamilyKeyOf(const Recordset& row, const SendLoop& loop, std::string_view column) {
    std::string key = row.Text(column);
    if (key.empty()) return key;
    return ToUpper(loop.tableColumn.empty() ? key : row.Text(loop.tableColumn) + '|' + key);
}

/// For each row, the position of its parent among the rows; none where its parent is not among them. A ring of
/// parents is cut at its first row, which so keeps its place as a row without a parent among the rows does.
std::vector<std::optional<std::size_t>> ParentPositions(Recordset& rows, const SendLoop& loop) {
    std::unordered_map<std::string, std::size_t> positions;  // of the first row of each key
    std::vector<std::string> parents;
    for (const Recordset& row : rows) {
        positions.try_emplace(FamilyKeyOf(row, loop, loop.keyColumn.Text()), parents.size());
        parents.push_back(FamilyKeyOf(row, loop, loop.parentColumn));
    }
    positions.erase("");

    std::vector<std::optional<std::size_t>> parentOf;
    for (const std::string& parent : parents) {
        const auto found = positions.find(parent);
        parentOf.push_back(found == positions.end() ? std::nullopt : std::optional(found->second));
    }

    enum Walk : char { NotYet, OnThisWalk, Done };
    std::vector<Walk> walked(parentOf.size(), NotYet);
    for (std::size_t start = 0; start < parentOf.size(); ++start) {
        std::vector<std::size_t> walk;
        std::optional<std::size_t> row = start;
        for (; row && walked[*row] == NotYet; row = parentOf[*row]) {
            walked[*row] = OnThisWalk;
            walk.push_back(*row);
        }
        if (row && walked[*row] == OnThisWalk) {
            const auto ring = std::ranges::find(walk, *row);
            parentOf[*std::min_element(ring, walk.end())] = std::nullopt;
        }
        for (const std::size_t each : walk) walked[each] = Done;
    }
    return parentOf;
}

/// For each row, the round of the loop that sends it. A row goes in its parent's round when its parent is among the
/// rows, or in the next one when the parent comes after it; any other row goes in the first. So parents are sent before
/// their children, and a row keeps its place unless its parent comes after it.
std::vector<int> RoundsOf(Recordset& rows, const SendLoop& loop) {
    if (loop.parentColumn.empty()) return std::vector<int>(static_cast<std::size_t>(rows.RecordCount()));

    const std::vector<std::optional<std::size_t>> parentOf = ParentPositions(rows, loop);
    std::vector<int> rounds;
    for (std::size_t position = 0; position < parentOf.size(); ++position) {
        int& round = rounds.emplace_back();
        std::size_t child = position;
        for (int depth = 0; depth < kDeepest && parentOf[child]; ++depth) {
            if (*parentOf[child] > child) ++round;
            child = *parentOf[child];
        }
    }
    return rounds;
}

class Sender {
public:
    Sender(const SendJob& job, const SendLoop& loop, const RowSender& sendRow)
        : m_job(job), m_loop(loop), m_sendRow(sendRow), m_run(job) {
        if (m_loop.parentCheck) {
            m_run.SetParentCheck([this](const Recordset& row) { return ParentIsReadyFor(row); },
                                 [this](const Recordset& row) { return m_breakers.contains(KeyOf(row)); });
        }
    }

    SyncStatus Run() {
        const ScopeExit cleanUp(CleanUpObjects);
        try {
            Call(m_loop.beforeQuery);
            if (!m_run.HasEnded()) SendRows();
        } catch (const Error& error) {
            m_run.Abort();
            m_loop.report(error);
            if (!m_loop.logLead.empty()) LogError(fmt::format("{}{}", m_loop.logLead, m_loggedAs), error);
        }
        return m_run.Status();
    }

private:
    void Call(const std::function<void(SendRun&)>& hook) {
        if (hook) hook(m_run);
    }

    void SendRows() {
        // A table whose query names nothing to send, as the vendor bills' may when PassedID names none, has no rows.
        if (m_job.query.IsEmpty()) return;
        Recordset rows = m_job.db.Open(m_job.query);
        if (rows.Eof()) return;
        if (m_loop.prepare && !m_loop.prepare()) return m_run.Abort();

        Progress progress(m_loop.progress, rows.RecordCount());
        Call(m_loop.beforeRows);

        const std::vector<int> rounds = RoundsOf(rows, m_loop);
        for (int round = 0, last = std::ranges::max(rounds); round <= last; ++round) {
            rows.MoveFirst();
            for (std::size_t position = 0; !rows.Eof() && !m_run.HasEnded(); MoveOn(rows), ++position) {
                if (rounds[position] == round) Visit(rows, progress);
            }
        }
        Call(m_loop.afterRows);
    }

    void Visit(const Recordset& row, Progress& progress) {
        m_loggedAs = LoggedAs(row);
        if (!m_loop.takesStep || m_loop.takesStep(row)) progress.Advance(ItemOf(row));
        if (IsFirstSight(row)) SendRow(row);
        if (m_loop.cancellable) HearStopRequest();
    }

    std::string LoggedAs(const Recordset& row) const {
        return m_loop.loggedAs ? m_loop.loggedAs(row) : row.Text(m_loop.keyColumn.Text());
    }

    std::string ItemOf(const Recordset& row) const {
        return m_loop.item ? m_loop.item(row) : row.Text(m_loop.keyColumn.Text());
    }

    /// Notes the row as sent, so that the loop, coming to it, does not send it again.
    bool IsFirstSight(const Recordset& row) {
        const std::string table = m_loop.tableColumn.empty() ? "" : row.Text(m_loop.tableColumn);
        return m_seen.insert(table + row.Text(m_loop.keyColumn.Text())).second;
    }

    /// The row's key, and its parent's, as `FamilyKeyOf` gives them.
    std::string KeyOf(const Recordset& row) const { return FamilyKeyOf(row, m_loop, m_loop.keyColumn.Text()); }
    std::string ParentKeyOf(const Recordset& row) const { return FamilyKeyOf(row, m_loop, m_loop.parentColumn); }

    /// A parent, as far as its children are concerned.
    struct Parent {
        bool ready = false;
        std::string item;  ///< what the progress window calls it
    };

    /// `SendRun::ParentIsReady`: a child whose parent has no record is reported, once for each time it would go.
    bool ParentIsReadyFor(const Recordset& child) {
        const std::string loggedAs = m_loggedAs;
        const std::optional<SendRun::RowNames> refusedRow = m_run.RefusedRow();
        const bool ready = ParentIsReady(child, 0) == Readiness::Ready;
        m_loggedAs = loggedAs;  // a parent may have gone first
        m_run.SetRefusedRow(refusedRow);
        if (!ready && !m_run.HasEnded()) ReportWaiting(child);
        return ready;
    }

    enum class Readiness {
        Ready,
        NotReady,
        AfterRing,  ///< not yet: the row waits for one further up, at which its parents come round to a row of its own
    };

    /// Whether the row may go as far as its parent is concerned; the parent may first be sent for it. Each row whose
    /// parent is being made ready is on `m_walk`: the first of them that a parent comes round to breaks the ring, as
    /// QuickBooks has no record of any of them, and goes at the top level. So the row that the send comes to first
    /// breaks a ring that it is one of; a ring further up breaks at the row of it that the child's parents meet first.
    Readiness ParentIsReady(const Recordset& child, int depth) {
        const std::string key = KeyOf(child);
        if (m_breakers.contains(key)) return Readiness::Ready;
        const std::string parentKey = ParentKeyOf(child);
        if (parentKey.empty()) return Readiness::Ready;
        if (parentKey == key || m_walk.contains(parentKey)) {
            m_breakers.insert(parentKey);
            return parentKey == key ? Readiness::Ready : Readiness::AfterRing;
        }
        if (const auto known = m_parents.find(parentKey); known != m_parents.end()) {
            return known->second.ready ? Readiness::Ready : Readiness::NotReady;
        }

        m_parents[parentKey].item = child.Text(m_loop.parentColumn);
        m_walk.insert(key);
        const Readiness readiness =
            depth < kDeepest ? MakeReady({child.Text(m_loop.parentColumn), parentKey}, depth) : Readiness::NotReady;
        m_walk.erase(key);
        if (readiness == Readiness::AfterRing) {
            m_parents.erase(parentKey);  // it may yet be made ready, once the ring is broken
            return m_breakers.contains(key) ? Readiness::Ready : Readiness::AfterRing;
        }
        m_parents[parentKey].ready = readiness == Readiness::Ready;
        return readiness;
    }

    /// A parent's key as its row holds it, and as `FamilyKeyOf` gives it.
    struct ParentKey {
        std::string held;
        std::string family;
    };

    /// Sends the parent first when QuickBooks has no record of it, its link being lost or empty. A parent among the
    /// rows is then not sent again when the loop comes to it.
    Readiness MakeReady(const ParentKey& parentKey, int depth) {
        const std::optional<Recordset> parent = RowOf(parentKey);
        if (!parent) return Readiness::Ready;  // a key that names no row names no parent
        m_parents[parentKey.family].item = ItemOf(*parent);

        const std::string link = parent->Text("QBLinkID");
        if (HasRecord(parentKey.family, link)) return Readiness::Ready;
        const std::optional<bool> answer = m_run.AnswerFor(link);
        const Reading reading =
            answer ? Reading{*answer ? Reading::Found : Reading::UnknownId} : m_loop.parentCheck->check(m_run, *parent);
        if (reading.status == Reading::Failed) return Readiness::NotReady;  // shown, and asked about
        if (!reading.IsAbsent()) return Readiness::Ready;

        if (!IsBlank(link)) m_run.NoteLost(link);
        if (const Readiness readiness = ParentIsReady(*parent, depth + 1); readiness != Readiness::Ready) {
            return readiness;
        }
        if (!HasTriedToAdd(parentKey.family)) {
            IsFirstSight(*parent);
            SendRow(*parent);
        }
        if (m_run.HasEnded()) return Readiness::NotReady;

        const std::optional<Recordset> sent = RowOf(parentKey);
        const std::string newLink = sent ? sent->Text("QBLinkID") : "";
        return !IsBlank(newLink) && !m_run.HasLost(newLink) ? Readiness::Ready : Readiness::NotReady;
    }

    /// Whether the link names a record: QuickBooks said so in this run, or this run wrote it after an add.
    bool HasRecord(const std::string& familyKey, const std::string& link) const {
        if (IsBlank(link) || m_run.HasLost(link)) return false;
        if (m_run.AnswerFor(link).value_or(false)) return true;
        const auto sent = m_sent.find(familyKey);
        return sent != m_sent.end() && sent->second.link != link;
    }

    bool HasTriedToAdd(const std::string& familyKey) const {
        const auto sent = m_sent.find(familyKey);
        return sent != m_sent.end() && sent->second.triedToAdd;
    }

    /// The row of the table with that key, whatever the run's filters say; the table is not read whole for one row.
    std::optional<Recordset> RowOf(const ParentKey& key) {
        const ParentCheck& check = *m_loop.parentCheck;
        Recordset rows = m_job.db.Open("SELECT * FROM (" + check.everyRow() + ") Family WHERE " + m_loop.keyColumn +
                                       Sql{" = ?", key.held});
        // Keys of the tables of a union may coincide.
        while (!rows.Eof() && KeyOf(rows) != key.family) rows.MoveNext();
        if (rows.Eof()) return std::nullopt;
        return rows;
    }

    /// A child that stays out of QuickBooks, rather than go in at the top level or be refused there on every run.
    void ReportWaiting(const Recordset& child) {
        const std::string parent = ParentKeyOf(child);
        const Error error(
            status::kInvalidReference,
            fmt::format("'{}' was not sent: its parent '{}' has no record in QuickBooks, and could not be "
                        "given one.",
                        ItemOf(child), m_parents[parent].item));
        m_loop.report(error);
        if (!m_loop.logLead.empty()) LogError(fmt::format("{}{}", m_loop.logLead, LoggedAs(child)), error);
        m_run.Note(SyncStatus::Failed);
    }

    void MoveOn(Recordset& rows) {
        if (!m_loop.afterGroup || m_run.HasEnded()) return rows.MoveNext();

        const Value group = rows[m_loop.groupColumn];
        rows.MoveNext();
        if (rows.Eof() || rows[m_loop.groupColumn] != group) m_loop.afterGroup(m_run);
    }

    void SendRow(const Recordset& row) {
        m_loggedAs = LoggedAs(row);  // a parent may go first
        if (m_loop.namesRefusals) {
            m_run.SetRefusedRow(SendRun::RowNames{ItemOf(row), fmt::format("{}{}", m_loop.logLead, m_loggedAs)});
        }
        const std::string link = m_loop.parentCheck ? row.Text("QBLinkID") : "";
        try {
            m_sendRow(m_run, row);
        } catch (const Error& error) {
            if (!m_loop.passesOverInvalid || error.Number() != errors::kRequestNotValid) throw;
            m_loop.report(error);
            m_run.Note(SyncStatus::DoneWithRefusals);
        }
        if (m_loop.parentCheck) {
            // The row's own send adds it when QuickBooks has no record of its link, and says so when it asks.
            const bool triedToAdd = IsBlank(link) || m_run.HasLost(link) || m_run.AnswerFor(link) == false;
            m_sent.insert_or_assign(KeyOf(row), SentRow{link, triedToAdd});
        }
    }

    void HearStopRequest() {
        if (m_run.Status() == SyncStatus::Stopped) g_blnCancel = true;
        if (HonourStopRequest()) m_run.Note(SyncStatus::Stopped);
    }

    const SendJob& m_job;
    const SendLoop& m_loop;
    const RowSender& m_sendRow;
    SendRun m_run;
    std::string m_loggedAs;
    std::unordered_set<std::string> m_seen;

    // With a parent check, by keys as `FamilyKeyOf` gives them:
    struct SentRow {
        std::string link;  ///< that it held when it was sent
        bool triedToAdd;   ///< so that trying again would meet the same answer
    };
    std::unordered_map<std::string, SentRow> m_sent;    // of the rows and parents sent
    std::unordered_map<std::string, Parent> m_parents;  // of the parents that children have asked about
    std::unordered_set<std::string> m_walk;             // of the rows whose parents are being made ready
    std::unordered_set<std::string> m_breakers;         // of the rows that break a ring, at the top level
};

}  // namespace

void SendRun::Note(SyncStatus status) {
    m_status = std::max(m_status, status);
}

void SendRun::Abort() {
    Note(SyncStatus::Failed);
    m_aborted = true;
}

bool SendRun::AskToContinue(std::string_view text) {
    return Ask(fmt::format("{}\r\n\r\nDo you want to continue?", text), box::kQuestion, "Error");
}

bool SendRun::AskToTransferRest() {
    return Ask("Do you want to transfer rest of the records?", 0, {});
}

bool SendRun::Ask(std::string_view question, unsigned style, std::string_view title) {
    const bool goOn = AskYesNo(question, style, title);
    if (!goOn) Note(SyncStatus::Stopped);
    return goOn;
}

std::optional<MessageSet> SendRun::Build(const ErrorReport& report, const std::function<MessageSet()>& build) {
    try {
        return build();
    } catch (const Error& error) {
        report(error);
        Abort();
        return std::nullopt;
    }
}

Response SendRun::Send_QBXML(const MessageSet& document) {
    Response response = MoveTOQB_UsingQBXML(document);
    if (response.statusCode == status::kNoAnswer || response.statusCode == status::kCannotModify) {
        Note(SyncStatus::Failed);
    }
    return response;
}

std::optional<bool> SendRun::AnswerFor(const std::string& link) const {
    const auto answer = m_answers.find(link);
    if (answer == m_answers.end()) return std::nullopt;
    return answer->second;
}

SyncStatus RunSend(const SendJob& job, const SendLoop& loop, const RowSender& sendRow) {
    return Sender(job, loop, sendRow).Run();
}

}  // namespace plqb
