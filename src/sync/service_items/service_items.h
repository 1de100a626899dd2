#pragma once

// Host job codes and QuickBooks service items.
//
// A job code is the company's (`pref_job_codes`) or a project's (`project_job_code`). A project's code that was made
// from one of the company's is not sent: that one's item serves for both. The qbXML way imports into the older table
// `Activity` instead.

#include "services/reader.h"
#include "sync/common/job.h"

namespace plqb {

extern const RecordSource kServiceItemSource;

SyncStatus MoveActivityToQB(const SendJob& job);
SyncStatus MoveActivityToQB_QBXML(const SendJob& job);

SyncStatus MoveActivitiesToPL(const FetchJob& job, const Records& items);
SyncStatus MoveActivitiesToPL_QBXML(const FetchJob& job);

}  // namespace plqb
