#pragma once

#include <string>

#include "sandbox/seed/sample.h"

namespace plqb::sandbox {

/// Enters a small architects' office, with some records that only the host has and some that only QuickBooks has.
/// Both must be empty. The records are dated relative to `today`. Returns them, for adding more of their kind.
Sample Seed(Office& office, Company& company, const std::string& country, DateTime today);

}  // namespace plqb::sandbox
