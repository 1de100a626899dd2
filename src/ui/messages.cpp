/*
 * Shows modal boxes on the desktop and lets window messages run. The notice and the yes-or-no
 * question both go through `MsgBox`, where an empty title becomes `g_strAppTitle`.
 */
#include "ui/messages.h"

#include "platform/platform.h"

namespace plqb {

Button MsgBox(std::string_view text, unsigned style, std::string_view title) {
    return TheDesktop().ShowMessage(
        {.text = std::string(text), .style = style, .title = title.empty() ? g_strAppTitle : std::string(title)});
}

void Inform(std::string_view text, std::string_view title) {
    MsgBox(text, box::kInformation, title);
}

bool AskYesNo(std::string_view text, unsigned style, std::string_view title) {
    return MsgBox(text, box::kYesNo | style, title) == Button::Yes;
}

void DoEvents() {
    TheDesktop().DoEvents();
}

}  // namespace plqb
