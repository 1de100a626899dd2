// Not a test: the program that tools/pictures runs to photograph the library's two windows for the documents. It drives
// the library as a host does, on the sample office, and stops at each window until the script has its picture.

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>
#include <utility>

#include "platform/windows/dispatch.h"
#include "platform/windows/hresult.h"
#include "tests/com/office_test.h"
#include "tests/wine/user.h"

namespace plqb::com {
namespace {

using namespace std::chrono_literals;

/// Clients of an architects' office, for a send long enough to be caught halfway.
constexpr const char* kClients[] = {
    "Alder Street Cooperative", "Bramwell Housing Association", "Calder Valley Council",
    "Dunmore Arts Centre",      "Eastfield Medical Group",      "Fairhaven Marina Trust",
    "Glenrock Parish Church",   "Ironbridge Brewing Company",   "Juniper Court Residents",
    "Kestrel Hotels",           "Lakeside Rowing Club",         "Marsh Lane Primary School",
};

/// Windows, but for the keys, which come from a fixed seed: each run photographs the same office, whose clients are
/// sent in the same order and whose employee's id takes the same room in the picker's explanation.
class SameKeysEveryRun final : public System {
public:
    Guid NewGuid() override {
        Guid guid;
        for (std::uint8_t& byte : guid.bytes) byte = static_cast<std::uint8_t>(m_random());
        guid.bytes[6] = (guid.bytes[6] & 0x0F) | 0x40;  // version 4
        guid.bytes[8] = (guid.bytes[8] & 0x3F) | 0x80;
        return guid;
    }

    DateTime Now() override { return m_windows.Now(); }
    TimeZone CurrentTimeZone() override { return m_windows.CurrentTimeZone(); }
    std::string FormatLocalDate(DateTime time) override { return m_windows.FormatLocalDate(time); }
    std::optional<DateTime> ParseLocalDate(std::string_view text) override { return m_windows.ParseLocalDate(text); }
    float Random() override { return m_windows.Random(); }
    void Sleep(std::chrono::milliseconds span) override { m_windows.Sleep(span); }
    std::optional<std::string> ReadIni(const std::string& path, const std::string& section,
                                       const std::string& key) override {
        return m_windows.ReadIni(path, section, key);
    }
    void WriteIni(const std::string& path, const std::string& section, const std::string& key,
                  const std::string& value) override {
        m_windows.WriteIni(path, section, key, value);
    }
    std::optional<std::string> ReadRegistry(const std::string& key, const std::string& name) override {
        return m_windows.ReadRegistry(key, name);
    }
    void Copy(const std::string& from, const std::string& to) override { m_windows.Copy(from, to); }
    std::string LibraryFolder() override { return m_windows.LibraryFolder(); }
    void AppendToLibraryFile(const std::string& name, std::string_view text) override {
        m_windows.AppendToLibraryFile(name, text);
    }

private:
    windows::WindowsSystem m_windows;
    std::mt19937_64 m_random{20130901};
};

/// Made before the office that takes its keys.
struct WithSameKeys {
    SameKeysEveryRun keys;
};

class Pictures : private WithSameKeys, public OfficeTest {
protected:
    Pictures() : OfficeTest(keys) {
        office.SetSetting("GENERAL_FIRST_TIME", "False");
        bridge.Put(L"ConnectString", connectionString);
        bridge.Put(L"UseKXSTable", true);
        bridge.Put(L"UsePreferencesKX", true);
    }

    static windows::Dispatch NewBridge() {
        windows::Check(wine::RunExport(wine::LibraryPath(), "DllRegisterServer"));
        return windows::Dispatch::Create("PLZOVirido2013.CPLQBBridge");
    }

    /// Names the window's place on the screen on a line of its own, for the script, and lets messages run, so that it
    /// stays painted, until the script has put the picture in the folder that PLQB_PICTURES names.
    static void Photograph(const wine::Dialog& dialog, const std::string& name) {
        const char* folder = std::getenv("PLQB_PICTURES");
        ASSERT_NE(folder, nullptr) << "tools/pictures runs this";
        const std::filesystem::path picture = std::filesystem::path("Z:" + std::string(folder)) / (name + ".png");

        RedrawWindow(dialog.window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        RECT place{};
        GetWindowRect(dialog.window, &place);
        fmt::print("picture {} {} {} {} {}\n", name, place.left, place.top, place.right - place.left,
                   place.bottom - place.top);
        std::fflush(stdout);

        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!std::filesystem::exists(picture)) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no picture " << picture;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            MSG message{};
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }

    windows::Dispatch bridge = NewBridge();
    std::vector<std::string> boxes;
};

TEST_F(Pictures, OfTheProgressWindowAndTheVendorPicker) {
    Seed("US");
    for (const char* client : kClients) office.AddClient(client);

    // Halfway through the clients, and the vendor picker as it first asks for the sample office's employee.
    const std::regex halfway(R"(Sending Clients to QuickBooks[\s\S]*\n(\d+)/(\d+) --> )");
    bool progressTaken = false;
    bool pickerTaken = false;
    const wine::User user([&, agree = wine::Agreeing(boxes)](const wine::Dialog& dialog) {
        std::smatch counter;
        const std::string text = dialog.Text();
        if (dialog.Title() == "Select a Vendor") {
            if (std::exchange(pickerTaken, true)) return;
            Photograph(dialog, "picker");
            dialog.Type(VK_DOWN);
            dialog.Type(VK_RETURN);
        } else if (!progressTaken && std::regex_search(text, counter, halfway) &&
                   2 * std::stoi(counter[1]) >= std::stoi(counter[2])) {
            progressTaken = true;
            Photograph(dialog, "progress");
        }
        agree(dialog);
    });
    EXPECT_TRUE(bridge.Get(L"SendDataToQB", 2).Bool());   // enClients
    EXPECT_TRUE(bridge.Get(L"SendDataToQB", 13).Bool());  // enAll, which links the vendors that the picker lists
    EXPECT_TRUE(bridge.Get(L"SendDataToQB", 7).Bool());   // enExpenseLog
    EXPECT_TRUE(progressTaken);
    EXPECT_TRUE(pickerTaken);
}

}  // namespace
}  // namespace plqb::com
