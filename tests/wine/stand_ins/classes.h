#pragma once

// Wine's ADO reaches no database, and QuickBooks is not there at all. These classes take their ProgIDs and serve them
// from the sandbox. They have the members that the library uses, and refuse what the real ones are known to refuse.
// ADO's numbers are spelled out afresh here, so that a wrong constant in the library shows.

#include "tests/wine/stand_ins/strict_object.h"

namespace plqb::stand_ins {

/// Its connection string is "Provider=...;Data Source=<SQLite file>", and may add ";Schema=<file>" for other tables
/// than the host's.
StrictObject* NewConnection();
StrictObject* NewCommand();
StrictObject* NewRecordset();

/// These play the company whose file and country the environment names as PLQB_COMPANY and PLQB_COUNTRY. Without a
/// company they cannot be created, as when QuickBooks is not installed.
StrictObject* NewSessionManager();
StrictObject* NewRequestProcessor();

}  // namespace plqb::stand_ins
