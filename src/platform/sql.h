#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"

namespace plqb {

/// Statement text with `Placeholders` question marks. It can only be made at compile time, which is also when the
/// marks are counted.
template <std::size_t Placeholders>
class SqlLiteral {
public:
    consteval SqlLiteral(const char* text) : m_text(text) {
        std::size_t found = 0;
        bool quoted = false;
        for (const char c : m_text) {
            if (c == '\'') quoted = !quoted;
            if (c == '?' && !quoted) ++found;
        }
        if (found != Placeholders) throw "the statement needs one value for each question mark";
    }

    [[nodiscard]] constexpr std::string_view Text() const { return m_text; }

private:
    std::string_view m_text;
};

/// The name of a table or a column, or any other piece of a statement without values.
using SqlName = SqlLiteral<0>;

/// A statement, or a piece of one: literal text and the values bound to its question marks. There is no way to make
/// one from a run-time string, so nothing from outside can change what a statement does.
///
///     Sql{"UPDATE contact SET QBLinkID = ? WHERE contact_id = ?;", listId, clientId}
///     "SELECT * FROM " + Sql{table} + Sql{" WHERE QBLinkID = ?", listId}
class Sql {
public:
    Sql() = default;

    template <typename... Values>
    explicit Sql(SqlLiteral<sizeof...(Values)> text, const Values&... values)
        : m_text(text.Text()), m_values{Value(values)...} {}

    /// "?,?,?" with one value for each mark, for IN (...). An empty list gives NULL, which matches nothing.
    static Sql List(std::span<const std::string> values);

    /// Jet's #yyyy-mm-dd#.
    static Sql JetDate(DateTime date);

    /// Jet's {guid {...}}. Raises a type mismatch unless the text is a GUID.
    static Sql JetGuid(std::string_view text);

    [[nodiscard]] const std::string& Text() const { return m_text; }
    [[nodiscard]] const std::vector<Value>& Values() const { return m_values; }
    [[nodiscard]] bool IsEmpty() const { return m_text.empty(); }

    Sql& operator+=(const Sql& piece);
    Sql& operator+=(SqlName piece) { return *this += Sql{piece}; }

    friend Sql operator+(Sql a, const Sql& b) { return std::move(a += b); }
    friend Sql operator+(Sql a, SqlName b) { return std::move(a += b); }
    friend Sql operator+(SqlName a, const Sql& b) { return Sql{a} + b; }

private:
    std::string m_text;
    std::vector<Value> m_values;
};

}  // namespace plqb
