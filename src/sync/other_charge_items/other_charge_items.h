#pragma once

// Host expense codes (`account_code`) and QuickBooks items.
//
// A code is added as an other-charge item, but may also be linked to an inventory or a non-inventory item that was
// fetched. The qbXML way knows other-charge items only, and imports them into the older table `Expense`.

#include "services/reader.h"
#include "sync/common/job.h"

namespace plqb {

/// Reads the items of all three kinds.
extern const RecordSource kExpenseItemSource;

SyncStatus MoveExpenseCodesToQB(const SendJob& job);
SyncStatus MoveExpenseCodesToQB_QBXML(const SendJob& job);

SyncStatus MoveExpenseCodesToPL(const FetchJob& job, const Records& items);
SyncStatus MoveExpenseCodesToPL_QBXML(const FetchJob& job);

}  // namespace plqb
