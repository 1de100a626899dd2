#pragma once

// Fills the add or the modify of an employee or a vendor from a row of its send query.

#include <string>
#include <string_view>

#include "platform/database.h"
#include "platform/qbxml/request.h"
#include "sync/employees/employees.h"

namespace plqb {

/// What the host stores for a name that it does not know; it is never sent.
inline constexpr std::string_view kMissingData = "Missing Data";

/// What QuickBooks is given for a state where it insists on one; it is never stored.
inline constexpr std::string_view kNoState = "None";

/// The first address line of a vendor's modify: its company and, on a line of its own within it, its street, as far as
/// the line holds them. The import takes the street back from it.
std::string VendorFirstLine(std::string_view company, std::string_view street);

struct StaffRequest {
    Staff staff;
    bool isAdd;
    int attempt = 0;  ///< of an add whose name was in use; its number goes in front of the first name
};

void AssignEmployeeFldValues(RequestElement person, const Recordset& row, const StaffRequest& request, Connection& db);
void AssignEmployeeFldValues_QBXML(RequestElement person, const Recordset& row, const StaffRequest& request);

}  // namespace plqb
