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

/// For each row, how many of its ancestors are among the rows.
std::vector<int> LevelsOf(Recordset& rows, const SendLoop& loop) {
    constexpr int kDeepest = 10;  // deeper than any list of QuickBooks; also ends a ring of parents
    if (loop.parentColumn.empty()) return std::vector<int>(static_cast<std::size_t>(rows.RecordCount()));

    std::unordered_map<std::string, std::string> parents;
    for (const Recordset& row : rows) parents[ToUpper(row.Text(loop.keyColumn))] = ToUpper(row.Text(loop.parentColumn));
    parents.erase("");

    std::vector<int> levels;
    for (const Recordset& row : rows) {
        int& level = levels.emplace_back();
        auto ancestor = parents.find(ToUpper(row.Text(loop.parentColumn)));
        for (; ancestor != parents.end() && level < kDeepest; ++level) ancestor = parents.find(ancestor->second);
    }
    return levels;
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

        const std::vector<int> levels = LevelsOf(rows, m_loop);
        for (int level = 0, deepest = std::ranges::max(levels); level <= deepest; ++level) {
            rows.MoveFirst();
            for (std::size_t position = 0; !rows.Eof() && !m_run.HasEnded(); MoveOn(rows), ++position) {
                if (levels[position] == level) Visit(rows, progress);
            }
        }
        Call(m_loop.afterRows);
    }

    void Visit(const Recordset& row, Progress& progress) {
        const std::string key = row.Text(m_loop.keyColumn);
        m_loggedAs = m_loop.loggedAs ? m_loop.loggedAs(row) : key;
        progress.Advance(m_loop.item ? m_loop.item(row) : key);
        const std::string table = m_loop.tableColumn.empty() ? "" : row.Text(m_loop.tableColumn);
        if (m_seen.insert(table + key).second) SendRow(row);
        if (m_loop.cancellable) HearStopRequest();
    }

    void MoveOn(Recordset& rows) {
        if (!m_loop.afterGroup || m_run.HasEnded()) return rows.MoveNext();

        const Value group = rows[m_loop.groupColumn];
        rows.MoveNext();
        if (rows.Eof() || rows[m_loop.groupColumn] != group) m_loop.afterGroup(m_run);
    }

    void SendRow(const Recordset& row) {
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

SyncStatus RunSend(const SendJob& job, const SendLoop& loop, const RowSender& sendRow) {
    return Sender(job, loop, sendRow).Run();
}

}  // namespace plqb
