/*
 * Acts as the person at the screen while a test's own thread is held up in a dialog. A timer calls
 * Look from that thread's message loop, and Look gives each visible, enabled dialog to the
 * reaction. The reaction answers by posting messages, which the dialog handles after Look has
 * returned.
 */
#include "tests/wine/user.h"

#include <array>

#include "platform/windows/wide.h"

namespace plqb::wine {
namespace {

// The timer callback gets no pointer of its own, so it finds the user here. Only one User can be
// active at a time.
User* g_user = nullptr;

std::string TextOf(HWND window) {
    std::array<wchar_t, 2048> text{};
    SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    return windows::Narrow(text.data());
}

HWND FocusIn(HWND window) {
    return IsChild(window, GetFocus()) ? GetFocus() : window;
}

}  // namespace

std::string Dialog::Title() const {
    return TextOf(window);
}

std::string Dialog::Text() const {
    std::string text;
    for (HWND control = GetWindow(window, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        text += TextOf(control) + '\n';
    }
    return text;
}

bool Dialog::Press(int id) const {
    // The mark on the window lets only the first press through, since the timer may look again
    // before the dialog has closed.
    if (GetPropW(window, L"Answered")) return false;
    SetPropW(window, L"Answered", window);
    return PostMessageW(window, WM_COMMAND, id, 0);
}

void Dialog::Type(UINT key) const {
    PostMessageW(FocusIn(window), WM_KEYDOWN, key, 0);
    // The top two bits say that the key was down and is now released.
    PostMessageW(FocusIn(window), WM_KEYUP, key, 0xC0000000);
}

void Dialog::TypeWithAlt(char letter) const {
    PostMessageW(FocusIn(window), WM_SYSCHAR, letter, KF_ALTDOWN << 16);
}

std::vector<Dialog> Dialogs() {
    std::vector<Dialog> dialogs;
    for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, WC_DIALOG, nullptr));) {
        if (IsWindowVisible(window)) dialogs.push_back({window});
    }
    return dialogs;
}

User::User(Reaction reaction)
    : m_reaction(std::move(reaction)), m_timer(SetTimer(nullptr, 0, USER_TIMER_MINIMUM, Look)) {
    g_user = this;
}

User::~User() {
    KillTimer(nullptr, m_timer);
    g_user = nullptr;
}

void CALLBACK User::Look(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_user) return;
    for (const Dialog& dialog : Dialogs()) {
        // A dialog that is disabled is waiting for another window, so it is passed over.
        if (IsWindowEnabled(dialog.window)) g_user->m_reaction(dialog);
    }
    // Afresh, or on a slow machine the next look would be due already, and a loop that drains the queue never end.
    SetTimer(nullptr, g_user->m_timer, USER_TIMER_MINIMUM, Look);
}

User::Reaction Agreeing(std::vector<std::string>& boxes) {
    return [&boxes](const Dialog& dialog) {
        if (!dialog.IsMessageBox()) return;
        const std::string seen = dialog.Title() + ": " + dialog.Text();
        // Yes goes before OK, and Cancel is the fallback.
        const int button = dialog.HasButton(IDYES) ? IDYES : dialog.HasButton(IDOK) ? IDOK : IDCANCEL;
        // Recorded only if the press was accepted, so a box seen at several looks is listed once.
        if (dialog.Press(button)) boxes.push_back(seen);
    };
}

}  // namespace plqb::wine
