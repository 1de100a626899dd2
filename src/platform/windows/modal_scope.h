#pragma once

#include <windows.h>

#include <vector>

namespace plqb::windows {

/// Disables the thread's windows for the time of a question. Windows itself would disable only the question's owner,
/// and leave the user free to start a second transfer from another window of the host.
class [[nodiscard]] ModalScope {
public:
    ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
    ~ModalScope();

    /// The window that was in front; null when the thread shows none.
    [[nodiscard]] HWND Owner() const { return m_owner; }

private:
    std::vector<HWND> m_disabled;
    HWND m_owner = GetActiveWindow();
    HWND m_focus = GetFocus();
};

}  // namespace plqb::windows
