/*
 * Describes accounts to the code that fetches records: one function puts the filters on an
 * AccountQueryRq, the other collects the records from the response, and each stands beside the
 * name that its failures are reported under.
 */
#include "sync/accounts/accounts.h"
#include "sync/common/filters.h"

namespace plqb {
namespace {

void ApplyQBAccountFilters(MessageSet& set, const QueryFilters& filters) {
    ApplyListFilters(set.Append("AccountQueryRq"), filters);
}

Records GetQBAccountRecordsInCollectionObject(const Response& response, const QueryFilters&) {
    return CollectRecords(response, {.progress = "Reading Accounts from QuickBooks..."});
}

}  // namespace

// Being constinit, it is ready before any dynamic initialization runs.
constinit const RecordSource kAccountSource{.table = enAccounts,
                                            .filter = ApplyQBAccountFilters,
                                            .filterFailure = {"ApplyQBAccountFilters"},
                                            .reader = GetQBAccountRecordsInCollectionObject,
                                            .readerFailure = {"GetQBAccountRecordsInCollectionObject"}};

}  // namespace plqb
