#include <fmt/core.h>

#include <algorithm>

#include "platform/scope_exit.h"
#include "platform/text.h"
#include "sandbox/database/translator.h"

namespace plqb::sandbox {

Expression Translator::Source::Reference(const Column& column) const {
    const std::string name =
        relation->IsTable() ? QuoteName(column.name) : fmt::format("c{}", &column - relation->columns.data());
    return {QuoteName(alias) + '.' + name, column.type, column.name};
}

std::string Translator::Select::Text() const {
    std::string text = distinct ? "SELECT DISTINCT " : "SELECT ";
    for (std::size_t i = 0; i < values.size(); ++i) text += fmt::format("{}{} AS c{}", i ? ", " : "", values[i].sql, i);
    return text + clauses;
}

Relation Translator::ReadQuery() {
    return ReadUnion(ReadSelect());
}

Relation Translator::ReadUnion(Select first) {
    std::vector<Select> selects{std::move(first)};
    std::vector<std::string> operators{""};
    while (m_tokens.Accept("UNION")) {
        operators.emplace_back(m_tokens.Accept("ALL") ? " UNION ALL " : " UNION ");
        selects.push_back(ReadSelect(&selects.front()));
        if (selects.back().values.size() != selects.front().values.size()) {
            throw Error(sql_errors::kBadStatement, "The queries of a UNION must have an equal number of columns.");
        }
    }

    Relation result{.tables = m_tables};
    for (std::size_t i = 0; i < selects.front().values.size(); ++i) {
        std::vector<Expression> alternatives;
        alternatives.reserve(selects.size());
        for (const Select& select : selects) alternatives.push_back(select.values[i]);
        result.columns.push_back({selects.front().names[i], Unify(alternatives)});
        for (std::size_t s = 0; s < selects.size(); ++s) selects[s].values[i] = std::move(alternatives[s]);
    }

    const bool alone = selects.size() == 1;
    for (std::size_t s = 0; s < selects.size(); ++s) {
        const Select& select = selects[s];
        result.query += operators[s];
        result.query +=
            alone || select.limit.empty() ? select.Text() : "SELECT * FROM (" + select.Text() + select.limit + ')';
    }
    result.query += selects.back().order + (alone ? selects.back().limit : "");
    return result;
}

Translator::Select Translator::ReadSelect(const Select* firstOfUnion) {
    m_scopes.emplace_back();
    const ScopeExit leave([&] { m_scopes.pop_back(); });

    Select select;
    m_tokens.Expect("SELECT");
    select.distinct = m_tokens.Accept("DISTINCT");
    if (m_tokens.Accept("TOP")) select.limit = " LIMIT " + (m_tokens.At("(") ? ReadOperand() : ReadLiteral()).sql;

    std::size_t endOfFrom = 0;
    select.clauses = ReadFromAhead(endOfFrom);
    do {
        ReadSelectItem(select);
    } while (m_tokens.Accept(","));
    SkipFrom(endOfFrom);

    select.clauses += ReadWhere();
    const std::string grouping = ReadGrouping();
    select.clauses += grouping;
    select.order = ReadOrder(firstOfUnion ? firstOfUnion->names : select.names);

    const Scope& sources = m_scopes.back();
    const bool showsAColumn =
        std::ranges::any_of(select.values, [](const auto& value) { return !value.column.empty(); });
    if (sources.size() == 1 && sources[0].relation->IsTable() && showsAColumn && grouping.empty() && !select.distinct) {
        select.editable = sources[0];
    }
    return select;
}

void Translator::ReadSelectItem(Select& select) {
    std::string qualifier;
    if (m_tokens.At(".", 1) && m_tokens.At("*", 2)) {
        qualifier = m_tokens.ExpectName();
        m_tokens.Expect(".");
    }
    if (!m_tokens.Accept("*")) {
        select.values.push_back(ReadValue());
        const std::string alias = ReadAlias();
        select.names.push_back(alias.empty() ? select.values.back().column : alias);
        return;
    }
    const std::size_t before = select.values.size();
    for (const Source& source : m_scopes.back()) {
        if (!qualifier.empty() && !EqualsNoCase(source.alias, qualifier)) continue;
        for (const Column& column : source.relation->columns) {
            select.values.push_back(source.Reference(column));
            select.names.push_back(column.name);
        }
    }
    if (select.values.size() == before) throw Error(sql_errors::kBadStatement, "No table to select * from.");
}

std::string Translator::ReadWhere() {
    return m_tokens.Accept("WHERE") ? " WHERE " + ReadCondition() : "";
}

std::string Translator::ReadGrouping() {
    std::string sql;
    if (m_tokens.Accept("GROUP")) {
        m_tokens.Expect("BY");
        sql = " GROUP BY " + CommaList(ReadValues());
    }
    if (m_tokens.Accept("HAVING")) sql += " HAVING " + ReadCondition();
    return sql;
}

/// Only here may a name be that of a result column, which then goes before a table's.
std::string Translator::ReadOrder(const std::vector<std::string>& names) {
    if (!m_tokens.Accept("ORDER")) return {};
    m_tokens.Expect("BY");
    std::vector<std::string> keys;
    do {
        const auto named =
            std::ranges::find_if(names, [&](const auto& name) { return EqualsNoCase(name, m_tokens.Peek().text); });
        const bool continues = std::ranges::any_of(std::string_view(".(+-*/"), [&](char symbol) {
            return m_tokens.At({&symbol, 1}, 1);
        });
        if (named != names.end() && m_tokens.AtName() && !continues) {
            m_tokens.Next();
            keys.push_back(std::to_string(named - names.begin() + 1));
        } else {
            keys.push_back(ReadValue().sql);
        }
        if (!m_tokens.Accept("ASC") && m_tokens.Accept("DESC")) keys.back() += " DESC";
    } while (m_tokens.Accept(","));
    return " ORDER BY " + Join(keys, ", ");
}

/// FROM brings the names into scope that the text before it uses, so it is read first. `end` is for `SkipFrom`.
std::string Translator::ReadFromAhead(std::size_t& end) {
    const std::size_t start = m_tokens.Position();
    if (!m_tokens.SkipToFrom()) return {};
    m_tokens.Expect("FROM");
    std::string sql = " FROM " + ReadJoins();
    while (m_tokens.Accept(",")) sql += ", " + ReadJoins();
    end = m_tokens.Position();
    m_tokens.MoveTo(start);
    return sql;
}

void Translator::SkipFrom(std::size_t end) {
    if (end == 0) return;
    m_tokens.Expect("FROM");
    m_tokens.MoveTo(end);
}

std::string Translator::ReadJoins() {
    std::string sql = ReadSource();
    while (true) {
        if (m_tokens.At("LEFT") || m_tokens.At("RIGHT") || m_tokens.At("FULL")) {
            sql += ' ' + m_tokens.Next().text;
            m_tokens.Accept("OUTER");
        } else if (!m_tokens.Accept("INNER") && !m_tokens.At("JOIN")) {
            return sql;
        }
        m_tokens.Expect("JOIN");
        sql += " JOIN " + ReadSource();
        m_tokens.Expect("ON");
        sql += " ON " + ReadCondition();
    }
}

std::string Translator::ReadSource() {
    if (!m_tokens.Accept("(")) {
        const std::string name = m_tokens.ExpectName();
        const std::string alias = ReadAlias();
        return AddSource({alias.empty() ? name : alias, m_catalog.Get(name)});
    }
    if (!m_tokens.At("SELECT")) {
        const std::string joins = ReadJoins();
        m_tokens.Expect(")");
        return '(' + joins + ')';
    }
    auto derived = std::make_shared<const Relation>(ReadQuery());
    m_tokens.Expect(")");
    m_tokens.Accept("AS");
    return AddSource({m_tokens.ExpectName(), std::move(derived)});
}

std::string Translator::ReadAlias() {
    return m_tokens.Accept("AS") || m_tokens.AtName() ? m_tokens.ExpectName() : "";
}

std::string Translator::AddSource(Source source) {
    const Relation& relation = *source.relation;
    m_tables.insert(relation.tables.begin(), relation.tables.end());
    std::string sql = relation.IsTable() ? QuoteName(relation.name) : '(' + relation.query + ')';
    sql += " AS " + QuoteName(source.alias);
    m_scopes.back().push_back(std::move(source));
    return sql;
}

}  // namespace plqb::sandbox
