#pragma once

// Between HRESULTs and `Error`. Automation's small numbers, ADO's 3021 for one, travel as 0x800A0000 plus the number.

#include <windows.h>

#include <string>

#include "platform/error.h"

namespace plqb::windows {

/// Without a description, Windows' own text for the code is taken.
Error ToError(HRESULT result, std::string description = {});

/// Always a failure.
HRESULT ToHresult(const Error& error);

/// Raises when the result is a failure.
void Check(HRESULT result);

/// Raises what `GetLastError` tells unless the call succeeded.
void CheckWin32(bool succeeded);

}  // namespace plqb::windows
