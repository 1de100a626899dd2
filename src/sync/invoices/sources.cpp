/*
 * Builds the queries for invoices and credit memos and collects the records from their answers.
 * Each source pairs a filter function, which appends one query to the message set, with a reader
 * function for the response, and names what reports a failure of either. The functions are local
 * to this code, so callers reach them through the two sources.
 */
#include "sync/invoices/sources.h"

#include "services/progress.h"
#include "services/state.h"
#include "sync/common/filters.h"

namespace plqb {
namespace {

void ApplyQBInvoiceFilters(MessageSet& set, const QueryFilters& filters) {
    ApplyTransactionFilters(set.Append("InvoiceQueryRq"), filters, {.names = TransactionFilter::RefNumbers});
}

void ApplyQBCMFilters(MessageSet& set, const QueryFilters& filters) {
    ApplyTransactionFilters(set.Append("CreditMemoQueryRq"), filters, {.modified = TransactionFilter::Times});
}

Records GetQBInvoiceRecordsInCollectionObject(const Response& response, const QueryFilters&) {
    return CollectRecords(response, {.progress = "Reading Invoices from QuickBooks ..."});
}

Records GetQBCMRecordsInCollectionObject(const Response& response, const QueryFilters&) {
    return CollectRecords(response, {.progress = "Reading Credit Memos from QuickBooks ..."});
}

/// The memos are read with the filters that the invoices were read with just before, so a filter that fails here has
/// already been shown there.
void ShowNothing(const Error&, std::string_view) {}

// The error is shown first and the message window unloaded after it; a run without a progress bar
// leaves the window alone.
void ShowErrorAndCloseWindow(const Error& error, std::string_view procedure) {
    gp_ShowError(error, procedure);
    if (!g_blnNoProgressBar) UnloadMsgForm();
}

}  // namespace

// `constinit` demands initialization at compile time, so static initializers elsewhere can use the
// source in whatever order they run. A member that needed construction at run time would stop the
// build.
constinit const RecordSource kInvoiceSource{
    .table = enInvoices,
    .filter = ApplyQBInvoiceFilters,
    .filterFailure = {"ApplyQBInvoiceFilters"},
    .reader = GetQBInvoiceRecordsInCollectionObject,
    .readerFailure = {"GetQBInvoiceRecordsInCollectionObject", ShowErrorAndCloseWindow}};

constinit const RecordSource kCreditMemoSource{
    .table = enCreditMemo,
    .filter = ApplyQBCMFilters,
    .filterFailure = {"ApplyQBCMFilters", ShowNothing},
    .reader = GetQBCMRecordsInCollectionObject,
    .readerFailure = {"GetQBCMRecordsInCollectionObject", ShowErrorAndCloseWindow}};

}  // namespace plqb
