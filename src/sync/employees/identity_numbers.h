#pragma once

// National identity numbers, from the form in which the host stores them to the one that QuickBooks wants.

#include <optional>
#include <string>
#include <string_view>

namespace plqb {

/// What a British employee gets whose number is unknown or malformed; QuickBooks insists on one.
inline constexpr std::string_view kPlaceholderNiNumber = "AA 00 00 00 A";

/// "123-45-6789"; nothing for a malformed number, and for the two that QuickBooks rejects.
std::optional<std::string> FormatSSN(std::string_view stored);

/// "123 456 789", valid or not.
std::string FormatSIN(std::string_view stored);

/// Whether the text is three groups of three digits with a correct check digit.
bool IsValidSIN(std::string_view text);

/// "QQ 12 34 56 C", or the placeholder.
std::string FormatNiNumber(std::string_view stored);

/// Only the shape of the number, for logs and boxes.
std::string MaskIdentityNumber(std::string_view number);

}  // namespace plqb
