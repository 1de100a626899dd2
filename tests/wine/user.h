#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plqb::wine {

/// A message box or a form on the screen.
struct Dialog {
    HWND window;

    [[nodiscard]] std::string Title() const;

    /// The texts of its controls, each followed by a line feed.
    [[nodiscard]] std::string Text() const;

    [[nodiscard]] bool Shows(std::string_view piece) const { return Text().find(piece) != std::string::npos; }
    [[nodiscard]] bool HasButton(int id) const { return GetDlgItem(window, id) != nullptr; }
    [[nodiscard]] bool IsMessageBox() const { return HasButton(IDOK) || HasButton(IDCANCEL) || HasButton(IDYES); }

    /// Of a message box, once however often it is asked for. Tells whether this was the time.
    bool Press(int id) const;

    // These go through the message queue to the control that has the focus, as real keys do.
    void Type(UINT key) const;
    void TypeWithAlt(char letter) const;
};

/// Those of every process.
std::vector<Dialog> Dialogs();

/// Looks at the screen whenever this thread lets messages run, and reacts to each dialog that takes input.
class User {
public:
    using Reaction = std::function<void(const Dialog&)>;

    explicit User(Reaction reaction);
    User(const User&) = delete;
    User& operator=(const User&) = delete;
    ~User();

private:
    static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD);

    Reaction m_reaction;
    UINT_PTR m_timer;
};

/// Answers every message box with Yes, or else its only button or Cancel, and notes "title: text".
User::Reaction Agreeing(std::vector<std::string>& boxes);

}  // namespace plqb::wine
