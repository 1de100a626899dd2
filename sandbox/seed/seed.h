#pragma once

#include <string>

#include "sandbox/company/company.h"
#include "sandbox/office/office.h"

namespace plqb::sandbox {

/// Enters a small architects' office, with some records that only the host has and some that only QuickBooks has.
/// Both must be empty. The records are dated relative to `today`.
void Seed(Office& office, Company& company, const std::string& country, DateTime today);

}  // namespace plqb::sandbox
