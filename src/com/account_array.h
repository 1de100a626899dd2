#pragma once

// The host's array for GetQBAccounts: texts by account and column, both counted from 0. It is resized as Basic's
// ReDim Preserve would, which can allocate an array or change its columns, but cannot change its rows.

#include <windows.h>

#include <optional>

#include "bridge/bridge.h"

namespace plqb::com {

/// No rows for an array that is not allocated; nothing for one of another shape or type.
std::optional<CPLQBBridge::AccountRows> ReadAccountArray(SAFEARRAY* array);

/// For an array that could be read. False, with the array unchanged, when it needs resizing but is fixed or locked.
bool WriteAccountArray(const CPLQBBridge::AccountRows& rows, SAFEARRAY*& array);

}  // namespace plqb::com
