/*
 * Puts separators into identity numbers and checks their shape, each function working on its
 * argument alone. The formatters share Grouped and differ in what a malformed number gives:
 * FormatSSN returns nothing, FormatNiNumber a placeholder, and FormatSIN the grouped text
 * unchecked, which leaves the check to IsValidSIN.
 */
#include "sync/employees/identity_numbers.h"

#include <algorithm>

#include "platform/text.h"

namespace plqb {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

/// Groups of those lengths and then the rest, with the separator between them.
std::string Grouped(std::string_view text, std::initializer_list<std::size_t> lengths, char separator) {
    std::string grouped;
    for (const std::size_t length : lengths) {
        const std::string group = Left(text, length);
        // Removes what was really taken, which may be less than the length asked for; a short "12"
        // in groups of 3 and 2 gives "12--".
        text.remove_prefix(group.size());
        grouped += group + separator;
    }
    return grouped.append(text);
}

}  // namespace

std::optional<std::string> FormatSSN(std::string_view stored) {
    const bool hasDashes = stored.size() > 6 && stored[3] == '-' && stored[6] == '-';
    std::string number = hasDashes ? std::string(stored) : Grouped(stored, {3, 2}, '-');
    // The rejected numbers are compared after grouping, so both stored forms are caught.
    if (CharacterCount(number) != 11 || number == "111-11-1111" || number == "333-33-3333") return std::nullopt;
    return number;
}

std::string FormatSIN(std::string_view stored) {
    return Grouped(stored, {3, 3}, ' ');
}

bool IsValidSIN(std::string_view text) {
    const auto isSeparator = [](char c) { return c == ' ' || c == '-'; };
    if (text.size() != 11 || !isSeparator(text[3]) || !isSeparator(text[7])) return false;
    const std::string digits = ReplaceEach(text, " -", "");
    if (digits.size() != 9 || !std::ranges::all_of(digits, IsDigit)) return false;

    int sum = 0;  // Luhn's
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Every second digit is doubled and the digits of the product added: 123 456 782 gives
        // 1+4+3+8+5+3+7+7+2 = 40, which is valid.
        const int weighted = (digits[i] - '0') * (i % 2 == 0 ? 1 : 2);
        sum += weighted / 10 + weighted % 10;
    }
    return sum % 10 == 0;
}

std::string FormatNiNumber(std::string_view stored) {
    const std::string number = Grouped(stored, {2, 2, 2, 2}, ' ');
    // Nine characters and four spaces make 13.
    const bool wellFormed =
        CharacterCount(number) == 13 && !IsDigit(number[0]) && !IsDigit(number[1]) && !IsDigit(number.back());
    return wellFormed ? number : std::string(kPlaceholderNiNumber);
}

std::string MaskIdentityNumber(std::string_view number) {
    std::string masked(number);
    std::ranges::replace_if(
        masked, [](char c) { return c != ' ' && c != '-'; }, '*');
    return masked;
}

}  // namespace plqb
