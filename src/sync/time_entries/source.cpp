/*
 * Describes how time entries are read from QuickBooks: one function adds the filtered query to a
 * request, another collects the records from the answer, and kTimeEntrySource ties both to their
 * table and error reports.
 */
#include "sync/common/filters.h"
#include "sync/time_entries/time_entries.h"

namespace plqb {
namespace {

void ApplyQBTimeEntryFilters(MessageSet& set, const QueryFilters& filters) {
    ApplyTransactionFilters(set.Append("TimeTrackingQueryRq"), filters,
                            {.modified = TransactionFilter::Times, .includeLineItems = false});
}

Records GetQBTEInCollectionObject(const Response& response, const QueryFilters&) {
    return CollectRecords(response, {.progress = "Reading Time Records from QuickBooks ..."});
}

}  // namespace

// Being constinit, it is complete before any code runs at start-up.
constinit const RecordSource kTimeEntrySource{.table = enTimeEntries,
                                              .filter = ApplyQBTimeEntryFilters,
                                              .filterFailure = {"ApplyQBTimeEntryFilters"},
                                              .reader = GetQBTEInCollectionObject,
                                              .readerFailure = {"GetQBTEInCollectionObject"}};

}  // namespace plqb
