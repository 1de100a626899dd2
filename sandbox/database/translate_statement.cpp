#include <fmt/core.h>

#include <algorithm>

#include "platform/text.h"
#include "sandbox/database/translator.h"

namespace plqb::sandbox {
namespace {

/// The columns that an INSERT or an UPDATE assigns to.
class Assigned {
public:
    explicit Assigned(const Relation& table) : m_table(table) {}

    const Column& Add(const std::string& name) {
        const Column* column = m_table.Find(name);
        if (column == nullptr) throw Error(sql_errors::kBadStatement, "Invalid column name '" + name + "'.");
        if (std::ranges::count(m_columns, column->name, &Column::name) != 0) {
            throw Error(sql_errors::kBadStatement, "The column name '" + name + "' is given more than once.");
        }
        m_columns.push_back(*column);
        return *column;
    }

    [[nodiscard]] const std::vector<Column>& Columns() const { return m_columns; }

    /// "(a, b, c)".
    [[nodiscard]] std::string List() const {
        std::vector<std::string> names;
        for (const Column& column : m_columns) names.push_back(QuoteName(column.name));
        return '(' + Join(names, ", ") + ')';
    }

private:
    const Relation& m_table;
    std::vector<Column> m_columns;
};

std::string StoreAll(std::vector<Expression> values, std::span<const Column> columns) {
    if (values.size() != columns.size()) {
        throw Error(sql_errors::kBadStatement, "The number of values does not match the number of columns.");
    }
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = Store(values[i], columns[i]);
    return CommaList(values);
}

}  // namespace

std::size_t NameHash::operator()(std::string_view name) const {
    // The length and a few letters at both ends, each folded to one case, tell a table's columns apart well enough;
    // hashing every letter cost more than the lookup that it serves.
    const auto folded = [&](std::size_t at) { return static_cast<std::size_t>(name[at] | 0x20); };
    std::size_t hash = name.size();
    for (std::size_t i = 0; i < std::min<std::size_t>(name.size(), 4); ++i) {
        hash = hash * 131 + folded(i);
        hash = hash * 131 + folded(name.size() - 1 - i);
    }
    return hash;
}

bool NameEquals::operator()(std::string_view a, std::string_view b) const {
    return a == b || EqualsNoCase(a, b);  // the library mostly names a column as the table does
}

Translation Translator::ReadStatement() {
    m_scopes.emplace_back();
    Translation statement = m_tokens.Accept("INSERT")   ? ReadInsert()
                            : m_tokens.Accept("UPDATE") ? ReadUpdate()
                            : m_tokens.Accept("DELETE") ? ReadDelete()
                                                        : ReadSelectStatement();
    m_tokens.Accept(";");
    if (!m_tokens.AtEnd()) m_tokens.RaiseSyntaxError();
    statement.tables = m_tables;
    return statement;
}

Translation Translator::ReadSelectStatement() {
    Translation statement;
    Select select = ReadSelect();
    if (select.editable && !m_tokens.At("UNION")) {
        statement.editableTable = select.editable->relation->name;
        statement.rowQuery = "SELECT ";
        for (const Expression& value : select.values) {
            statement.origins.push_back(value.column);
            statement.quotedOrigins.push_back(value.column.empty() ? "NULL" : '[' + value.column + ']');
            statement.rowQuery += (statement.quotedOrigins.size() == 1 ? "" : ", ") + statement.quotedOrigins.back();
        }
        statement.rowQuery += fmt::format(" FROM {} WHERE [{}] = ?", statement.editableTable, kRowKey);
        select.values.push_back({select.editable->RowKey(), {Kind::Int}});
        select.names.emplace_back(kRowKey);
    }
    Relation result = ReadUnion(std::move(select));
    statement.sql = std::move(result.query);
    statement.columns = std::move(result.columns);
    for (std::size_t i = 0; i < statement.columns.size(); ++i) {
        statement.positions.emplace(statement.columns[i].name, i);
    }
    return statement;
}

Translation Translator::ReadInsert() {
    m_tokens.Accept("INTO");
    const std::shared_ptr<const Relation> table = Target(m_tokens.ExpectName()).relation;
    m_scopes.back().clear();  // the values cannot name the table's columns

    std::string sql = "INSERT INTO " + QuoteName(table->name);
    if (m_tokens.Accept("DEFAULT")) {
        m_tokens.Expect("VALUES");
        return {.sql = sql + " DEFAULT VALUES", .writtenTable = table->name};
    }
    Assigned assigned(*table);
    if (m_tokens.At("(")) {
        for (const std::string& name : m_tokens.ExpectNames()) assigned.Add(name);
    } else {
        for (const Column& column : table->columns) {
            if (!column.isIdentity) assigned.Add(column.name);
        }
    }
    return {.sql = sql + assigned.List() + ReadInsertedRows(assigned.Columns()), .writtenTable = table->name};
}

std::string Translator::ReadInsertedRows(std::span<const Column> columns) {
    if (m_tokens.Accept("VALUES")) {
        std::vector<std::string> rows;
        do {
            m_tokens.Expect("(");
            rows.push_back('(' + StoreAll(ReadValues(), columns) + ')');
            m_tokens.Expect(")");
        } while (m_tokens.Accept(","));
        return " VALUES " + Join(rows, ", ");
    }
    const Source rows{"inserted", std::make_shared<const Relation>(ReadQuery())};
    std::vector<Expression> values;
    for (const Column& column : rows.relation->columns) values.push_back(rows.Reference(column));
    return fmt::format(" SELECT {} FROM ({}) AS inserted", StoreAll(values, columns), rows.relation->query);
}

Translation Translator::ReadUpdate() {
    const std::string name = m_tokens.ExpectName();
    std::size_t endOfFrom = 0;
    const std::string from = ReadFromAhead(endOfFrom);
    const Source target = Target(name);
    const std::string table = QuoteName(target.relation->name);

    Assigned assigned(*target.relation);
    std::vector<std::string> direct, joined, picked;
    m_tokens.Expect("SET");
    do {
        if (m_tokens.At(".", 1) && EqualsNoCase(m_tokens.Peek().text, target.alias)) {
            m_tokens.MoveTo(m_tokens.Position() + 2);
        }
        const Column& column = assigned.Add(m_tokens.ExpectName());
        m_tokens.Expect("=");
        const std::string value = Store(ReadValue(), column).sql;
        direct.push_back(QuoteName(column.name) + " = " + value);
        joined.push_back(fmt::format("{} = picked.c{}", QuoteName(column.name), picked.size()));
        picked.push_back(fmt::format("{} AS c{}", value, picked.size()));
    } while (m_tokens.Accept(","));
    SkipFrom(endOfFrom);

    const std::string where = ReadWhere();
    return {.sql = from.empty()
                       ? fmt::format("UPDATE {} SET {}{}", table, Join(direct, ", "), where)
                       : fmt::format("UPDATE {0} SET {1} FROM (SELECT {2} AS id, {3}{4}{5}) AS picked "
                                     "WHERE {0}.rowid = picked.id",
                                     table, Join(joined, ", "), target.RowKey(), Join(picked, ", "), from, where),
            .writtenTable = target.relation->name};
}

Translation Translator::ReadDelete() {
    m_tokens.Accept("FROM");
    const std::string name = m_tokens.ExpectName();
    std::size_t endOfFrom = 0;
    const std::string from = ReadFromAhead(endOfFrom);
    const Source target = Target(name);
    SkipFrom(endOfFrom);

    const std::string where = ReadWhere();
    const std::string rows =
        from.empty() ? where : fmt::format(" WHERE rowid IN (SELECT {}{}{})", target.RowKey(), from, where);
    return {.sql = "DELETE FROM " + QuoteName(target.relation->name) + rows, .writtenTable = target.relation->name};
}

/// The table to be written: one of the statement's FROM, if it has one.
const Translator::Source& Translator::Target(const std::string& name) {
    if (m_scopes.back().empty()) AddSource({name, m_catalog.Get(name)});
    for (const Source& source : m_scopes.back()) {
        const bool named = EqualsNoCase(source.alias, name) || EqualsNoCase(source.relation->name, name);
        if (named && source.relation->IsTable()) return source;
    }
    throw Error(sql_errors::kBadStatement, "'" + name + "' is not a table that this statement can change.");
}

}  // namespace plqb::sandbox
