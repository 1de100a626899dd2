#pragma once

// Host projects and phases, and QuickBooks jobs.
//
// A job directly under a customer is a project, and any deeper job a phase. The qbXML way sends no phases, and imports
// every job as a row of `Project`, in that table's older columns.

#include "services/reader.h"
#include "sync/common/job.h"

namespace plqb {

/// Drops the customers from the answer, except on demand.
extern const RecordSource kJobSource;

SyncStatus MoveProjectsToQB(const SendJob& job);
SyncStatus MovePhasesToQB(const SendJob& job);
SyncStatus MoveProjectsToQB_QBXML(const SendJob& job);

SyncStatus MoveProjectsToPL(const FetchJob& job, const Records& jobs);
SyncStatus MoveProjectsToPL_QBXML(const FetchJob& job);

}  // namespace plqb
