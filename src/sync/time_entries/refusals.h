#pragma once

#include "sync/common/send_loop.h"
#include "sync/time_entries/request.h"

namespace plqb::time_entries {

/// Tells the user why QuickBooks refused the slip, sent as `entry`. A cause that would hit every slip ends the run; any
/// other raises the question whether to go on. The qbXML way does not `quote` QuickBooks' own words, but for a record
/// of the slip's own that QuickBooks lacks.
void ExplainRefusal(SendRun& run, const Recordset& slip, const TimeEntry& entry, const Response& response, bool quote);

/// After the last slip, when some were passed over because QuickBooks lacks their employee, job or item.
void ShowProblemBox();

}  // namespace plqb::time_entries
