#pragma once

// Host job codes and QuickBooks service items.

#include "services/reader.h"

namespace plqb {

extern const RecordSource kServiceItemSource;

}  // namespace plqb
