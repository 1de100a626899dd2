/*
 * Describes how the items that expense codes can be linked to are read: three filtered item
 * queries go out in one message set, and the records of the answer are collected together.
 */
#include "sync/common/filters.h"
#include "sync/other_charge_items/other_charge_items.h"

namespace plqb {
namespace {

void ApplyQBExpenseCodeFilters(MessageSet& set, const QueryFilters& filters) {
    // All three kinds get the same filters.
    for (const char* query : {"ItemOtherChargeQueryRq", "ItemInventoryQueryRq", "ItemNonInventoryQueryRq"}) {
        ApplyListFilters(set.Append(query), filters);
    }
}

Records GetQBExpenseCodeRecordsInCollectionObject(const Response& response, const QueryFilters&) {
    // The filters have done their work in the query; no record is dropped here.
    return CollectRecords(response);
}

}  // namespace

constinit const RecordSource kExpenseItemSource{
    .table = enExpenseCodes,
    .filter = ApplyQBExpenseCodeFilters,
    .filterFailure = {"ApplyQBExpenseCodeFilters", ShowProcedureError},
    .reader = GetQBExpenseCodeRecordsInCollectionObject,
    .readerFailure = {"GetQBExpenseCodeRecordsInCollectionObject", ShowProcedureError}};

}  // namespace plqb
