/*
 * Runs the example script in a separate script host process and compares its exit code and printed
 * text with the saved company and the host tables. Each test seeds first, because the child
 * inherits the environment that Seed sets. Dialogs of that process are answered from this one
 * while it waits.
 */
#include <fmt/core.h>
#include <gmock/gmock.h>

#include "platform/windows/hresult.h"
#include "platform/windows/wide.h"
#include "platform/windows/windows_desktop.h"
#include "tests/com/office_test.h"
#include "tests/wine/user.h"

namespace plqb::com {
namespace {

using testing::Each;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

/// Runs the example for users in Windows' script host, starting from a library that is not registered.
class ScriptHost : public OfficeTest {
protected:
    /// Gives the exit code.
    DWORD RunExample() {
        windows::Check(wine::RunExport(wine::LibraryPath(), "DllUnregisterServer"));
        // The redirection needs cmd, since CreateProcessW does not interpret it. The string is not
        // const because CreateProcessW may write to its buffer. Z: is the drive under which Wine
        // shows the Unix root.
        std::wstring command =
            windows::Widen(fmt::format(R"(cmd /c cscript //nologo "Z:{}" "{}" "{}" > "{}")", PLQB_EXAMPLE,
                                       wine::LibraryPath().string(), connectionString, PathOf("output.txt")));
        STARTUPINFOW startup{.cb = sizeof(startup)};
        PROCESS_INFORMATION host{};
        windows::CheckWin32(
            CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &host));

        // Yes to every question; the vendor picker, of the host's process, is answered with Skip.
        const wine::User user([agree = wine::Agreeing(boxes)](const wine::Dialog& dialog) {
            if (dialog.Title() != "Select a Vendor") return agree(dialog);
            dialog.Press(IDCANCEL);
        });
        // The wait also returns when a message arrives, so this thread goes on handling messages
        // until the host process ends.
        while (MsgWaitForMultipleObjects(1, &host.hProcess, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
            windows::WindowsDesktop().DoEvents();
        }
        output = wine::ReadFile(PathOf("output.txt"));
        DWORD exitCode = 0;
        GetExitCodeProcess(host.hProcess, &exitCode);
        return exitCode;
    }

    std::string output;
    std::vector<std::string> boxes;
};

TEST_F(ScriptHost, TransfersEverythingThroughTheSdk) {
    Seed("US");
    // The name has letters outside ASCII and an apostrophe, so it checks both encoding and quoting
    // on the way to the company.
    const sandbox::HostRow client = office.AddClient("Zoë's Café");
    const std::string customer = SavedCompany()->All("Customer").at(0).Text("ListID");

    EXPECT_EQ(RunExample(), 0U) << output;
    EXPECT_THAT(boxes, Each(Not(StartsWith("WARNING"))));
    EXPECT_THAT(output, HasSubstr("Send done\r\nExpense log done\r\nFetch done\r\n"));
    EXPECT_THAT(output, HasSubstr("Customer: " + SavedCompany()->Find("Customer", customer).Text("FullName")));
    EXPECT_EQ(SavedCompany()->Find("Customer", office.LinkOf(client)).Text("Name"), "Zoë's Café");
    // The seeded customer has come back as a contact that carries its id.
    EXPECT_NO_THROW(office.Linked("contact", customer));
}

TEST_F(ScriptHost, TransfersEverythingThroughTheRequestProcessor) {
    Seed("AU");
    office.AddClient("Wattle Homes");
    const std::string customer = SavedCompany()->All("Customer").at(0).Text("ListID");

    EXPECT_EQ(RunExample(), 0U) << output;
    EXPECT_THAT(boxes, Each(Not(StartsWith("WARNING"))));
    EXPECT_THAT(output, HasSubstr(", AU\r\nSend done\r\nExpense log done\r\nFetch done\r\n"));
    EXPECT_THAT(output, HasSubstr("<FullName>Wattle Homes</FullName>"));
    // In the Australian run the fetched customer is linked in Client, not in contact.
    EXPECT_NO_THROW(office.Linked("Client", customer));
}

TEST_F(ScriptHost, CatchesAnError) {
    Seed("US");
    office.SetSetting("QBSEND__Clients_LastSendAt", "never");

    EXPECT_EQ(RunExample(), 1U);
    // The script prints the number in hexadecimal: D is 13, Basic's type mismatch, caused by a
    // last send that is not a date.
    EXPECT_THAT(output, HasSubstr("Send failed with error D: Type mismatch"));
}

}  // namespace
}  // namespace plqb::com
