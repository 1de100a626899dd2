#pragma once

// Host payments and QuickBooks received payments.
//
// A host payment is a `transaction_table` row; its `transaction_items` apply it to invoices, and each application is a
// received payment of its own in QuickBooks. A retainer deposit is an invoice there. The qbXML way keeps its
// applications in the older `TransactionTable`, and imports into that and `Payment`.

#include "services/reader.h"
#include "sync/common/job.h"

namespace plqb {

/// Received payments, with the invoices that they are applied to.
extern const RecordSource kPaymentSource;

/// These only ever add; so do the imports. None of them looks at the run's options.
SyncStatus MovePaymentsToQB(const SendJob& job);
SyncStatus MovePaymentsToQB_QBXML(const SendJob& job);

SyncStatus MovePaymentsToPL(const FetchJob& job, const Records& payments);
SyncStatus MovePaymentsToPL_QBXML(const FetchJob& job);

}  // namespace plqb
