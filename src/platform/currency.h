#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/decimal.h"

namespace plqb {

/// An amount of money, exact to four decimals like the host database's money columns. Whatever does not fit four
/// decimals is rounded, halves to even; whatever does not fit 64 bits raises an overflow error.
class Currency {
public:
    static constexpr int kPlaces = 4;
    static constexpr std::int64_t kScale = 10'000;

    constexpr Currency() = default;
    constexpr Currency(int whole) : m_scaled(whole * kScale) {}
    Currency(double) = delete;  // would silently pass through int; say FromDouble

    static constexpr Currency FromScaled(std::int64_t tenThousandths) {
        Currency amount;
        amount.m_scaled = tenThousandths;
        return amount;
    }
    static Currency FromDouble(double number);
    static std::optional<Currency> Parse(std::string_view text);

    [[nodiscard]] constexpr std::int64_t Scaled() const { return m_scaled; }
    [[nodiscard]] double ToDouble() const { return static_cast<double>(m_scaled) / kScale; }

    /// Without trailing zeros: "12.5".
    [[nodiscard]] std::string ToText() const;

    /// With exactly `places` decimals (at most four), halves away from zero: "12.50".
    [[nodiscard]] std::string ToFixed(int places) const;

    [[nodiscard]] Currency Round(int places, Halves halves = Halves::ToEven) const;
    [[nodiscard]] Currency Abs() const { return *this < 0 ? -*this : *this; }

    Currency& operator+=(Currency other);
    Currency& operator-=(Currency other);

    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    friend Currency operator-(Currency a) { return Currency() - a; }
    friend Currency operator*(Currency amount, double factor) { return FromDouble(amount.ToDouble() * factor); }
    friend Currency operator*(double factor, Currency amount) { return amount * factor; }
    friend Currency operator/(Currency amount, double divisor);
    // clang-tidy 14 takes the 0 that a defaulted <=> compares with for a null pointer.
    friend constexpr auto operator<=>(Currency, Currency) = default;  // NOLINT(modernize-use-nullptr)

private:
    std::int64_t m_scaled = 0;
};

/// `dividend / divisor`, raising on a zero divisor instead of giving infinity.
double Divide(double dividend, double divisor);

namespace literals {

/// `12.50_money`, read from its digits rather than through a double.
inline Currency operator""_money(const char* digits) {
    return Currency::Parse(digits).value();
}

}  // namespace literals
}  // namespace plqb
