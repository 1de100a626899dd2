#include "tests/wine/machine.h"

#include <fstream>
#include <sstream>

#include "platform/windows/hresult.h"
#include "platform/windows/module.h"

namespace plqb::wine {
namespace {

/// The test programs are built into a folder of this.
std::filesystem::path BuildFolder() {
    return std::filesystem::path(windows::ThisModulePath()).parent_path().parent_path();
}

}  // namespace

std::filesystem::path LibraryPath() {
    return BuildFolder() / "PLZOVirido2013.dll";
}

HRESULT RunExport(const std::filesystem::path& library, const char* name) {
    const HMODULE module = LoadLibraryW(library.c_str());
    windows::CheckWin32(module != nullptr);
    auto* address = reinterpret_cast<void*>(GetProcAddress(module, name));
    windows::CheckWin32(address != nullptr);
    const HRESULT result = reinterpret_cast<HRESULT(WINAPI*)()>(address)();
    // The result is a plain number, so it stays valid once the library is unloaded.
    FreeLibrary(module);
    return result;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ostringstream content;
    content << std::ifstream(path, std::ios::binary).rdbuf();
    return content.str();
}

MachineTest::MachineTest() : m_folder(BuildFolder() / "scratch") {
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directory(m_folder);
    windows::Check(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    windows::Check(RunExport(BuildFolder() / "stand_ins.dll", "DllRegisterServer"));
}

}  // namespace plqb::wine
