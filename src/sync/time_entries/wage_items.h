#pragma once

// QuickBooks pays an hour by the payroll wage item that its time entry names.

#include <string>
#include <string_view>

#include "platform/database.h"

namespace plqb::time_entries {

/// The items that an entry gets when the host's payroll table names none.
inline constexpr std::string_view kVacationHourly = "Vacation Hourly";
inline constexpr std::string_view kRegularPay = "Regular Pay";
inline constexpr std::string_view kOvertimePay = "Overtime Pay";
inline constexpr std::string_view kSickHourly = "Sick Hourly";

/// Adds those four with that expense account. True when QuickBooks has the first one now; a refusal is only logged.
bool AddPayrollItemWage(std::string_view account);
bool AddPayrollItemWage_QBXML(std::string_view account);

/// Tries the usual account, and then the one of the settings.
bool EnsureWageItems(bool (*add)(std::string_view account));

/// The full name of the item for a row of the send query: by the slip's flags, else by the kind of leave, else by
/// overtime and billing. `LoadPayrollActivitySettings` must have run.
std::string ChooseWageItem(Connection& db, const Recordset& slip, std::string_view defaultItem);

}  // namespace plqb::time_entries
