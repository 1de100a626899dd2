#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/windows/windows_desktop.h"
#include "tests/wine/machine.h"
#include "tests/wine/user.h"

namespace plqb::windows {
namespace {

using wine::Dialog;
using wine::Dialogs;
using wine::User;

class OnScreen : public wine::MachineTest {
protected:
    WindowsDesktop desktop;
};

TEST_F(OnScreen, TheProgressWindowCancelsByMouseAndKeyboard) {
    int cancels = 0;
    auto view = desktop.CreateProgressView([&] { ++cancels; });
    view->BringToFront();
    EXPECT_TRUE(Dialogs().empty());
    view->SetText(ProgressLabel::Item, "Ames & Zoë");
    view->Show();
    const Dialog window = Dialogs().at(0);
    EXPECT_EQ(GetAncestor(GetFocus(), GA_ROOT), window.window);
    EXPECT_TRUE(window.Shows("Ames & Zoë\n"));

    const HWND button = FindWindowExW(window.window, nullptr, L"BUTTON", L"&Cancel");
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    window.TypeWithAlt('c');
    window.Type(VK_ESCAPE);
    EXPECT_EQ(cancels, 0);
    desktop.DoEvents();
    EXPECT_EQ(cancels, 3);

    view.reset();
    EXPECT_FALSE(IsWindow(window.window));
}

TEST_F(OnScreen, CancelIsNotEnteredTwiceAndMayCloseTheWindowOrRaise) {
    int cancels = 0;
    std::unique_ptr<ProgressView> view = desktop.CreateProgressView([&] {
        desktop.DoEvents();
        view.reset();
        ++cancels;
        throw std::runtime_error("lost");
    });
    view->Show();
    Dialogs().at(0).Type(VK_ESCAPE);
    Dialogs().at(0).Type(VK_ESCAPE);
    desktop.DoEvents();
    EXPECT_EQ(cancels, 1);
}

TEST_F(OnScreen, TheHostsQuitMessageIsLeftForIt) {
    PostQuitMessage(7);
    desktop.DoEvents();
    EXPECT_EQ(desktop.PickVendor({.vendors = {"Ames"}, .preselected = 0}), std::nullopt);

    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7U);
}

TEST_F(OnScreen, ThePickerIsWorkedByKeyboard) {
    constexpr std::optional<std::size_t> kNone;
    const struct {
        std::optional<std::size_t> preselected;
        std::vector<UINT> keys;
        std::optional<std::size_t> picked;
    } cases[] = {
        {1, {VK_RETURN}, 1},
        {1, {VK_ESCAPE}, kNone},
        {1, {VK_TAB, VK_RETURN}, kNone},
        {1, {VK_DOWN, VK_TAB, VK_TAB, VK_SPACE}, 2},
        {kNone, {VK_RETURN, VK_DOWN, VK_RETURN}, 0},
    };
    for (const auto& [preselected, keys, picked] : cases) {
        std::size_t typed = 0;
        const User user([&, &keys = keys](const Dialog& dialog) {
            EXPECT_TRUE(dialog.Shows("Which vendor?\n"));
            dialog.Type(typed < keys.size() ? keys[typed++] : VK_ESCAPE);
        });
        EXPECT_EQ(desktop.PickVendor({"Which vendor?", {"Zane", "Ames", "Moss"}, preselected}), picked);
        EXPECT_EQ(typed, keys.size());
    }
}

TEST_F(OnScreen, ABoxHoldsEveryWindowOfTheThread) {
    const auto first = desktop.CreateProgressView([] {});
    const auto second = desktop.CreateProgressView([] {});
    first->Show();
    second->Show();
    const std::vector<Dialog> others = Dialogs();
    const User user([](const Dialog& dialog) {
        EXPECT_EQ(dialog.Title(), "Problem");
        EXPECT_TRUE(dialog.Shows("Try again?") && dialog.HasButton(IDHELP));
        dialog.Press(IDRETRY);
    });

    const unsigned style = box::kRetryCancel | box::kInformation | box::kHelpButton;
    EXPECT_EQ(desktop.ShowMessage({"Try again?", style, "Problem"}), Button::Retry);
    for (const Dialog& other : others) EXPECT_TRUE(IsWindowEnabled(other.window));
}

/// A window of a thread of its own, as another program's is: the one that comes to the front when a dialog closes over
/// its disabled owner, under Wine as on Windows.
class OtherProgram {
public:
    OtherProgram() {
        std::promise<DWORD> started;
        std::future<DWORD> threadId = started.get_future();
        m_thread = std::thread([&started] {
            const HWND window = CreateWindowExW(0, L"STATIC", L"Other program", WS_POPUP | WS_CAPTION | WS_VISIBLE, 400,
                                                300, 300, 200, nullptr, nullptr, nullptr, nullptr);
            started.set_value(GetCurrentThreadId());
            MSG message{};
            while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
            DestroyWindow(window);
        });
        m_threadId = threadId.get();
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    ~OtherProgram() {
        PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
    }

private:
    std::thread m_thread;
    DWORD m_threadId = 0;
};

/// A window of the host's, in front of another program's, and what became of it whenever a dialog closed.
class HostInFront : public OnScreen {
protected:
    struct Closing {
        HWND owner;
        bool ownerEnabled;
    };

