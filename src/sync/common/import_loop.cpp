/*
 * Runs the records of one import through an importer and boils every outcome down to one
 * SyncStatus. Both RunImport_QBXML and ReadAndImport first turn a query into records; the first
 * goes on to RunImport, the second to the import it was given. RunImport guards the whole run,
 * ImportAll walks the records, and ImportOne turns what an importer throws into a status. The ids
 * of failed records outlive the run in a static set, which later imports consult through
 * ImportFailed.
 */
#include "sync/common/import_loop.h"

#include <fmt/core.h>

#include <algorithm>
#include <set>

#include "platform/scope_exit.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/requests.h"
#include "services/state.h"
#include "ui/messages.h"

namespace plqb {
namespace {

// One set for the whole process, made at first use. The transparent comparison lets a string_view
// be looked up without a copy.
std::set<std::string, std::less<>>& FailedImports() {
    static std::set<std::string, std::less<>> ids;
    return ids;
}

void Report(const ImportLoop& loop, const Element& record, const Error& error) {
    loop.report(error);
    if (loop.logLead) LogError(loop.logLead(record), error);
}

bool AskToGoOn() {
    // Each answer overwrites the flag, so a Yes also clears a cancel set earlier.
    g_blnCancel = !AskYesNo("Do you want to continue transfering rest of the records?", box::kQuestion, "Question");
    return !g_blnCancel;
}

SyncStatus FailBeforeFirst(const ImportLoop& loop, const Error& error) {
    Report(loop, {}, error);
    // The question comes up only if asksBeforeFirst is set. Without it, or after a Yes, the run
    // still counts as failed.
    if (!loop.asksBeforeFirst || AskToGoOn()) return SyncStatus::Failed;
    if (loop.cancelsBeforeFirst) HonourStopRequest();
    return SyncStatus::Stopped;
}

SyncStatus ImportOne(const ImportLoop& loop, const Element& record, const RecordImporter& importRecord) {
    const std::string id = IdOf(record);
    try {
        if (id.empty()) throw Error(errors::kAnswerNotUnderstood, "QuickBooks sent a record without an id.");
        importRecord(record);
        FailedImports().erase(id);
        return SyncStatus::Done;
    } catch (const RunStopped&) {
        // Being stopped says nothing about the record, so its id is neither added to the failed
        // ones nor taken from them.
        return SyncStatus::Stopped;
    } catch (const ImportWaits& waits) {
        // Counted as failed though the status is Done: if B waits for A, then C, which refers to
        // B, must find B here and wait too.
        FailedImports().insert(id);
        WriteLog(waits.reason);
        return SyncStatus::Done;
    } catch (const Error& error) {
        if (!id.empty()) FailedImports().insert(id);
        Report(loop, record, error);
    }
    if (!loop.interactive) return SyncStatus::Failed;
    return AskToGoOn() ? SyncStatus::DoneWithErrors : SyncStatus::Stopped;
}

SyncStatus ImportAll(const FetchJob& job, const ImportLoop& loop, const Records& records,
                     const RecordImporter& importRecord) {
    const bool nested = job.filters.onDemand;
    Progress progress(loop.progress, static_cast<int>(records.size()), !nested && records.size() >= loop.progressFrom);

    SyncStatus status = SyncStatus::Done;
    for (const Element& record : records) {
        progress.Advance(loop.item ? loop.item(record) : record.Text("FullName"));
        // The worst status so far is kept, so a Done after a DoneWithErrors does not hide it. This
        // relies on the order of SyncStatus, as does the break below.
        status = std::max(status, ImportOne(loop, record, importRecord));

        // A nested import leaves the stop request to the one that called it.
        const bool hears = !nested && (loop.interactive || status == SyncStatus::Stopped);
        if (hears && HonourStopRequest()) status = SyncStatus::Stopped;
        if (status >= SyncStatus::Failed) break;
    }
    return status;
}

SyncStatus StatusWithoutRecords(Reading::Status reading, SyncStatus whenNoMatch) {
    if (reading == Reading::NoMatch) return whenNoMatch;
    return reading == Reading::UnknownId ? SyncStatus::UnknownId : SyncStatus::Failed;
}

}  // namespace

SyncStatus RunImport(const FetchJob& job, const ImportLoop& loop, const Records& records,
                     const RecordImporter& importRecord) {
    // Nothing to import: neither beforeRecords nor the clean-up runs.
    if (records.empty()) return SyncStatus::Done;

    // Runs on every way out, after the question of FailBeforeFirst too. A pull on demand skips it,
    // as the import that called it is still under way.
    const ScopeExit cleanUp([&] {
        if (!job.filters.onDemand) CleanUpObjects();
    });
    try {
        if (loop.beforeRecords) loop.beforeRecords();
        return ImportAll(job, loop, records, importRecord);
    } catch (const Error& error) {
        return FailBeforeFirst(loop, error);
    }
}

SyncStatus RunImport_QBXML(const FetchJob& job, const ImportLoop& loop, const std::function<MessageSet()>& makeQuery,
                           const RecordImporter& importRecord) {
    Response response;
    try {
        // The query is built inside the try, so an error in building it is told like one in
        // sending it.
        response = Query_QBXML(makeQuery());
    } catch (const Error& error) {
        return FailBeforeFirst(loop, error);
    }
    const Reading::Status reading = loop.showsRefusedQuery ? JudgeQuery(response) : StatusOfQuery(response);
    if (reading != Reading::Found) return StatusWithoutRecords(reading, SyncStatus::Done);
    return RunImport(job, loop, response.Records(), importRecord);
}

SyncStatus ReadAndImport(const FetchJob& job, const RecordSource& source,
                         const std::function<SyncStatus(const FetchJob&, const Records&)>& import) {
    const Reading reading = ApplyQBFiltersAndReadRecords(source, job.filters);
    if (reading.status != Reading::Found) return StatusWithoutRecords(reading.status, SyncStatus::NoRecords);
    return import(job, reading.records);
}

bool ImportFailed(std::string_view id) {
    return !id.empty() && FailedImports().contains(id);
}

void ForgetFailedImports() {
    FailedImports().clear();
}

std::string ImportLogLead(std::string_view kind, std::string_view label, std::string_view name) {
    return fmt::format("Error transfering {} to  {}. {} = {}", kind, g_varProductName, label, name);
}

}  // namespace plqb
