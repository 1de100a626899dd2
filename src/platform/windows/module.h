#pragma once

// The file that this code was linked into.

#include <windows.h>

#include <string>

namespace plqb::windows {

HMODULE ThisModule();
std::wstring ThisModulePath();

/// Keeps it loaded until the process ends, whoever frees it.
void PinThisModule();

}  // namespace plqb::windows
