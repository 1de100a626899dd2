#pragma once

#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "sandbox/database/catalog.h"
#include "sandbox/database/expression.h"
#include "sandbox/database/tokens.h"

namespace plqb::sandbox {

/// The hidden column of every table by which a cursor finds its rows again.
inline constexpr std::string_view kRowKey = "$row";

/// Column names compare without regard to case, and are looked up as given: a cursor looks up a column for each field
/// that is read or set.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const;
};
struct NameEquals {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

/// A statement in SQLite's dialect, and what is known about it.
struct Translation {
    std::string sql;
    std::set<std::string> tables;  ///< every table that it touches
    std::string writtenTable;      ///< empty for a query

    std::vector<Column> columns;                                                   ///< of the result
    std::unordered_map<std::string, std::size_t, NameHash, NameEquals> positions;  ///< of the result's columns

    /// Set when the result's rows are those of one table. They then have `kRowKey` as a further, last column, and
    /// `origins` names the table's column behind each of `columns` (empty for a computed one).
    std::string editableTable;
    std::vector<std::string> origins;
    /// Each origin as a statement names it: in brackets, or NULL for a computed column. Made once, since a cursor
    /// writes them into every statement with which it saves a row.
    std::vector<std::string> quotedOrigins;
    /// The query of one row of `editableTable`, by its `kRowKey`, with the same columns as the result.
    std::string rowQuery;
};

/// Reads SQL Server's dialect and writes SQLite's. Names and types are resolved here, by the server's rules, so what
/// the server would refuse is refused although SQLite would take it.
class Translator {
public:
    /// `parameters` are the values of the question marks; only their kinds matter.
    Translator(const Catalog& catalog, Tokens& tokens, std::span<const Value> parameters = {})
        : m_catalog(catalog), m_tokens(tokens), m_parameters(parameters) {}

    /// One SELECT, INSERT, UPDATE or DELETE, up to the end of the text.
    Translation ReadStatement();

    Relation ReadQuery();
    Expression ReadValue();

private:
    struct Source {
        std::string alias;
        std::shared_ptr<const Relation> relation;

        [[nodiscard]] Expression Reference(const Column& column) const;
        [[nodiscard]] std::string RowKey() const { return QuoteName(alias) + ".rowid"; }
    };
    using Scope = std::vector<Source>;

    /// One SELECT of a query, which a UNION has several of.
    struct Select {
        bool distinct = false;
        std::vector<Expression> values;
        std::vector<std::string> names;
        std::string clauses;  ///< FROM to HAVING
        std::string order;
        std::string limit;
        std::optional<Source> editable;

        [[nodiscard]] std::string Text() const;
    };

    // translate_statement.cpp
    Translation ReadSelectStatement();
    Translation ReadInsert();
    std::string ReadInsertedRows(std::span<const Column> columns);
    Translation ReadUpdate();
    Translation ReadDelete();
    const Source& Target(const std::string& name);

    // translate_query.cpp
    Relation ReadUnion(Select first);
    Select ReadSelect(const Select* firstOfUnion = nullptr);
    void ReadSelectItem(Select& select);
    std::string ReadGrouping();
    std::string ReadOrder(const std::vector<std::string>& names);
    std::string ReadWhere();
    std::string ReadFromAhead(std::size_t& end);
    void SkipFrom(std::size_t end);
    std::string ReadJoins();
    std::string ReadSource();
    std::string ReadAlias();
    std::string AddSource(Source source);

    // translate_expression.cpp
    std::string ReadCondition();
    std::vector<Expression> ReadValues();
    Expression ReadLogical();
    Expression ReadPredicate();
    Expression ReadNegatable(Expression left);
    Expression ReadIn(Expression left, const std::string& negation);
    Expression ReadSum();
    Expression ReadProduct();
    Expression ReadOperand();
    Expression ReadLiteral();
    Expression ReadParenthesised();
    Relation ReadOneColumnQuery();
    Expression ReadCase();
    Expression ReadCall();
    Expression ReadColumn();

    const Catalog& m_catalog;
    Tokens& m_tokens;
    std::span<const Value> m_parameters;
    std::vector<Scope> m_scopes;  ///< the innermost last
    std::set<std::string> m_tables;
};

}  // namespace plqb::sandbox
