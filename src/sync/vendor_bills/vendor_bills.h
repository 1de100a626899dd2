#pragma once

// Host vendor bills, and QuickBooks' bills. A bill is a `VendorBill` row; its lines are rows of `TimeEntry` (an item
// that is an activity) and `ExpenseLog` (an item that is an expense code, or an expense line), each linked to its
// QuickBooks line by the TxnLineID. Both ways work on these older tables, and find the links of the vendor, the
// project and the items in `Employee`, `Project`, `Activity` and `Expense`.

#include "services/reader.h"
#include "sync/common/job.h"

namespace plqb {

/// Adds each bill that QuickBooks does not have, and links the bill and each of its lines. Bills are never modified.
/// A bill that names anything QuickBooks does not know is left out whole, and logged.
SyncStatus MoveVendorBillToQB(const SendJob& job);

/// The same, except that any link at all, even an empty one, marks a bill as sent.
SyncStatus MoveVendorBillToQB_QBXML(const SendJob& job);

/// The bill query, with the bills' lines, and the bills it answers.
extern const RecordSource kBillSource;

/// Writes each bill whose vendor the host knows, with its item lines and then its expense lines.
SyncStatus MoveVendorBillToPL(const FetchJob& job, const Records& bills);
SyncStatus MoveVendorBillToPL_QBXML(const FetchJob& job);

}  // namespace plqb
