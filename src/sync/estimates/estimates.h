#pragma once

// QuickBooks estimates to the host's budgets. Estimates never travel the other way.
//
// An estimate becomes a `Budget` marked as one, found again by its TxnID; its lines become `BudgetActivity` rows when
// their item is a host activity and `BudgetExpense` rows otherwise, each found again by its TxnLineID wherever it
// stands. A budget and its lines are saved together or not at all, and a new budget that no line fills is not kept.
// A budget that was just made becomes its job's project's estimate, unless that project has one already.

#include "services/reader.h"
#include "sync/common/job.h"

namespace plqb {

/// With the lines, always. By id alone; else by the days of modification or, failing those, of the transaction, and
/// then by either of two customers or jobs.
extern const RecordSource kEstimateSource;

/// The records that `kEstimateSource` read. An estimate without a customer ends the run.
SyncStatus MoveEstimatesToKX_QBFC(const FetchJob& job, const Records& estimates);

/// Asks QuickBooks itself. An estimate without a customer comes in without a project.
SyncStatus MoveEstimatesToKX(const FetchJob& job);

}  // namespace plqb
