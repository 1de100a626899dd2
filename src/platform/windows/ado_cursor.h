#pragma once

#include <memory>

#include "platform/database.h"
#include "platform/windows/dispatch.h"

namespace plqb::windows {

/// Takes over an open ADO `Recordset`. It holds on to its connection, whose closing would close it too.
std::unique_ptr<Cursor> MakeAdoCursor(Dispatch recordset, std::shared_ptr<const Dispatch> connection);

}  // namespace plqb::windows
