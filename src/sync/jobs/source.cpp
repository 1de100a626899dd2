/*
 * Describes how projects are read from QuickBooks: the filtered customer query goes out, and the
 * records of its answer are collected. PlanSend on the SDK way uses the same source.
 */
#include "services/customer_pull.h"
#include "sync/common/filters.h"
#include "sync/jobs/jobs.h"

namespace plqb {
namespace {

void ApplyQBProjectFilters(MessageSet& set, const QueryFilters& filters) {
    ApplyListFilters(set.Append("CustomerQueryRq"), filters);
}

Records GetQBProjectRecordsInCollectionObject(const Response& response, const QueryFilters& filters) {
    // An on-demand read keeps plain customers as well and shows no progress; otherwise only jobs
    // are kept.
    if (filters.onDemand) return CollectRecords(response);
    return CollectRecords(response, {.progress = "Reading Projects from QuickBooks...",
                                     .keep = [](const Element& record) { return !IsCustomer(record); }});
}

}  // namespace

constinit const RecordSource kJobSource{.table = enProjects,
                                        .filter = ApplyQBProjectFilters,
                                        .filterFailure = {"ApplyQBProjectFilters"},
                                        .reader = GetQBProjectRecordsInCollectionObject,
                                        .readerFailure = {"GetQBProjectRecordsInCollectionObject"}};

}  // namespace plqb
