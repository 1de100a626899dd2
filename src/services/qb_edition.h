#pragma once

#include "platform/quickbooks.h"

namespace plqb {

/// Learns QuickBooks' country and version, and from them the version of every later message set. False after a box.
bool GetQBEditionAndVersion(SessionManager& manager);

}  // namespace plqb
