#pragma once

// Host clients and QuickBooks customers.
//
// A client is a `contact` row with its billing `address` and up to four `communications`, all carrying the customer's
// ListID in QBLinkID. The qbXML way imports into the older table `Client` instead.

#include <string_view>

#include "services/reader.h"
#include "sync/common/job.h"

namespace plqb {

/// QuickBooks answers a customer query with jobs too; this source drops them.
extern const RecordSource kCustomerSource;

SyncStatus MoveClientsToQB(const SendJob& job);
SyncStatus MoveClientsToQB_QBXML(const SendJob& job);

SyncStatus MoveClientsToPL(const FetchJob& job, const Records& customers);
SyncStatus MoveClientsToPL_QBXML(const FetchJob& job);

}  // namespace plqb
