#pragma once

#include <string>

#include "platform/database.h"

namespace plqb::expense_log {

/// The condition that a `contact` row is linked to a vendor. The vendor transfers keep that link in QB_ID.
inline constexpr SqlName kIsLinkedVendor = "(QBLinkID IS NOT NULL OR QB_ID IS NOT NULL)";

/// Lets the user pick the vendor contact that stands for the employee, and remembers the choice for the next time.
/// Empty for Skip.
std::string ChooseVendorFor(Connection& db, const std::string& employeeId);

}  // namespace plqb::expense_log
