#pragma once

// QuickBooks invoices and credit memos to the host.
//
// They are only ever added: one whose TxnID the host has is left as it is, whatever the run's options say. One that is
// pending, has no number or cannot be placed on a project with a client is passed over in silence. All the rows of one
// invoice or memo, and the totals that it moves, are saved together or not at all.

#include "sync/common/job.h"
#include "sync/invoices/sources.h"

namespace plqb {

/// Each becomes an unpaid `invoice` of one line, with its project's billing options.
SyncStatus MoveInvoicesToPL(const FetchJob& job, const Records& invoices);

/// Each memo of a job becomes a credit of that job's project. Those of bare customers and of sub-jobs are passed over.
SyncStatus MoveCreditMemosToPL(const FetchJob& job, const Records& memos);

/// Each becomes a manual invoice of the older tables: a `TransactionTable` row with its lines in `ManInvDetail`.
SyncStatus MoveInvoicesToPL_QBXML(const FetchJob& job);

/// The same, with the amounts negated and "CM" before the number.
SyncStatus MoveCreditMemosToPL_QBXML(const FetchJob& job);

}  // namespace plqb
