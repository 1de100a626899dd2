/*
 * Finds the handle and path of the binary that holds this code, by asking Windows which loaded
 * module an address inside it belongs to.
 */
#include "platform/windows/module.h"

#include "platform/windows/hresult.h"

namespace plqb::windows {
namespace {

HMODULE FindThisModule(DWORD flags) {
    static constexpr wchar_t kSomewhereInside = 0;
    HMODULE module = nullptr;
    CheckWin32(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | flags, &kSomewhereInside, &module));
    return module;
}

}  // namespace

HMODULE ThisModule() {
    return FindThisModule(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT);
}

std::wstring ThisModulePath() {
    constexpr DWORD kLongestPath = 32768;
    std::wstring path(kLongestPath, L'\0');
    // GetModuleFileNameW returns the length without the closing NUL, or 0 when it fails, which
    // leaves the path empty for the next check.
    path.resize(GetModuleFileNameW(ThisModule(), path.data(), kLongestPath));
    CheckWin32(!path.empty());
    return path;
}

void PinThisModule() {
    FindThisModule(GET_MODULE_HANDLE_EX_FLAG_PIN);
}

}  // namespace plqb::windows
