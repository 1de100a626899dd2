#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/currency.h"
#include "platform/date_time.h"

namespace plqb {

using Null = std::monostate;
inline constexpr Null kNull;

/// What a column, a bound parameter or a qbXML element holds.
///
/// The conversions are automation's, less the locale: True is -1, a fraction rounds to even, and text must spell a
/// value of the wanted type (else a type mismatch is raised). Null converts to the empty text and to nothing else; say
/// `value.Or(0).Money()` where Null has a meaning.
class Value {
public:
    using Variant = std::variant<Null, bool, std::int64_t, double, Currency, DateTime, std::string>;

    Value() = default;
    Value(Null) {}
    Value(std::same_as<bool> auto flag) : m_value(flag) {}
    template <std::integral Integer>
    requires(!std::same_as<Integer, bool>) Value(Integer number) : m_value(static_cast<std::int64_t>(number)) {}
    Value(double number) : m_value(number) {}
    Value(Currency amount) : m_value(amount) {}
    Value(DateTime time) : m_value(time) {}
    Value(std::string text) : m_value(std::move(text)) {}
    Value(std::string_view text) : m_value(std::string(text)) {}
    Value(const char* text) : m_value(std::string(text)) {}
    template <typename T>
    Value(const std::optional<T>& maybe) : Value(maybe ? Value(*maybe) : Value()) {}

    [[nodiscard]] bool IsNull() const { return std::holds_alternative<Null>(m_value); }
    [[nodiscard]] Value Or(const Value& fallback) const { return IsNull() ? fallback : *this; }

    /// Dates read "2013-03-04", or "2013-03-04 14:39:03" when they have a time; Booleans "True" and "False".
    [[nodiscard]] std::string Text() const;
    [[nodiscard]] bool Bool() const;
    [[nodiscard]] std::int64_t Int() const;
    [[nodiscard]] double Double() const;
    [[nodiscard]] Currency Money() const;
    [[nodiscard]] DateTime Date() const;

    /// Whether a flag is set, be it a Boolean, 1 or -1. Null is not set.
    [[nodiscard]] bool IsSet() const { return Or(false).Bool(); }

    [[nodiscard]] const Variant& AsVariant() const { return m_value; }

    /// Equal in type and in value.
    friend bool operator==(const Value&, const Value&) = default;

private:
    Variant m_value;
};

/// Null for an empty text: an unknown key is no key, and a key column would refuse the empty text.
inline Value NullIfEmpty(std::string_view text) {
    return text.empty() ? Value() : Value(text);
}

/// Makes one visitor of several lambdas, for `std::visit` on `AsVariant()`.
template <typename... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
template <typename... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

}  // namespace plqb
