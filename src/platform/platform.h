#pragma once

#include "platform/database.h"
#include "platform/desktop.h"
#include "platform/quickbooks.h"
#include "platform/system.h"

namespace plqb {

/// Everything outside the library. The DLL installs Windows; the tests and the sample host install the sandbox.
struct Platform {
    Database& database;
    QuickBooks& quickBooks;
    Desktop& desktop;
    System& system;
};

/// The platform must stay alive until another, or null, is installed.
void InstallPlatform(const Platform* platform);

/// Raises when none is installed.
const Platform& ThePlatform();

inline Desktop& TheDesktop() {
    return ThePlatform().desktop;
}

inline System& TheSystem() {
    return ThePlatform().system;
}

}  // namespace plqb
