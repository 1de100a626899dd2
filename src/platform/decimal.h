#pragma once

// Numbers as decimal text, with a point and no grouping, whatever the locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plqb {

enum class Halves { ToEven, AwayFromZero };

/// The number in the text ("-12.5", "1e3"; blanks around it are allowed), or nothing when it is not one.
std::optional<double> ParseNumber(std::string_view text);

/// The number in the text times 10^places, rounded on its decimal digits; nothing when the text is not a number.
/// Raises an overflow error when the result does not fit.
std::optional<std::int64_t> ParseScaled(std::string_view text, int places, Halves halves);

/// The reverse, with exactly `places` decimals: (-1250, 2) is "-12.50".
std::string FormatScaled(std::int64_t scaled, int places);

/// `number` times 10^places. The number counts as the 15 digits that it prints as, so 2.675 is a half, although the
/// nearest double lies just below it.
std::int64_t Scale(double number, int places, Halves halves);

double Round(double number, int places, Halves halves = Halves::ToEven);

/// With exactly `places` decimals, halves away from zero.
std::string FormatFixed(double number, int places);

/// With up to 15 significant digits and no trailing zeros.
std::string FormatNumber(double number);

/// "12.500" becomes "12.5", and "12.00" becomes "12".
std::string DropTrailingZeros(std::string number);

}  // namespace plqb
