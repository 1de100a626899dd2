#pragma once

#include <string>

#include "platform/database.h"

namespace plqb::expense_log {

/// The condition that a `contact` row is linked to a vendor. The vendor transfers keep that link in QB_ID. An empty
/// link is none: a vendor offered with it could not be billed.
inline constexpr SqlName kIsLinkedVendor = "(NULLIF(QBLinkID, '') IS NOT NULL OR NULLIF(QB_ID, '') IS NOT NULL)";

/// Lets the user pick the vendor contact that stands for the employee, and remembers the choice for the next time.
/// Empty for Skip.
std::string ChooseVendorFor(Connection& db, const std::string& employeeId);

}  // namespace plqb::expense_log
