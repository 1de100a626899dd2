#pragma once

// Host expense slips, and QuickBooks' bills, checks and credit card charges.
//
// A slip is a `time_expense` row, linked to one line by its TxnLineID, or to a whole check or charge by its TxnID.
// Slips go out as bills, and come in from all three kinds. The qbXML way imports into the older table `ExpenseLog`
// instead.

#include "services/reader.h"
#include "sync/common/job.h"

namespace plqb {

/// Each run of consecutive slips of one owner becomes a bill. The TxnIDs of the bills added replace `g_strPassedID`,
/// quoted and joined by commas.
SyncStatus MoveExpenseLogToQB(const SendJob& job);
SyncStatus MoveExpenseLogToQB_QBXML(const SendJob& job);

enum class ExpenseKind { Check, CardCharge, Bill };

extern const RecordSource kCheckSource;
extern const RecordSource kCardChargeSource;
extern const RecordSource kExpenseBillSource;

SyncStatus MoveExpenseLogToPL(const FetchJob& job, const Records& transactions, ExpenseKind kind);
SyncStatus MoveExpenseLogToPL_QBXML(const FetchJob& job, ExpenseKind kind);

// The same two for one kind, as steps of a fetch.

template <ExpenseKind kind>
SyncStatus MoveExpenseLogToPL(const FetchJob& job, const Records& transactions) {
    return MoveExpenseLogToPL(job, transactions, kind);
}

template <ExpenseKind kind>
SyncStatus MoveExpenseLogToPL_QBXML(const FetchJob& job) {
    return MoveExpenseLogToPL_QBXML(job, kind);
}

}  // namespace plqb
