#pragma once

#include <string>
#include <string_view>

#include "platform/desktop.h"

namespace plqb {

inline constexpr std::string_view kDefaultAppTitle = "PLZOVirido2013";

/// The title of a box that has none of its own.
inline std::string g_strAppTitle{kDefaultAppTitle};

/// Shows a modal box and returns the button that closed it.
Button MsgBox(std::string_view text, unsigned style = box::kOk, std::string_view title = {});

/// A box with the information icon.
void Inform(std::string_view text, std::string_view title);

/// A box with Yes and No, and whatever `style` adds to them. True for Yes.
bool AskYesNo(std::string_view text, unsigned style = 0, std::string_view title = {});

/// Lets waiting window messages run, which is when the progress window's Cancel is heard.
void DoEvents();

}  // namespace plqb
