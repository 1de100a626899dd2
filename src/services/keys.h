#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/database.h"

namespace plqb {

/// The host's first user, and its first project type: what imported rows get when nothing better is known.
inline constexpr std::string_view kDefaultKey = "{00000001-0000-0000-0000-000000000000}";

/// The key that stands for none.
inline constexpr std::string_view kZeroKey = "{00000000-0000-0000-0000-000000000000}";

/// The payment terms of projects that come from QuickBooks.
inline constexpr std::string_view kImportedPaymentTerms = "{0003D64E-0000-0000-0000-000000000000}";

/// A key for a new host row. When none can be made the user is told and the error raised, so no row is left keyless.
std::string NewGUID();

/// The first candidate for which `selectTaken` finds no row. Attempts count from 0; after a great many it raises.
std::string FirstFreeValue(Connection& db, SqlLiteral<1> selectTaken,
                           const std::function<std::string(int attempt)>& candidate);

/// `value`, or it with digits appended (X1, X12, X123...), such that no row of the table has it in the field. The value
/// gives way to the digits where both would not fit `maxLength`.
std::string GetUniqueFieldValue(Connection& db, SqlName table, SqlName field, int maxLength, std::string_view value);

}  // namespace plqb
