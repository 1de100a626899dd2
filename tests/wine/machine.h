#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

namespace plqb::wine {

/// The library under test.
std::filesystem::path LibraryPath();

/// Does what regsvr32 does, with that export.
HRESULT RunExport(const std::filesystem::path& library, const char* name);

std::string ReadFile(const std::filesystem::path& path);

/// A thread with COM, on a machine that has the stand-ins for ADO and QuickBooks, and an empty folder.
///
/// The library keeps its state until the process ends, so each test wants a process of its own, as CTest gives it.
class MachineTest : public testing::Test {
protected:
    MachineTest();

    [[nodiscard]] std::string PathOf(std::string_view name) const { return (m_folder / name).string(); }

private:
    std::filesystem::path m_folder;
};

}  // namespace plqb::wine
