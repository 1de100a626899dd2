#pragma once

#include "bridge/saved_filters.h"

namespace plqb {

struct Transfer {
    Direction direction;
    bool useSavedFilters;  ///< otherwise PassedID alone says which records travel
    bool mostRecentWins;   ///< whatever the saved options say
};

/// Sends or fetches one table, or all of them up to the first that fails. QuickBooks must be connected.
bool RunTransfer(const Transfer& transfer, enTables table);

}  // namespace plqb
