#pragma once

// The rows that an imported expense falls back on when the host has nothing better. Each is made once.

#include <string>
#include <string_view>

#include "platform/database.h"

namespace plqb::expense_log {

inline constexpr std::string_view kOutsideService = "Outside Service";

/// The expense code of the older tables.
inline constexpr std::string_view kFromQBExpenseCode = "FROMQB:";

/// A key is empty when its row could not be made, which has been logged.
struct Placeholders {
    std::string accountCodeId;  ///< "Outside Service"
    std::string userId;         ///< "FromQB"
};

/// Makes those two, and the company job code "Expense".
Placeholders EnsurePlaceholders(Connection& db);

/// Makes `kFromQBExpenseCode`. A failure is logged.
void EnsurePlaceholders_QBXML(Connection& db);

/// The user "QBExpense", who owns what vendors charge to a project that nobody leads. Empty after a failure.
std::string GetQBExpenseUserID(Connection& db);

}  // namespace plqb::expense_log
