#pragma once

// Host vendor bills, and QuickBooks' bills. A bill is a `VendorBill` row; its lines are rows of `TimeEntry` (an item
// that is an activity) and `ExpenseLog` (an item that is an expense code, or an expense line), each linked to its
// QuickBooks line by the TxnLineID. Both ways work on these older tables.

#include "services/reader.h"
#include "sync/common/job.h"

namespace plqb {

/// The bill query, with the bills' lines, and the bills it answers.
extern const RecordSource kBillSource;

/// Writes each bill whose vendor the host knows, with its item lines and then its expense lines.
SyncStatus MoveVendorBillToPL(const FetchJob& job, const Records& bills);
SyncStatus MoveVendorBillToPL_QBXML(const FetchJob& job);

}  // namespace plqb
