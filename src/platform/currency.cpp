/*
 * Computes with amounts held as whole ten-thousandths. Sums and differences stay in integers and
 * are checked for overflow; products and quotients pass through a double and are rounded back to
 * four places. Rounding to fewer places goes through decimal text.
 */
#include "platform/currency.h"

#include "platform/error.h"

namespace plqb {

Currency Currency::FromDouble(double number) {
    return FromScaled(Scale(number, kPlaces, Halves::ToEven));
}

std::optional<Currency> Currency::Parse(std::string_view text) {
    const std::optional<std::int64_t> scaled = ParseScaled(text, kPlaces, Halves::ToEven);
    return scaled ? std::optional(FromScaled(*scaled)) : std::nullopt;
}

std::string Currency::ToText() const {
    return DropTrailingZeros(FormatScaled(m_scaled, kPlaces));
}

std::string Currency::ToFixed(int places) const {
    // Decimal text lets halves be judged on exact digits: 12.345 to two places scales to 1235 and
    // gives "12.35".
    return FormatScaled(*ParseScaled(ToText(), places, Halves::AwayFromZero), places);
}

Currency Currency::Round(int places, Halves halves) const {
    // 2.345 to two places, halves to even, scales to 234, becomes "2.34" and is parsed back as
    // 23400 ten-thousandths.
    return *Parse(FormatScaled(*ParseScaled(ToText(), places, halves), places));
}

Currency& Currency::operator+=(Currency other) {
    std::int64_t sum = 0;
    // Throws before the assignment, so the amount keeps its old value.
    if (__builtin_add_overflow(m_scaled, other.m_scaled, &sum)) throw Error(errors::kOverflow, "Overflow");
    return *this = FromScaled(sum);
}

Currency& Currency::operator-=(Currency other) {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(m_scaled, other.m_scaled, &difference)) throw Error(errors::kOverflow, "Overflow");
    return *this = FromScaled(difference);
}

Currency operator/(Currency amount, double divisor) {
    return Currency::FromDouble(Divide(amount.ToDouble(), divisor));
}

double Divide(double dividend, double divisor) {
    if (divisor == 0) throw Error(errors::kDivisionByZero, "Division by zero");
    return dividend / divisor;
}

}  // namespace plqb