    /// Makes the host's window raise when it is given this message, as a host's callback may.
    static constexpr UINT kRaise = WM_APP;

    HostInFront() {
        g_closings = &closings;
        g_plainProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HostProcedure)));
        SetForegroundWindow(host);
    }
    ~HostInFront() override {
        UnhookWindowsHookEx(m_hook);
        DestroyWindow(host);
        g_closings = nullptr;
    }

    const OtherProgram otherProgram;
    const HWND host = CreateWindowExW(0, L"STATIC", L"Host", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 300, 200,
                                      nullptr, nullptr, nullptr, nullptr);
    std::vector<Closing> closings;

private:
    static LRESULT CALLBACK HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kRaise) throw std::runtime_error("the host failed");
        return CallWindowProcW(g_plainProcedure, window, message, wParam, lParam);
    }

    static LRESULT CALLBACK Look(int code, WPARAM wParam, LPARAM lParam) noexcept {
        const auto window = reinterpret_cast<HWND>(wParam);
        std::array<wchar_t, 16> kind{};
        GetClassNameW(window, kind.data(), kind.size());
        if (code == HCBT_DESTROYWND && kind.data() == std::wstring_view(L"#32770") &&
            (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) == 0) {
            const HWND owner = GetWindow(window, GW_OWNER);
            g_closings->push_back({owner, IsWindowEnabled(owner) != FALSE});
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline std::vector<Closing>* g_closings = nullptr;
    static inline WNDPROC g_plainProcedure = nullptr;
    HHOOK m_hook = SetWindowsHookExW(WH_CBT, Look, nullptr, GetCurrentThreadId());
};

// When a dialog closes, Windows brings its owner to the front, unless that is disabled: then another program's window.
// Wine does the same, so that the last check fails for a form of ours that closes over its disabled owner. Windows' own
// dialogs enable their owner before they close only when they found it enabled; Wine's do so always, so that here a box
// that was handed its owner disabled cannot be told from one that disabled the owner itself: of the message box and the
// open-file dialog, only the owner that they are given is seen to be right.
TEST_F(HostInFront, EachQuestionIsOwnedByTheHostsWindowWhichIsEnabledBeforeItCloses) {
    const auto message = [&] { desktop.ShowMessage({"Done.", box::kOk, "Message"}); };
    const auto picker = [&] { desktop.PickVendor({"Which vendor?", {"Ames"}, 0}); };
    // The picker's own loop hands the host's window its messages, and one of them may raise.
    const auto raisingPicker = [&] { EXPECT_THROW(picker(), std::runtime_error); };
    const auto file = [&] {
        desktop.PickFile({"Open QuickBooks File", "QuickBooks Files (*.qbw)", "*.qbw", PathOf("")});
    };
    const auto press = [](int answer) { return [answer](const Dialog& dialog) { return dialog.Press(answer); }; };
    bool raised = false;
    const auto raise = [&](const Dialog&) { return !std::exchange(raised, true) && PostMessageW(host, kRaise, 0, 0); };
    const struct {
        const char* question;
        std::function<bool(const Dialog&)> answer;
        std::function<void()> ask;
    } cases[] = {{"message box", press(IDOK), message},
                 {"vendor picker", press(IDCANCEL), picker},
                 {"vendor picker that the host raises in", raise, raisingPicker},
                 {"open-file dialog", press(IDCANCEL), file}};
    for (const auto& [question, answer, ask] : cases) {
        closings.clear();
        int shown = 0;
        const User user([&, &answer = answer](const Dialog& dialog) {
            EXPECT_EQ(GetWindow(dialog.window, GW_OWNER), host);
            EXPECT_FALSE(IsWindowEnabled(host));
            if (answer(dialog)) ++shown;
        });
        ask();
        EXPECT_EQ(shown, 1) << question;
        ASSERT_EQ(closings.size(), 1U) << question;
        EXPECT_EQ(closings[0].owner, host) << question;
        EXPECT_TRUE(closings[0].ownerEnabled) << question;
        EXPECT_EQ(GetForegroundWindow(), host) << question;
    }
}

TEST_F(OnScreen, ACancelledFileDialogGivesNoPath) {
    std::string title;
    const User user([&](const Dialog& dialog) {
        if (dialog.Press(IDCANCEL)) title = dialog.Title();
    });
    EXPECT_EQ(desktop.PickFile({"Open QuickBooks File", "QuickBooks Files (*.qbw)", "*.qbw", PathOf("")}), "");
    EXPECT_EQ(title, "Open QuickBooks File");
}

}  // namespace
}  // namespace plqb::windows
