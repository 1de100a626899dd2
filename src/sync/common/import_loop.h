#pragma once

// The loop of every import: the progress window, Cancel, the error handler with its question, and the outcome. An
// entity supplies its texts and what happens to one record.
//
// A record that takes more than one write keeps them in a `Transaction`: half a record would carry its link, and every
// later fetch would take it for done.

#include <functional>
#include <string>
#include <string_view>

#include "platform/qbxml/request.h"
#include "services/errors.h"
#include "sync/common/job.h"

namespace plqb {

struct ImportLoop {
    /// How an error is shown.
    ErrorReport report;

    /// The first line of the error's log entry; without it nothing is logged. The record is absent when the error came
    /// before the first.
    std::function<std::string(const Element& record)> logLead;

    std::string_view progress;  ///< "Getting Clients from QuickBooks..."

    /// What the progress window calls the record; by default its FullName.
    std::function<std::string(const Element& record)> item;

    /// Fewer records than this show no progress. Neither does a pull on demand.
    std::size_t progressFrom = 1;

    /// When false, Cancel is not heard, and a record's error ends the run instead of raising the question.
    bool interactive = true;

    /// Whether an error that ends the run before its first record raises the question all the same.
    bool asksBeforeFirst = false;

    /// Whether a No to that question is then heard as after a record: "Operation cancelled!".
    bool cancelsBeforeFirst = false;

    /// On the qbXML way: whether a query that QuickBooks refuses is shown in its error box. The run fails either way.
    bool showsRefusedQuery = false;

    /// Runs when there are records, before the first. An error in it ends the run.
    std::function<void()> beforeRecords;
};

using RecordImporter = std::function<void(const Element& record)>;

/// Raised by an importer for a record that must wait for a later fetch, because the import of a record that it refers
/// to has failed. The reason is logged, and the record counts as failed for what refers to it in turn; the run goes on.
struct ImportWaits {
    std::string reason;
};

/// A record without an id is never handed to the importer: it fails.
SyncStatus RunImport(const FetchJob& job, const ImportLoop& loop, const Records& records,
                     const RecordImporter& importRecord);

/// On the qbXML way: sends the query that `makeQuery` builds, and imports the records of its response.
SyncStatus RunImport_QBXML(const FetchJob& job, const ImportLoop& loop, const std::function<MessageSet()>& makeQuery,
                           const RecordImporter& importRecord);

/// On the SDK way: reads the records that the job's filters select, and hands them to the import.
SyncStatus ReadAndImport(const FetchJob& job, const RecordSource& source,
                         const std::function<SyncStatus(const FetchJob&, const Records&)>& import);

/// Whether the last import of the QuickBooks record with that id failed, since the library was loaded or forgot.
///
/// The host lacks such a record by accident, not by choice. What refers to it waits for a fetch that brings it: taken
/// for a record that the host does not keep, it would be imported without it, and never looked at again.
bool ImportFailed(std::string_view id);

void ForgetFailedImports();

/// "Error transfering <kind> to  <product>. <label> = <name>", the usual `logLead`.
std::string ImportLogLead(std::string_view kind, std::string_view label, std::string_view name);

}  // namespace plqb
