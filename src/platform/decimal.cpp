#include "platform/decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/error.h"

namespace plqb {
namespace {

[[noreturn]] void RaiseOverflow() {
    throw Error(errors::kOverflow, "Overflow");
}

/// A number as 0.`digits` times 10^`point`.
struct Digits {
    std::string digits;
    std::int64_t point = 0;
};

/// `text` is known to be a number. Every amount read or rounded passes here, so it is read in one pass.
Digits DigitsOf(std::string_view text) {
    const std::size_t e = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, e);
    const double exponent = e == std::string_view::npos ? 0 : ParseNumber(text.substr(e + 1)).value_or(0);
    Digits number;
    number.digits.reserve(mantissa.size());
    std::optional<std::size_t> whole;
    for (const char c : mantissa) {
        if (c == '.') {
            if (!whole) whole = number.digits.size();
        } else if (c != ' ' && c != '+' && c != '-') {
            number.digits += c;
        }
    }
    number.point = static_cast<std::int64_t>(whole.value_or(number.digits.size())) +
                   static_cast<std::int64_t>(std::clamp(exponent, -1e4, 1e4));
    return number;
}

bool RoundsUp(std::string_view dropped, bool keptIsOdd, Halves halves) {
    if (dropped.empty() || dropped.front() != '5') return !dropped.empty() && dropped.front() > '5';
    const bool exactlyHalf = dropped.find_first_not_of('0', 1) == std::string_view::npos;
    return !exactlyHalf || keptIsOdd || halves == Halves::AwayFromZero;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
    std::string_view trimmed = text;
    trimmed.remove_prefix(std::min(trimmed.find_first_not_of(' '), trimmed.size()));
    trimmed.remove_suffix(trimmed.size() - (trimmed.find_last_not_of(' ') + 1));
    if (trimmed.starts_with('+') && !trimmed.starts_with("+-")) trimmed.remove_prefix(1);
    double number = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto [stop, problem] = std::from_chars(trimmed.data(), end, number);
    if (problem != std::errc{} || stop != end || !std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<std::int64_t> ParseScaled(std::string_view text, int places, Halves halves) {
    const std::optional<double> number = ParseNumber(text);
    if (!number) return std::nullopt;

    const auto [digits, point] = DigitsOf(text);
    if (point + places < 0) return 0;
    const auto kept = static_cast<std::size_t>(point + places);

    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t scaled = 0;
    for (std::size_t i = 0; i < kept; ++i) {
        const int digit = i < digits.size() ? digits[i] - '0' : 0;
        if (scaled > (kMax - 1 - digit) / 10) RaiseOverflow();
        scaled = scaled * 10 + digit;
    }
    if (RoundsUp(std::string_view(digits).substr(std::min(kept, digits.size())), scaled % 2 != 0, halves)) ++scaled;
    return *number < 0 ? -scaled : scaled;
}

std::string FormatScaled(std::int64_t scaled, int places) {
    const auto magnitude = scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::array<char, 24> digits{};
    const std::string_view written(digits.data(),
                                   std::to_chars(digits.data(), digits.data() + digits.size(), magnitude).ptr);
    std::string text = scaled < 0 ? "-" : "";
    // At least one digit before the point.
    text.append(static_cast<std::size_t>(std::max<std::ptrdiff_t>(places + 1 - std::ssize(written), 0)), '0');
    text += written;
    if (places > 0) text.insert(text.end() - places, '.');
    return text;
}

std::int64_t Scale(double number, int places, Halves halves) {
    const std::optional<std::int64_t> scaled = ParseScaled(FormatNumber(number), places, halves);
    if (!scaled) RaiseOverflow();
    return *scaled;
}

double Round(double number, int places, Halves halves) {
    const std::int64_t scaled = Scale(number, places, halves);
    // Both the quotient of two doubles held exactly and the reading of decimal text are the double nearest to the
    // exact value, so they agree, and the quotient costs no text. Every amount and the progress bar round here.
    constexpr std::int64_t kExact = std::int64_t{1} << std::numeric_limits<double>::digits;
    constexpr std::array kPowers{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (places >= 0 && places < std::ssize(kPowers) && scaled > -kExact && scaled < kExact) {
        return static_cast<double>(scaled) / kPowers[static_cast<std::size_t>(places)];
    }
    return *ParseNumber(FormatScaled(scaled, places));
}

std::string FormatFixed(double number, int places) {
    return FormatScaled(Scale(number, places, Halves::AwayFromZero), places);
}

std::string FormatNumber(double number) {
    if (number == 0) return "0";
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), number, std::chars_format::general, 15).ptr;
    return {text.data(), end};
}

std::string DropTrailingZeros(std::string number) {
    if (number.find('.') == std::string::npos) return number;
    number.erase(number.find_last_not_of('0') + 1);
    if (number.ends_with('.')) number.pop_back();
    return number;
}

}  // namespace plqb
