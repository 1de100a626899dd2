#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/database/types.h"

namespace plqb::sandbox {

struct Token {
    enum class Class { Word, QuotedName, Symbol, Number, Text, Date, Guid, Parameter, End };

    Class is = Class::End;
    std::string text;  ///< without its quotes; for a parameter its number, counted from 1
};

/// The tokens of a text in SQL Server's dialect, and a position among them. Words compare without case.
class Tokens {
public:
    explicit Tokens(std::string_view sql);

    [[nodiscard]] const Token& Peek(std::size_t ahead = 0) const;
    const Token& Next();

    /// Whether that word or symbol comes next.
    [[nodiscard]] bool At(std::string_view spelling, std::size_t ahead = 0) const;
    [[nodiscard]] bool AtEnd() const { return Peek().is == Token::Class::End; }

    /// Whether a name comes next: a quoted one, or a word that is not reserved.
    [[nodiscard]] bool AtName() const;

    bool Accept(std::string_view spelling);
    void Expect(std::string_view spelling);
    std::string ExpectName();

    /// "(a, b, c)".
    std::vector<std::string> ExpectNames();

    /// "int", "nvarchar(50)" and so on.
    Type ExpectType();

    /// Moves on to the FROM of the statement or subquery at hand; stays and says no when it has none.
    bool SkipToFrom();

    [[nodiscard]] std::size_t Position() const { return m_position; }
    void MoveTo(std::size_t position) { m_position = position; }

    [[noreturn]] void RaiseSyntaxError() const;

private:
    std::vector<Token> m_tokens;
    std::size_t m_position = 0;
};

}  // namespace plqb::sandbox
