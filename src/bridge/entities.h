#pragma once

#include "services/tables.h"
#include "sync/common/job.h"

namespace plqb {

using SendProcedure = SyncStatus (*)(const SendJob&);
using FetchProcedure = SyncStatus (*)(const FetchJob&);

/// The procedures of one table. Those that are null have nothing to do.
struct Entity {
    enTables table;

    SendProcedure send = nullptr;
    SendProcedure sendPhases = nullptr;  ///< follows `send`, with the query of the phases
    FetchProcedure fetch = nullptr;

    SendProcedure send_QBXML = nullptr;
    FetchProcedure fetch_QBXML = nullptr;
};

/// For a value that names no table, an entity without procedures.
Entity EntityOf(enTables table);

}  // namespace plqb
