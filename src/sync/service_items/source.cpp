/*
 * Queries service items with the filters for lists, not those for transactions, and collects the
 * answer under a progress text. The record at the end bundles both steps with the names that their
 * failures are reported under.
 */
#include "sync/common/filters.h"
#include "sync/service_items/service_items.h"

namespace plqb {
namespace {

void ApplyQBActivityFilters(MessageSet& set, const QueryFilters& filters) {
    ApplyListFilters(set.Append("ItemServiceQueryRq"), filters);
}

Records GetQBActivityRecordsInCollectionObject(const Response& response, const QueryFilters&) {
    return CollectRecords(response, {.progress = "Reading Service Items from QuickBooks..."});
}

}  // namespace

// The send uses this record too, for PlanSend and for checking a parent's link.
constinit const RecordSource kServiceItemSource{.table = enActivities,
                                                .filter = ApplyQBActivityFilters,
                                                .filterFailure = {"ApplyQBActivityFilters"},
                                                .reader = GetQBActivityRecordsInCollectionObject,
                                                .readerFailure = {"GetQBActivityRecordsInCollectionObject"}};

}  // namespace plqb
