#pragma once

// Host time slips and QuickBooks time tracking. An entry is only ever added, on either side; the run's options have
// no say.

#include "sync/common/job.h"

namespace plqb {

extern const RecordSource kTimeEntrySource;

SyncStatus MoveTimeEntryToQB(const SendJob& job);
SyncStatus MoveTimeEntryToQB_QBXML(const SendJob& job);

/// Into time_expense.
SyncStatus MoveTimeEntriesToPL(const FetchJob& job, const Records& entries);

/// Into the older table TimeEntry.
SyncStatus MoveTimeEntriesToPL_QBXML(const FetchJob& job);

}  // namespace plqb
