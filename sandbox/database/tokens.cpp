/*
 * Splits an SQL text into tokens and lets a parser step through them. The constructor of Tokens
 * runs a Scanner over the whole text, so an unclosed quotation raises there, before any parsing.
 * The list ends with an End token, at which Peek stops and Next raises. At and Accept try a
 * spelling and leave the position alone on a mismatch, while Expect and its kin raise a syntax
 * error. The list does not change after construction, so references to tokens stay valid as the
 * position moves.
 */
#include "sandbox/database/tokens.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "platform/text.h"

namespace plqb::sandbox {
namespace {

using Class = Token::Class;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsInWord(char c) {
    // std::isalnum is undefined for negative values, which bytes above 127 have where char is
    // signed; hence the cast.
    return c == '_' || std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool IsReserved(std::string_view word) {
    static const std::set<std::string_view> kReserved{
        "ALL",    "AND",      "AS",    "ASC",    "BETWEEN",   "BY",     "CASE",   "CREATE", "CROSS",  "DELETE",
        "DESC",   "DISTINCT", "ELSE",  "END",    "ESCAPE",    "EXCEPT", "EXISTS", "FROM",   "FULL",   "GROUP",
        "HAVING", "IN",       "INNER", "INSERT", "INTERSECT", "INTO",   "IS",     "JOIN",   "KEY",    "LEFT",
        "LIKE",   "NOT",      "NULL",  "ON",     "OR",        "ORDER",  "OUTER",  "RIGHT",  "SELECT", "SET",
        "TABLE",  "THEN",     "TOP",   "UNION",  "UPDATE",    "USER",   "VALUES", "WHEN",   "WHERE",  "WITH"};
    return kReserved.contains(ToUpper(word));
}

class Scanner {
public:
    explicit Scanner(std::string_view sql) : m_rest(sql) {}

    Token Next() {
        SkipBlanksAndComments();
        if (m_rest.empty()) return {};
        // N'abc' is read as 'abc'. This has to precede the test for words, which would take the N
        // as a name.
        if (m_rest.starts_with("N'")) m_rest.remove_prefix(1);
        const char first = m_rest.front();
        // Comes before words, which may contain digits but not begin with one: a1 is one word, 1a
        // a number and then a word.
        if (IsDigit(first)) return {Class::Number, TakeWhile([](char c) { return IsDigit(c) || c == '.'; })};
        if (IsInWord(first)) return {Class::Word, TakeWhile(IsInWord)};
        if (m_rest.starts_with("{guid ")) return JetGuid();
        switch (first) {
            case '\'': return {Class::Text, TakeQuoted('\'')};
            case '"': return {Class::QuotedName, TakeQuoted('"')};
            case '[': return {Class::QuotedName, TakeQuoted(']')};
            case '#': return {Class::Date, TakeQuoted('#')};
            // Numbered in order of appearance, so "a = ? AND b = ?" gives 1 and 2. A mark within
            // quotes or a comment is not counted.
            case '?': Take(1); return {Class::Parameter, std::to_string(++m_parameters)};
            default: break;
        }
        // Operators of two characters are taken whole, so "<=" never arrives as "<" and "=".
        const std::string_view pair = m_rest.substr(0, 2);
        return {Class::Symbol, Take(pair == "<=" || pair == ">=" || pair == "<>" || pair == "!=" ? 2 : 1)};
    }

private:
    void SkipBlanksAndComments() {
        while (true) {
            // With only blanks left the search gives npos, which min turns into dropping the rest.
            m_rest.remove_prefix(std::min(m_rest.find_first_not_of(" \t\r\n"), m_rest.size()));
            if (!m_rest.starts_with("--")) return;
            // The line break stays, to be skipped as a blank in the next round, where another
            // comment may follow.
            m_rest.remove_prefix(std::min(m_rest.find('\n'), m_rest.size()));
        }
    }

    std::string Take(std::size_t count) {
        std::string taken(m_rest.substr(0, count));
        m_rest.remove_prefix(taken.size());
        return taken;
    }

    std::string TakeWhile(bool (*belongs)(char)) {
        return Take(static_cast<std::size_t>(std::find_if_not(m_rest.begin(), m_rest.end(), belongs) - m_rest.begin()));
    }

    /// A closing mark that is doubled stands for itself.
    std::string TakeQuoted(char closing) {
        std::string text;
        while (true) {
            // Drops the opening mark in the first round and the second mark of a doubled pair in
            // later ones. 'it''s' gives "it", then the mark, then "s".
            m_rest.remove_prefix(1);
            const std::size_t end = m_rest.find(closing);
            if (end == std::string_view::npos) throw Error(sql_errors::kBadStatement, "Unclosed quotation mark.");
            text += Take(end);
            m_rest.remove_prefix(1);
            if (!m_rest.starts_with(closing)) return text;
            text += closing;
        }
    }

    Token JetGuid() {
        Take(std::string_view("{guid ").size());
        // Keeps the inner braces: {guid {AB}} gives {AB}. The + 1 takes in the first of the two
        // closing braces, and the Take after it drops the other.
        Token guid{Class::Guid, Take(m_rest.find("}}") + 1)};
        Take(1);
        return guid;
    }

    std::string_view m_rest;
    int m_parameters = 0;
};

}  // namespace

Tokens::Tokens(std::string_view sql) {
    Scanner scanner(sql);
    do {
        m_tokens.push_back(scanner.Next());
    } while (m_tokens.back().is != Class::End);
}

const Token& Tokens::Peek(std::size_t ahead) const {
    return m_tokens[std::min(m_position + ahead, m_tokens.size() - 1)];
}

const Token& Tokens::Next() {
    if (AtEnd()) RaiseSyntaxError();
    return m_tokens[m_position++];
}

bool Tokens::At(std::string_view spelling, std::size_t ahead) const {
    const Token& token = Peek(ahead);
    // Only bare words and symbols match, so a column quoted as [FROM] or the string 'FROM' is not
    // mistaken for the keyword.
    return token.text.size() == spelling.size() && (token.is == Class::Word || token.is == Class::Symbol) &&
           EqualsNoCase(token.text, spelling);
}

bool Tokens::AtName() const {
    // Quoting lifts the ban on reserved words: ORDER is no name, [ORDER] is one.
    return Peek().is == Class::QuotedName || (Peek().is == Class::Word && !IsReserved(Peek().text));
}

bool Tokens::Accept(std::string_view spelling) {
    if (!At(spelling)) return false;
    ++m_position;
    return true;
}

void Tokens::Expect(std::string_view spelling) {
    if (!Accept(spelling)) RaiseSyntaxError();
}

std::string Tokens::ExpectName() {
    if (!AtName()) RaiseSyntaxError();
    return Next().text;
}

std::vector<std::string> Tokens::ExpectNames() {
    std::vector<std::string> names;
    Expect("(");
    do {
        names.push_back(ExpectName());
    } while (Accept(","));
    Expect(")");
    return names;
}

Type Tokens::ExpectType() {
    static const std::map<std::string_view, Kind> kKinds{
        {"NVARCHAR", Kind::Text}, {"VARCHAR", Kind::Text},          {"NCHAR", Kind::Text},
        {"CHAR", Kind::Text},     {"UNIQUEIDENTIFIER", Kind::Guid}, {"BIT", Kind::Bit},
        {"INT", Kind::Int},       {"SMALLINT", Kind::SmallInt},     {"MONEY", Kind::Money},
        {"FLOAT", Kind::Float},   {"DATETIME", Kind::Date}};
    const auto known = kKinds.find(ToUpper(Peek().text));
    if (known == kKinds.end()) RaiseSyntaxError();
    // Must precede Next, as At looks at the type's name while it is still the current token.
    Type type{.kind = known->second, .padded = At("CHAR") || At("NCHAR")};
    Next();
    if (type.kind != Kind::Text) return type;

    Expect("(");
    // MAX leaves the width at the default that Type gives it.
    if (type.padded || !Accept("MAX")) type.width = static_cast<int>(Value(Next().text).Int());
    Expect(")");
    return type;
}

bool Tokens::SkipToFrom() {
    int depth = 0;
    // The depth counts from the current token. In "a, (SELECT b FROM t) FROM u" the inner FROM
    // lies at depth 1 and is passed over. A closing parenthesis that takes the depth to -1 ends
    // the subquery at hand, and the search with it.
    for (std::size_t ahead = 0; depth >= 0 && Peek(ahead).is != Class::End; ++ahead) {
        if (At("(", ahead)) ++depth;
        if (At(")", ahead)) --depth;
        if (depth != 0) continue;
        // A FROM beyond either of these belongs to another query.
        if (At("UNION", ahead) || At(";", ahead)) break;
        if (At("FROM", ahead)) {
            m_position += ahead;
            return true;
        }
    }
    return false;
}

void Tokens::RaiseSyntaxError() const {
    throw Error(sql_errors::kBadStatement,
                AtEnd() ? "Incorrect syntax at the end." : "Incorrect syntax near '" + Peek().text + "'.");
}

}  // namespace plqb::sandbox
