#pragma once

// How the sends of items and accounts tell of a request that QuickBooks has refused. Where the send loop names its
// refused rows (`SendLoop::namesRefusals`), each box ends with the row, and a log line under the loop's lead tells of
// the refusal too.

#include "sync/common/send_loop.h"

namespace plqb {

/// The QuickBooks error box of a modify, and the question whether to transfer the rest.
void ReportRefusal(SendRun& run, const Response& response);

/// The same of an add, except that an invalid reference ends the run: it is most likely a default account, which the
/// other rows name too.
void ReportRefusedAdd(SendRun& run, const Response& response);

/// Those two with boxes that give the code alone.
void ReportRefusalByCode(SendRun& run, const Response& response);
void ReportRefusedAddByCode(SendRun& run, const Response& response);

}  // namespace plqb
