#include <gtest/gtest.h>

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
