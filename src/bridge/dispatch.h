#pragma once

// Hands one table to its entity's procedure, with the shared connection held open and a connection of its own.
// A host database that cannot be opened, or a stored setting that cannot be read, is raised.

#include <string_view>

#include "bridge/saved_filters.h"
#include "services/sync_status.h"

namespace plqb {

SyncStatus SendTableToQB(enTables table, const SavedFilters& filters);
SyncStatus SendTableToQB_QBXML(enTables table, const SavedFilters& filters);

SyncStatus GetTableFromQB(enTables table, const SavedFilters& filters);
SyncStatus GetTableFromQB_QBXML(enTables table, const SavedFilters& filters);

/// `GetTableFromQB` from inside another import: one record, on that import's connection, never over an existing row.
SyncStatus GetRecordFromQB(Connection& db, enTables table, std::string_view listId);

}  // namespace plqb
