/*
 * Builds the estimate query in two ways from one filter setting: `kEstimateSource` adds it to a
 * set it is handed and collects the response's records, while `EstimateQuery_QBXML` returns a
 * document of its own.
 */
#include "sync/common/filters.h"
#include "sync/estimates/estimates.h"
#include "sync/estimates/query.h"

namespace plqb {
namespace {

constexpr TransactionFilter kEstimateFilter{.names = TransactionFilter::Entities};

void ApplyQBEstimatesFilters(MessageSet& set, const QueryFilters& filters) {
    ApplyTransactionFilters(set.Append("EstimateQueryRq"), filters, kEstimateFilter);
}

// The filters go unused, as they already narrowed the request; the parameter is there to fit
// `.reader`.
Records GetQBEstimatesRecordsInCollectionObject(const Response& response, const QueryFilters&) {
    return CollectRecords(response);
}

}  // namespace

// Support knows these boxes by the names of the bill routines, whose twins these are.
constinit const RecordSource kEstimateSource{
    .table = enEstimates,
    .filter = ApplyQBEstimatesFilters,
    .filterFailure = {"ApplyQBBillsFilters", ShowProcedureError},
    .reader = GetQBEstimatesRecordsInCollectionObject,
    .readerFailure = {"GetQBBillsRecordsInCollectionObject", ShowProcedureError}};

MessageSet EstimateQuery_QBXML(const QueryFilters& filters) {
    MessageSet document = MessageSet::ForProcessor({2, 1});
    const RequestElement query = document.Append("EstimateQueryRq");
    ApplyTransactionFilters(query, filters, kEstimateFilter);
    // Comes after the filters, since qbXML fixes the order of elements; without it QuickBooks
    // returns estimates without their lines.
    query["IncludeLineItems"].Set("1");
    return document;
}

}  // namespace plqb
