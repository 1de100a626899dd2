#include "platform/platform.h"

#include "platform/error.h"

namespace plqb {
namespace {

const Platform* g_platform = nullptr;

}  // namespace

void InstallPlatform(const Platform* platform) {
    g_platform = platform;
}

const Platform& ThePlatform() {
    if (g_platform == nullptr) throw Error(errors::kObjectNotSet, "No platform is installed.");
    return *g_platform;
}

}  // namespace plqb
