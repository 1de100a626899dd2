#pragma once

// A retainer deposit is money that a client pays in advance. In QuickBooks it is an invoice that charges the amount to
// the retainer account and is paid by its own second line.

#include "sync/common/send_loop.h"

namespace plqb {

/// For a row of the payments' send query. A deposit is posted once, and left alone when it changes in the host.
void SendRetainerDepositToQB(SendRun& run, const Recordset& row);
void SendRetainerDepositToQB_QBXML(SendRun& run, const Recordset& row);

}  // namespace plqb
