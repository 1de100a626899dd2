#pragma once

#include <windows.h>

#include <vector>

namespace plqb::windows {

/// Disables the thread's windows for the time of a question. Windows itself would disable only the question's owner,
/// and leave the user free to start a second transfer from another window of the host.
class [[nodiscard]] ModalScope {
public:
    /// Windows' own dialogs, the message box and the open-file dialog, disable their owner themselves and enable it
    /// again just before they close, so that it is the window that comes to the front then; an owner that is still
    /// disabled at that moment loses the foreground to another program. Such a dialog is handed its owner enabled. A
    /// form of ours has its owner disabled with the rest, and the scope must end before the form closes.
    enum class OwnerDisabledBy { Dialog, Scope };

    explicit ModalScope(OwnerDisabledBy owner);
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
