/*
 * Pairs the query for received payments with the reader of its answer, and names the step that a
 * failure is reported under. The reader ignores its filters, so any narrowing by them has to
 * happen in the query.
 */
#include "services/state.h"
#include "sync/common/filters.h"
#include "sync/payments/payments.h"

namespace plqb {
namespace {

void ApplyQBPaymentFilters(MessageSet& set, const QueryFilters& filters) {
    // Only a session at exactly 1.1 asks for Times; every other version, such as 1.0 or 2.0, gets
    // Days.
    const bool needsTimes = g_intSDKMajor == 1 && g_intSDKMinor == 1;
    ApplyTransactionFilters(set.Append("ReceivePaymentQueryRq"), filters,
                            {.modified = needsTimes ? TransactionFilter::Times : TransactionFilter::Days});
}

Records GetQBPaymentRecordsInCollectionObject(const Response& response, const QueryFilters&) {
    return CollectRecords(response);
}

}  // namespace

constinit const RecordSource kPaymentSource{.table = enPayments,
                                            .filter = ApplyQBPaymentFilters,
                                            .filterFailure = {"ApplyQBPaymentFilters"},
                                            .reader = GetQBPaymentRecordsInCollectionObject,
                                            .readerFailure = {"GetQBPaymentRecordsInCollectionObject"}};

}  // namespace plqb
