#pragma once

#include "PLZOVirido2013.h"
#include "platform/windows/dispatch.h"

namespace plqb::com {

/// A platform must be installed.
windows::ComPtr<_CPLQBBridge> CreateBridgeObject();

}  // namespace plqb::com
