#include "platform/windows/modal_scope.h"

namespace plqb::windows {
namespace {

BOOL CALLBACK CollectUsableWindow(HWND window, LPARAM list) noexcept {
    if (IsWindowVisible(window) && IsWindowEnabled(window)) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    }
    return TRUE;
}

}  // namespace

ModalScope::ModalScope(OwnerDisabledBy owner) {
    EnumThreadWindows(GetCurrentThreadId(), CollectUsableWindow, reinterpret_cast<LPARAM>(&m_disabled));
    if (!IsWindowVisible(m_owner)) m_owner = m_disabled.empty() ? nullptr : m_disabled.front();
    if (owner == OwnerDisabledBy::Dialog) std::erase(m_disabled, m_owner);
    for (const HWND window : m_disabled) EnableWindow(window, FALSE);
}

ModalScope::~ModalScope() {
    for (const HWND window : m_disabled) EnableWindow(window, TRUE);
    // Disabling took the focus away, and a dialog that closed over disabled windows had none to give it back to.
    if (m_owner) SetActiveWindow(m_owner);
    if (IsWindowVisible(m_focus)) SetFocus(m_focus);
}

}  // namespace plqb::windows
