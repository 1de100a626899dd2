/*
 * Shows the library's dialogs and handles its pointer, sound and message needs with Win32 calls.
 * The message box and the open-file dialog take their texts from local UTF-16 strings that outlive
 * the call, and run inside a ModalScope that leaves the owner for the dialog to disable.
 * ShowMessage also publishes its message in a global, which is how the Help callback finds the
 * file and topic. The progress window and the vendor picker are delegated.
 */
#include "platform/windows/windows_desktop.h"

#include <windows.h>

#include <commdlg.h>
#include <htmlhelp.h>

#include <array>

#include "platform/scope_exit.h"
#include "platform/text.h"
#include "platform/windows/form.h"
#include "platform/windows/hresult.h"
#include "platform/windows/modal_scope.h"
#include "platform/windows/progress_form.h"
#include "platform/windows/vendor_form.h"
#include "platform/windows/wide.h"

namespace plqb::windows {
namespace {

/// The box that is showing, for its Help button, whose callback is handed nothing of ours.
const Message* g_shownMessage = nullptr;

// Relies on ShowMessage having set the global before the box opens, as the pointer is followed
// without a test.
void CALLBACK OpenHelp(HELPINFO*) noexcept {
    const Message& message = *g_shownMessage;
    if (message.helpFile.empty()) return;
    const std::wstring file = Widen(message.helpFile);
    const bool hasTopic = message.helpContext != 0;
    // The comparison is made in upper case, so guide.chm and GUIDE.CHM both go to HTML Help, while
    // guide.hlp goes to WinHelp.
    if (ToUpper(message.helpFile).ends_with(".CHM")) {
        HtmlHelpW(nullptr, file.c_str(), hasTopic ? HH_HELP_CONTEXT : HH_DISPLAY_TOPIC, message.helpContext);
    } else {
        WinHelpW(GetActiveWindow(), file.c_str(), hasTopic ? HELP_CONTEXT : HELP_FINDER, message.helpContext);
    }
}

}  // namespace

Button WindowsDesktop::ShowMessage(const Message& message) {
    const std::wstring text = Widen(message.text);
    const std::wstring title = Widen(message.title);
    const auto showing = ScopedValue(g_shownMessage, &message);
    // Lives until after the box has closed, and an exception from the check below ends it too, so
    // the other windows are enabled again either way.
    const ModalScope modal(ModalScope::OwnerDisabledBy::Dialog);
    const MSGBOXPARAMSW box{.cbSize = sizeof(box),
                            .hwndOwner = modal.Owner(),
                            .lpszText = text.c_str(),
                            .lpszCaption = title.c_str(),
                            .dwStyle = message.style,
                            .lpfnMsgBoxCallback = OpenHelp};
    const int pressed = MessageBoxIndirectW(&box);
    // The result is 0 when the box could not be shown, and otherwise the identifier of the pressed
    // button.
    CheckWin32(pressed > 0);
    return static_cast<Button>(pressed);
}

std::unique_ptr<ProgressView> WindowsDesktop::CreateProgressView(std::function<void()> onCancel) {
    return MakeProgressForm(std::move(onCancel));
}

std::optional<std::size_t> WindowsDesktop::PickVendor(const VendorChoice& choice) {
    return RunVendorForm(choice);
}

std::string WindowsDesktop::PickFile(const FileChoice& choice) {
    const std::wstring title = Widen(choice.title);
    const std::wstring folder = Widen(choice.initialFolder);
    // The dialog expects pairs of name and pattern, each closed by a NUL, and one more NUL after
    // the last pair. "Text" and "*.txt" become Text NUL *.txt NUL, and c_str() supplies the final
    // one.
    const std::wstring filter = Widen(choice.filterName + '\0' + choice.filterPattern + '\0');
    // Zeroed because the dialog also reads this buffer, as the file name to start with. A chosen
    // path that does not fit makes the dialog fail, which ends in the exception below.
    std::array<wchar_t, MAX_PATH> path{};
    const ModalScope modal(ModalScope::OwnerDisabledBy::Dialog);
    OPENFILENAMEW dialog{.lStructSize = sizeof(dialog),
                         .hwndOwner = modal.Owner(),
                         .lpstrFilter = filter.c_str(),
                         .lpstrFile = path.data(),
                         .nMaxFile = path.size(),
                         .lpstrInitialDir = folder.c_str(),
                         .lpstrTitle = title.c_str(),
                         .Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR};
    if (GetOpenFileNameW(&dialog)) return Narrow(path.data());
    // A code of 0 means that the user cancelled, and the caller then gets an empty string.
    if (const DWORD failure = CommDlgExtendedError()) {
        throw Error(static_cast<std::int32_t>(failure), "The open-file dialog failed.");
    }
    return {};
}

void WindowsDesktop::SetPointer(Pointer pointer) {
    SetCursor(LoadCursorW(nullptr, pointer == Pointer::Hourglass ? IDC_WAIT : IDC_ARROW));
}

void WindowsDesktop::Beep() {
    MessageBeep(MB_OK);
}

void WindowsDesktop::DoEvents() {
    std::optional<int> exitCode;
    MSG message{};
    // Returns as soon as no message is waiting. WM_QUIT is only noted here: posted again inside
    // the loop, it would be fetched again at once and the loop would never end.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            exitCode = static_cast<int>(message.wParam);
        } else {
            Form::Deliver(message);
        }
    }
    // That one is for the host's own loop.
    if (exitCode) PostQuitMessage(*exitCode);
}

}  // namespace plqb::windows
