/*
 * Exercises the system services on a simulated Windows machine: ini files, the registry, files in
 * the library's folder and dates in the user's format. Each test writes through one route and
 * reads back through another or the same one, looking mainly at the limits: missing against empty,
 * the longest text, and characters outside ASCII.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/error.h"
#include "platform/windows/windows_system.h"
#include "tests/wine/machine.h"

namespace plqb::windows {
namespace {

class OnWindows : public wine::MachineTest {
protected:
    WindowsSystem system;
};

TEST_F(OnWindows, AnIniFileTellsEmptyFromMissing) {
    const std::string path = PathOf("settings.ini");
    // Neither the file nor the key exists yet, and that is no error.
    EXPECT_EQ(system.ReadIni(path, "GENERAL", "Name"), std::nullopt);
    system.WriteIni(path, "GENERAL", "Name", "Zoë");
    system.WriteIni(path, "GENERAL", "Empty", "");
    system.WriteIni(path, "GENERAL", "Long", std::string(300, 'x'));

    EXPECT_EQ(system.ReadIni(path, "GENERAL", "Name"), "Zoë");
    EXPECT_EQ(system.ReadIni(path, "GENERAL", "Empty"), "");
    // A long ini value is cut to 254 characters, whereas a registry value that is too long counts
    // as missing.
    EXPECT_EQ(system.ReadIni(path, "GENERAL", "Long"), std::string(254, 'x'));
    EXPECT_EQ(system.ReadIni(path, "GENERAL", "Other"), std::nullopt);
    EXPECT_THROW(system.WriteIni(PathOf("no\\folder.ini"), "GENERAL", "Name", "x"), Error);
}

TEST_F(OnWindows, ARegistryValueHasAtMost254Characters) {
    const auto stored = [&](const std::wstring& text) {
        // The size is in bytes and includes the terminating null: 254 characters take 2 * 255 =
        // 510.
        RegSetKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Test", L"Value", REG_SZ, text.c_str(), 2 * (text.size() + 1));
        return system.ReadRegistry("SOFTWARE\\Test\\", "Value");
    };
    EXPECT_EQ(stored(std::wstring(254, L'x')), std::string(254, 'x'));
    EXPECT_EQ(stored(std::wstring(255, L'x')), std::nullopt);
    EXPECT_EQ(system.ReadRegistry("SOFTWARE\\Missing", "Value"), std::nullopt);
}

TEST_F(OnWindows, AppendsInTheAnsiCodePageAndCopiesOverAFile) {
    const std::filesystem::path log = std::filesystem::path(system.LibraryFolder()) / " Log.txt";
    // This folder is the library's own and not one made for the test, so a log left by an earlier
    // run would add to the expected bytes.
    std::filesystem::remove(log);
    system.AppendToLibraryFile(" Log.txt", "Zoë\r\n");
    system.AppendToLibraryFile(" Log.txt", "€\r\n");
    std::ofstream(PathOf("copy")) << "older";
    system.Copy(log.string(), PathOf("copy"));

    // One byte per character shows the ANSI code page: ë is EB and € is 80, where UTF-8 would need
    // two and three. Nothing of "older" remains.
    EXPECT_EQ(wine::ReadFile(PathOf("copy")), "Zo\xEB\r\n\x80\r\n");
    EXPECT_THROW(system.Copy(PathOf("missing"), PathOf("copy")), Error);
}

TEST_F(OnWindows, DatesReadBackAsTheyAreShown) {
    EXPECT_EQ(system.FormatLocalDate({2013, 3, 4}), "3/4/2013");
    // The time of day must survive the round trip down to the second.
    EXPECT_EQ(system.ParseLocalDate(system.FormatLocalDate({2013, 3, 4, 14, 39, 3})), DateTime(2013, 3, 4, 14, 39, 3));
    EXPECT_EQ(system.ParseLocalDate("soon"), std::nullopt);
}

}  // namespace
}  // namespace plqb::windows
