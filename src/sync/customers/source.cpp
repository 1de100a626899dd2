#include "services/customer_pull.h"
#include "sync/common/filters.h"
#include "sync/customers/customers.h"

namespace plqb {
namespace {

void ApplyQBClientFilters(MessageSet& set, const QueryFilters& filters) {
    ApplyListFilters(set.Append("CustomerQueryRq"), filters);
}

Records GetQBClientRecordsInCollectionObject(const Response& response, const QueryFilters&) {
    return CollectRecords(response, {.progress = "Reading Clients from QuickBooks...", .keep = IsCustomer});
}

}  // namespace

constinit const RecordSource kCustomerSource{.table = enClients,
                                             .filter = ApplyQBClientFilters,
                                             .filterFailure = {"ApplyQBClientFilters"},
                                             .reader = GetQBClientRecordsInCollectionObject,
                                             .readerFailure = {"GetQBClientRecordsInCollectionObject"}};

}  // namespace plqb
