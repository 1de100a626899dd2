#pragma once

// The host's chart of accounts (`AccountList`, on both ways) and QuickBooks'. A send only adds: it never changes an
// account that QuickBooks has.

#include "services/reader.h"
#include "sync/common/job.h"

namespace plqb {

extern const RecordSource kAccountSource;

SyncStatus MoveAccountsToQB(const SendJob& job);
SyncStatus MoveAccountsToQB_QBXML(const SendJob& job);

SyncStatus MoveAccountsToPL_QBFC(const FetchJob& job, const Records& accounts);

/// The qbXML way.
SyncStatus MoveAccountsToPL(const FetchJob& job);

}  // namespace plqb
