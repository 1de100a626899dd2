#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace plqb::windows {

struct ComClass {
    std::wstring progId;
    CLSID id;
    std::optional<GUID> typeLibrary;
};

/// Enters this module in the registry as the class's apartment-threaded server.
void RegisterComClass(const ComClass& entry);

/// Succeeds also when the class is not registered.
void UnregisterComClass(const ComClass& entry);

/// Braced and in capitals.
std::wstring GuidText(const GUID& guid);

}  // namespace plqb::windows
