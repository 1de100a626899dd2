// The operators rank alike in both dialects, so the parentheses of the statement are kept and none is added.

#include <fmt/core.h>

#include <array>
#include <utility>

#include "platform/text.h"
#include "sandbox/database/translator.h"

namespace plqb::sandbox {
namespace {

using Class = Token::Class;

// Refuses a bare value such as "WHERE a", which SQLite itself would take, treating a number other
// than zero as true.
std::string AsCondition(Expression expression) {
    if (expression.type.kind == Kind::Condition) return std::move(expression.sql);
    throw Error(sql_errors::kBadStatement, "An expression of non-boolean type where a condition is expected.");
}

Expression Compare(Expression left, std::string_view comparison, Expression right) {
    std::array sides{std::move(left), std::move(right)};
    // Unify needs both sides together to settle on a type, so the text is put together only after
    // it.
    Unify(sides);
    return Condition(fmt::format("{} {} {}", sides[0].sql, comparison, sides[1].sql));
}

}  // namespace

Expression Translator::ReadValue() {
    Expression value = ReadSum();
    // A parenthesised comparison such as (a = 1) comes through ReadSum as a condition, and is
    // refused here where a value is needed.
    if (value.type.kind == Kind::Condition) m_tokens.RaiseSyntaxError();
    return value;
}

std::vector<Expression> Translator::ReadValues() {
    std::vector<Expression> values;
    do {
        values.push_back(ReadValue());
    } while (m_tokens.Accept(","));
    return values;
}

std::string Translator::ReadCondition() {
    return AsCondition(ReadLogical());
}

/// A condition, or a value: after an opening parenthesis either may follow.
Expression Translator::ReadLogical() {
    // Not checked yet: a value with no AND or OR after it goes back as a value, which
    // ReadParenthesised relies on for (a + 1).
    Expression result = ReadPredicate();
    // AND and OR share one loop without being ranked, which is enough because the text goes out in
    // the order it came in. "a = 1 OR b = 2 AND c = 3" keeps its shape, and the database applies
    // the AND first.
    while (m_tokens.At("AND") || m_tokens.At("OR")) {
        const std::string left = AsCondition(std::move(result)) + ' ' + m_tokens.Next().text + ' ';
        result = Condition(left + AsCondition(ReadPredicate()));
    }
    return result;
}

Expression Translator::ReadPredicate() {
    // NOT covers one predicate, not the rest of the condition: in "NOT a = 1 AND b = 2" it negates
    // a = 1 alone.
    if (m_tokens.Accept("NOT")) return Condition("NOT " + AsCondition(ReadPredicate()));
    if (m_tokens.Accept("EXISTS")) {
        m_tokens.Expect("(");
        const Relation rows = ReadQuery();
        m_tokens.Expect(")");
        return Condition("EXISTS (" + rows.query + ')');
    }
    Expression left = ReadSum();
    // The order of the spellings does not matter, since a token is compared whole and "<" does not
    // match "<=".
    for (const std::string_view comparison : {"=", "<>", "!=", "<", "<=", ">", ">="}) {
        if (m_tokens.Accept(comparison)) return Compare(std::move(left), comparison, ReadValue());
    }
    if (!m_tokens.Accept("IS")) return ReadNegatable(std::move(left));
    const bool negated = m_tokens.Accept("NOT");
    m_tokens.Expect("NULL");
    return Condition(left.sql + (negated ? " IS NOT NULL" : " IS NULL"));
}

/// IN, LIKE or BETWEEN, if one follows.
Expression Translator::ReadNegatable(Expression left) {
    const std::string negation = m_tokens.Accept("NOT") ? " NOT" : "";
    if (m_tokens.Accept("IN")) return ReadIn(std::move(left), negation);
    if (m_tokens.Accept("LIKE")) {
        // Both sides are made text, since LIKE compares characters.
        std::string sql = Coerce(left, Kind::Text).sql + negation + " LIKE " + Coerce(ReadValue(), Kind::Text).sql;
        if (m_tokens.Accept("ESCAPE")) sql += " ESCAPE " + ReadValue().sql;
        return Condition(sql);
    }
    if (m_tokens.Accept("BETWEEN")) {
        std::vector values{std::move(left), ReadValue()};
        // This AND belongs to BETWEEN. ReadValue stops in front of it, and taking it here keeps it
        // from ReadLogical. In "a BETWEEN 1 AND 5 AND b = 2" only the second AND joins two
        // conditions.
        m_tokens.Expect("AND");
        values.push_back(ReadValue());
        Unify(values);
        return Condition(fmt::format("{}{} BETWEEN {} AND {}", values[0].sql, negation, values[1].sql, values[2].sql));
    }
    // A NOT after a value has to lead to one of the three forms above, so "a NOT = 1" ends here.
    if (!negation.empty()) m_tokens.RaiseSyntaxError();
    return left;
}

Expression Translator::ReadIn(Expression left, const std::string& negation) {
    m_tokens.Expect("(");
    std::vector<Expression> values;
    std::string from;
    if (m_tokens.At("SELECT")) {
        const Relation rows = ReadOneColumnQuery();
        // The subquery is wrapped in a SELECT of its one column, which gives Unify an expression
        // to work on: "a IN (SELECT b FROM t)" takes the form "a IN (SELECT c0 FROM (...))".
        values.push_back({"c0", rows.columns[0].type});
        from = " FROM (" + rows.query + ')';
    } else {
        values = ReadValues();
    }
    m_tokens.Expect(")");

    // The left side joins the list so that it and the candidates are unified together; subspan(1)
    // then keeps it out of the parentheses.
    values.insert(values.begin(), std::move(left));
    Unify(values);
    return Condition(fmt::format("{}{} IN ({}{}{})", values[0].sql, negation, from.empty() ? "" : "SELECT ",
                                 CommaList(std::span(values).subspan(1)), from));
}

Expression Translator::ReadSum() {
    Expression result = ReadProduct();
    while (m_tokens.At("+") || m_tokens.At("-")) {
        const std::string& operation = m_tokens.Next().text;
        // The result so far becomes the left side, so a - b - c is built as a - b first and then
        // less c.
        result = Arithmetic(std::move(result), operation, ReadProduct());
    }
    return result;
}

Expression Translator::ReadProduct() {
    Expression result = ReadOperand();
    while (m_tokens.At("*") || m_tokens.At("/")) {
        const std::string& operation = m_tokens.Next().text;
        result = Arithmetic(std::move(result), operation, ReadOperand());
    }
    return result;
}

Expression Translator::ReadOperand() {
    if (m_tokens.Accept("-")) {
        // Negation is a subtraction from 0, so Arithmetic settles its type as well. The
        // parentheses are needed: 5 - -3 has to be 5 - (0 - 3), which is 8, where 5 - 0 - 3 would
        // be 2. The minus takes one operand, so in -a * b it covers a alone.
        const Expression negative = Arithmetic({"0", {Kind::SmallInt}}, "-", ReadOperand());
        return {'(' + negative.sql + ')', negative.type};
    }
    if (m_tokens.Accept("NULL")) return {"NULL"};
    if (m_tokens.Accept("(")) return ReadParenthesised();
    if (m_tokens.Accept("CASE")) return ReadCase();
    // Comes before names and does not ask whether the word is reserved, so LEFT(a, 2) is a call
    // although LEFT alone cannot be a name.
    if (m_tokens.Peek().is == Class::Word && m_tokens.At("(", 1)) return ReadCall();
    return m_tokens.AtName() ? ReadColumn() : ReadLiteral();
}

Expression Translator::ReadLiteral() {
    const Token& token = m_tokens.Peek();
    Expression literal;
    switch (token.is) {
        case Class::Number:
            literal = {token.text, {token.text.find('.') == std::string::npos ? Kind::Int : Kind::Float}};
            break;
        case Class::Text: literal = Computed(QuoteText(token.text), {Kind::Text}); break;
        case Class::Date: literal = Coerce({QuoteText(token.text), {Kind::Text}}, Kind::Date); break;
        case Class::Guid: literal = Coerce({QuoteText(token.text), {Kind::Text}}, Kind::Guid); break;
        case Class::Parameter: {
            const std::size_t number = std::stoul(token.text);
            if (number > m_parameters.size()) throw Error(sql_errors::kBadStatement, "No value given for a parameter.");
            // The number stays in the text, as in ?2, because an operand may be written out more
            // than once, as ReadCase does with its subject, and unnumbered marks would then count
            // as further parameters. The type is that of the value given, so the translation
            // depends on the values too.
            literal = Computed('?' + token.text, {KindOf(m_parameters[number - 1])});
            break;
        }
        default: m_tokens.RaiseSyntaxError();
    }
    // Moves on only now, since RaiseSyntaxError names the current token and must still find the
    // one that was refused.
    m_tokens.Next();
    return literal;
}

Expression Translator::ReadParenthesised() {
    Expression result;
    if (m_tokens.At("SELECT")) {
        const Relation rows = ReadOneColumnQuery();
        result = Computed('(' + rows.query + ')', rows.columns[0].type);
    } else {
        // Both (a + 1) and (a = 1 OR b = 2) arrive here. The type is carried over with the text,
        // so the caller can tell which it got.
        result = ReadLogical();
        result.sql = '(' + result.sql + ')';
    }
    m_tokens.Expect(")");
    return result;
}

Relation Translator::ReadOneColumnQuery() {
    Relation rows = ReadQuery();
    if (rows.columns.size() != 1) throw Error(sql_errors::kBadStatement, "The subquery must have one column.");
    return rows;
}

Expression Translator::ReadCase() {
    const std::optional<Expression> subject = m_tokens.At("WHEN") ? std::nullopt : std::optional(ReadValue());
    std::vector<std::string> conditions;
    std::vector<Expression> results;
    m_tokens.Expect("WHEN");
    do {
        // The subject is written into each comparison, so each pair is unified by itself. "CASE a
        // WHEN 1 THEN 'x' END" takes the form "CASE WHEN a = 1 THEN 'x' ELSE NULL END".
        conditions.push_back(subject ? Compare(*subject, "=", ReadValue()).sql : ReadCondition());
        m_tokens.Expect("THEN");
        results.push_back(ReadValue());
    } while (m_tokens.Accept("WHEN"));
    // Adds an entry in either case, so results is one longer than conditions and its last is the
    // ELSE, which Unify then takes into account.
    results.push_back(m_tokens.Accept("ELSE") ? ReadValue() : Expression{"NULL"});
    m_tokens.Expect("END");

    const Type type = Unify(results);
    std::string sql = "CASE";
    for (std::size_t i = 0; i < conditions.size(); ++i) sql += " WHEN " + conditions[i] + " THEN " + results[i].sql;
    return Computed(sql + " ELSE " + results.back().sql + " END", type);
}

Expression Translator::ReadCall() {
    const std::string name = ToUpper(m_tokens.Next().text);
    m_tokens.Expect("(");
    Expression result;
    if (name == "CONVERT") {
        const Type type = m_tokens.ExpectType();
        m_tokens.Expect(",");
        result = Cast(ReadValue(), type);
    } else if (name == "CAST") {
        Expression value = ReadValue();
        m_tokens.Expect("AS");
        result = Cast(std::move(value), m_tokens.ExpectType());
    } else if (name == "COUNT" && m_tokens.Accept("*")) {
        result = {"count(*)", {Kind::Int}};
    } else {
        const bool distinct = m_tokens.Accept("DISTINCT");
        // ReadValues wants at least one value, so a call with empty parentheses is dealt with
        // before it.
        result = Call(name, m_tokens.At(")") ? std::vector<Expression>() : ReadValues(), distinct);
    }
    m_tokens.Expect(")");
    return result;
}

Expression Translator::ReadColumn() {
    std::string qualifier;
    std::string name = m_tokens.ExpectName();
    // In a.b the name read first proves to be the qualifier: exchange hands over a and leaves b as
    // the name.
    if (m_tokens.Accept(".")) qualifier = std::exchange(name, m_tokens.ExpectName());

    // Innermost first. clang-tidy 14 cannot read libstdc++ 12's reverse view, which it would have this loop use.
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {  // NOLINT(modernize-loop-convert)
        std::vector<Expression> matches;
        for (const Source& source : *scope) {
            if (!qualifier.empty() && !EqualsNoCase(source.alias, qualifier)) continue;
            // Answered by the first source that fits the qualifier, without a look at its columns,
            // so the row key is never reported as ambiguous.
            if (name == kRowKey) return {source.RowKey(), {Kind::Int}};
            if (const Column* column = source.relation->Find(name)) matches.push_back(source.Reference(*column));
        }
        if (matches.size() > 1) throw Error(sql_errors::kBadStatement, "Ambiguous column name '" + name + "'.");
        // A match ends the search, so a column of a subquery hides one of the same name outside
        // it, and only matches within one scope are ambiguous. Without a match the next scope
        // outward is tried, which is how a subquery reaches the columns of the query around it.
        if (!matches.empty()) return matches.front();
    }
    throw Error(sql_errors::kBadStatement,
                fmt::format("Invalid column name '{}{}{}'.", qualifier, qualifier.empty() ? "" : ".", name));
}

}  // namespace plqb::sandbox
