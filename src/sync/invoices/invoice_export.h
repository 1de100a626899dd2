#pragma once

// Host invoices to QuickBooks.
//
// A finalized `invoice` row becomes one QuickBooks invoice, made out to its project's job, and keeps the TxnID in
// QBLinkID. Invoices are only ever added: a change to one that has been sent does not follow it.

#include "sync/common/job.h"

namespace plqb {

/// Sends a linked invoice again when QuickBooks no longer has it.
SyncStatus MoveInvoicesToQB(const SendJob& job);

/// Never sends a linked invoice. Its lines come from the older tables, and `TransactionTable` gets the link too.
SyncStatus MoveInvoicesToQB_QBXML(const SendJob& job);

}  // namespace plqb
