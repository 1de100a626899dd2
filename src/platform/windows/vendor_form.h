#pragma once

#include "platform/desktop.h"

namespace plqb::windows {

/// Shows the modal vendor picker, and returns as `Desktop::PickVendor` does.
std::optional<std::size_t> RunVendorForm(const VendorChoice& choice);

}  // namespace plqb::windows
