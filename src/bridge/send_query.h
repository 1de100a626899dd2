#pragma once

#include "bridge/saved_filters.h"
#include "platform/database.h"

namespace plqb {

/// The SELECT whose rows a table sends; empty for a table that sends none. It reads the host's current tables and
/// delivers their columns under the older names, so that both ways see the same row. Raises when a stored setting
/// cannot be read.
Sql BuildSendQuery(Connection& db, enTables enTable, const SavedFilters& filters);

}  // namespace plqb
