#pragma once

#include "platform/windows/dispatch.h"

namespace plqb::com {

inline constexpr const wchar_t* kProgId = L"PLZOVirido2013.CPLQBBridge";

/// From the library's own file, registered or not.
windows::ComPtr<ITypeLib> LoadOwnTypeLibrary();

/// For all users of the machine, so both need an administrator.
void Register();
void Unregister();

}  // namespace plqb::com
