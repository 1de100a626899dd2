/*
 * Offers the progress window as a plain ProgressView, hiding its concrete class.
 */
#pragma once

#include "platform/desktop.h"

namespace plqb::windows {

std::unique_ptr<ProgressView> MakeProgressForm(std::function<void()> onCancel);

}  // namespace plqb::windows
