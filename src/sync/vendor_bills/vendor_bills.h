#pragma once

// Host vendor bills, with the time entries and expenses that they carry as lines, and QuickBooks' bills.
//
// Both ways work on the older tables: `VendorBill`, its lines in the view `TimeExpense`, and the links of the vendor,
// the project and the items in `Employee`, `Project`, `Activity` and `Expense`.

#include "sync/common/job.h"

namespace plqb {

/// Adds each bill that QuickBooks does not have, and links the bill and each of its lines. Bills are never modified.
/// A bill that names anything QuickBooks does not know is left out whole, and logged.
SyncStatus MoveVendorBillToQB(const SendJob& job);

/// The same, except that any link at all, even an empty one, marks a bill as sent.
SyncStatus MoveVendorBillToQB_QBXML(const SendJob& job);

}  // namespace plqb
