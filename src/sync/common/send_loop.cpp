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

constexpr int kDeepest = 10;  // deeper than any list of QuickBooks; also ends a ring of parents

/// A row's key, or its parent's, as the rows' family compares them: without regard to case, as the database compares
/// keys, and with the row's table in front, as keys of the tables of a union may coincide. Empty when there is none.
std::string FamilyKeyOf(const Recordset& row, const SendLoop& loop, std::string_view column) {
    std::string key = row.Text(column);
    if (key.empty()) return key;
    return ToUpper(loop.tableColumn.empty() ? key : row.Text(loop.tableColumn) + '|' + key);
}

/// For each row, the round of the loop that sends it. A row goes in its parent's round when its parent is among the
/// rows, or in the next one when the parent comes after it; any other row goes in the first. So parents are sent before
/// their children, and a row keeps its place unless its parent comes after it.
std::vector<int> RoundsOf(Recordset& rows, const SendLoop& loop) {
    if (loop.parentColumn.empty()) return std::vector<int>(static_cast<std::size_t>(rows.RecordCount()));

    std::unordered_map<std::string, std::size_t> positions;  // of the first row of each key
    std::vector<std::string> parents;
    for (const Recordset& row : rows) {
        positions.try_emplace(FamilyKeyOf(row, loop, loop.keyColumn), parents.size());
        parents.push_back(FamilyKeyOf(row, loop, loop.parentColumn));
    }
    positions.erase("");

    std::vector<int> rounds;
    for (std::size_t position = 0; position < parents.size(); ++position) {
        int& round = rounds.emplace_back();
        std::size_t child = position;
        for (int depth = 0; depth < kDeepest; ++depth) {
            const auto parent = positions.find(parents[child]);
            if (parent == positions.end()) break;
            if (parent->second > child) ++round;
            child = parent->second;
        }
    }
    return rounds;
}

class Sender {
public:
    Sender(const SendJob& job, const SendLoop& loop, const RowSender& sendRow)
        : m_job(job), m_loop(loop), m_sendRow(sendRow), m_run(job) {}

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
        if (m_loop.checkParent) {
            for (const Recordset& row : rows) m_keys.insert(FamilyKeyOf(row, m_loop, m_loop.keyColumn));
        }
        for (int round = 0, last = std::ranges::max(rounds); round <= last; ++round) {
            rows.MoveFirst();
            for (std::size_t position = 0; !rows.Eof() && !m_run.HasEnded(); MoveOn(rows), ++position) {
                if (rounds[position] == round) Visit(rows, progress);
            }
        }
        Call(m_loop.afterRows);
    }

    void Visit(const Recordset& row, Progress& progress) {
        const std::string key = row.Text(m_loop.keyColumn);
        m_loggedAs = LoggedAs(row);
        if (!m_loop.takesStep || m_loop.takesStep(row)) progress.Advance(m_loop.item ? m_loop.item(row) : key);
        if (IsFirstSight(row) && ParentIsReady(row, 0)) SendRow(row);
        if (m_loop.cancellable) HearStopRequest();
    }

    std::string LoggedAs(const Recordset& row) const {
        return m_loop.loggedAs ? m_loop.loggedAs(row) : row.Text(m_loop.keyColumn);
    }

    bool IsFirstSight(const Recordset& row) {
        const std::string table = m_loop.tableColumn.empty() ? "" : row.Text(m_loop.tableColumn);
        return m_seen.insert(table + row.Text(m_loop.keyColumn)).second;
    }

    /// Whether the row may go as far as its parent is concerned; a parent outside the rows may first be sent for it.
    bool ParentIsReady(const Recordset& child, int depth) {
        if (!m_loop.checkParent) return true;
        const std::string parentKey = FamilyKeyOf(child, m_loop, m_loop.parentColumn);
        if (parentKey.empty() || m_keys.contains(parentKey)) return true;

        const auto [known, isNew] = m_readyParents.try_emplace(parentKey, false);  // a ring of lost parents waits
        if (isNew) known->second = depth < kDeepest && MakeReady({child.Text(m_loop.parentColumn), parentKey}, depth);
        return known->second;
    }

    /// A parent's key as its row holds it, and as `FamilyKeyOf` gives it.
    struct ParentKey {
        std::string held;
        std::string family;
    };

    /// Sends the parent first when QuickBooks has no record of it, its link being lost or empty.
    bool MakeReady(const ParentKey& parentKey, int depth) {
        const std::optional<Recordset> parent = RowOf(parentKey);
        if (!parent) return true;

        const Reading reading = m_loop.checkParent(m_run, *parent);
        if (reading.status == Reading::Failed) return false;  // shown, and asked about; the child waits
        if (!reading.IsAbsent()) return true;

        if (const std::string link = parent->Text("QBLinkID"); !IsBlank(link)) m_run.NoteLost(link);
        if (!ParentIsReady(*parent, depth + 1)) return false;
        if (IsFirstSight(*parent)) SendRow(*parent);
        if (m_run.HasEnded()) return false;

        // Until the parent has a record again, the child waits for a later run.
        const std::optional<Recordset> sent = RowOf(parentKey);
        const std::string newLink = sent ? sent->Text("QBLinkID") : "";
        return !IsBlank(newLink) && !m_run.HasLost(newLink);
    }

    /// The row of the table with that key, whatever the run's filters say.
    std::optional<Recordset> RowOf(const ParentKey& key) {
        if (!m_job.everyRow || !m_loop.rowsOfKey) return std::nullopt;
        Recordset rows = m_job.db.Open(m_loop.rowsOfKey(m_job.everyRow(), key.held));
        // Keys of the tables of a union may coincide.
        while (!rows.Eof() && FamilyKeyOf(rows, m_loop, m_loop.keyColumn) != key.family) rows.MoveNext();
        if (rows.Eof()) return std::nullopt;
        return rows;
    }

    void MoveOn(Recordset& rows) {
        if (!m_loop.afterGroup || m_run.HasEnded()) return rows.MoveNext();

        const Value group = rows[m_loop.groupColumn];
        rows.MoveNext();
        if (rows.Eof() || rows[m_loop.groupColumn] != group) m_loop.afterGroup(m_run);
    }

    void SendRow(const Recordset& row) {
        m_loggedAs = LoggedAs(row);  // a parent may go first
        try {
            m_sendRow(m_run, row);
        } catch (const Error& error) {
            if (!m_loop.passesOverInvalid || error.Number() != errors::kRequestNotValid) throw;
            m_loop.report(error);
            m_run.Note(SyncStatus::DoneWithRefusals);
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
    std::unordered_set<std::string> m_keys;                // of the rows, as `FamilyKeyOf` gives them
    std::unordered_map<std::string, bool> m_readyParents;  // of parents outside the rows, whether their children may go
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

Sql RowsOfKey(const Sql& everyRow, SqlName keyColumn, const std::string& key) {
    return "SELECT * FROM (" + everyRow + ") Family WHERE " + keyColumn + Sql{" = ?", key};
}

SyncStatus RunSend(const SendJob& job, const SendLoop& loop, const RowSender& sendRow) {
    return Sender(job, loop, sendRow).Run();
}

}  // namespace plqb
