#include "sync/common/filters.h"
#include "sync/vendor_bills/import.h"
#include "sync/vendor_bills/vendor_bills.h"

namespace plqb {

/// The modification range is of whole days; the two names are either of two vendors, not a range between them.
RequestElement vendor_bills::AppendBillQuery(MessageSet& set, const QueryFilters& filters) {
    const RequestElement query = set.Append("BillQueryRq");
    ApplyTransactionFilters(query, filters, {.names = TransactionFilter::Entities});
    return query;
}

namespace {

void ApplyQBBillsFilters(MessageSet& set, const QueryFilters& filters) {
    vendor_bills::AppendBillQuery(set, filters);
}

Records GetQBBillsRecordsInCollectionObject(const Response& response, const QueryFilters&) {
    return CollectRecords(response);
}

}  // namespace

constinit const RecordSource kBillSource{
    .table = enVendorBill,
    .filter = ApplyQBBillsFilters,
    .filterFailure = {"ApplyQBBillsFilters", ShowProcedureError},
    .reader = GetQBBillsRecordsInCollectionObject,
    .readerFailure = {"GetQBBillsRecordsInCollectionObject", ShowProcedureError},
};

}  // namespace plqb
