/*
 * Keeps one shared progress window and carries the user's wish to stop. The window's Cancel
 * handler sets a flag, and a running transfer acts on it when it calls HonourStopRequest.
 */
#include "services/progress.h"

#include "platform/platform.h"
#include "platform/scope_exit.h"
#include "services/errors.h"
#include "services/settings.h"
#include "services/state.h"
#include "ui/messages.h"

namespace plqb {
namespace {

std::shared_ptr<ProgressWindow> g_msgForm;

void OnCancel(bool confirmed) {
    // Declining the confirmation stores false, which also withdraws an earlier request that has
    // not been honoured yet.
    g_blnCancel = confirmed;
    if (!confirmed) return;

    // The host looks for this in the table, wherever the other settings are, and clears it itself.
    const auto tableMode = ScopedValue(g_blnUseKXSTable, true);
    gf_WriteSettings("PLQB", "CANCELPRESSED", "1", {});
}

void OnCancelError(const Error& error) {
    gp_ShowError(error, "msgForm_cmdCancel_Click");
    TheDesktop().SetPointer(Pointer::Default);
}

}  // namespace

std::shared_ptr<ProgressWindow> msgForm() {
    if (!g_msgForm) {
        g_msgForm =
            std::make_shared<ProgressWindow>(g_varProductName, ProgressWindow::Handlers{OnCancel, OnCancelError});
        g_strAppTitle = g_strAppPrefix;
    }
    return g_msgForm;
}

void UnloadMsgForm() {
    g_msgForm.reset();
}

void CleanUpObjects() {
    // With either flag set the window object survives, and the next msgForm() call returns the
    // same one.
    if (!g_blnLeaveMsgBoxOpen && !g_blnAllTables) UnloadMsgForm();
}

Progress::Progress(std::string_view message, int total, bool wanted)
    : m_shown(wanted && !g_blnNoProgressBar), m_total(total) {
    if (m_shown) msgForm()->ShowMsgForm(message);
}

void Progress::Advance(std::string_view item) {
    MoveTo(++m_current);
    if (m_shown) msgForm()->SetItem(item);
}

void Progress::MoveTo(int current) const {
    if (m_shown) {
        msgForm()->UpdateProgressBar(m_total, current);
    } else {
        // Without a window, pending events are still processed at each step.
        DoEvents();
    }
}

bool HonourStopRequest() {
    // Reading and clearing in one step makes a request stop one run and not the next as well.
    if (!std::exchange(g_blnCancel, false)) return false;
    TheDesktop().SetPointer(Pointer::Default);
    MsgBox("Operation cancelled!");
    return true;
}

}  // namespace plqb
