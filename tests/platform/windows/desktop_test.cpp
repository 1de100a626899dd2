#include <gtest/gtest.h>

#include <array>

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

/// A window of the host's, in front, and what became of it whenever a dialog closed.
class HostInFront : public OnScreen {
protected:
    struct Closing {
        HWND owner;
        bool ownerEnabled;
    };

    HostInFront() {
        g_closings = &closings;
        SetForegroundWindow(host);
    }
    ~HostInFront() override {
        UnhookWindowsHookEx(m_hook);
        DestroyWindow(host);
        g_closings = nullptr;
    }

    const HWND host = CreateWindowExW(0, L"STATIC", L"Host", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 300, 200,
                                      nullptr, nullptr, nullptr, nullptr);
    std::vector<Closing> closings;

private:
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
    HHOOK m_hook = SetWindowsHookExW(WH_CBT, Look, nullptr, GetCurrentThreadId());
};

// When a dialog closes, Windows brings its owner to the front, unless that is disabled: then another program's window.
// Windows' own dialogs enable their owner before they close only when they found it enabled; Wine's do so always, so
// that here a box that was handed its owner disabled cannot be told from one that disabled the owner itself.
TEST_F(HostInFront, EachQuestionIsOwnedByTheHostsWindowWhichIsEnabledBeforeItCloses) {
    const auto message = [&] { desktop.ShowMessage({"Done.", box::kOk, "Message"}); };
    const auto picker = [&] { desktop.PickVendor({"Which vendor?", {"Ames"}, 0}); };
    const auto file = [&] {
        desktop.PickFile({"Open QuickBooks File", "QuickBooks Files (*.qbw)", "*.qbw", PathOf("")});
    };
    const struct {
        const char* question;
        int answer;
        std::function<void()> ask;
    } cases[] = {
        {"message box", IDOK, message}, {"vendor picker", IDCANCEL, picker}, {"open-file dialog", IDCANCEL, file}};
    for (const auto& [question, answer, ask] : cases) {
        closings.clear();
        int shown = 0;
        const User user([&, answer = answer](const Dialog& dialog) {
            EXPECT_EQ(GetWindow(dialog.window, GW_OWNER), host);
            EXPECT_FALSE(IsWindowEnabled(host));
            if (dialog.Press(answer)) ++shown;
        });
        ask();
        EXPECT_EQ(shown, 1) << question;
        ASSERT_EQ(closings.size(), 1U) << question;
        EXPECT_EQ(closings[0].owner, host) << question;
        EXPECT_TRUE(closings[0].ownerEnabled) << question;
        EXPECT_EQ(GetActiveWindow(), host) << question;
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
