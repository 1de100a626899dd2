#pragma once

// What the imports read alike from QuickBooks' records.

#include "platform/qbxml/response.h"

namespace plqb {

/// Some editions of QuickBooks leave `IsActive` out of a record; such a record is active.
bool IsActive(const Element& record);

}  // namespace plqb
