#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/database/types.h"

namespace plqb::sandbox {

class Tokens;

/// What FROM can name: a table, a view or a derived table.
struct Relation {
    std::string name;
    std::vector<Column> columns;
    std::string query;             ///< empty for a table; else SQLite's query, whose columns are c0, c1...
    std::set<std::string> tables;  ///< the tables that reading it reads

    [[nodiscard]] bool IsTable() const { return query.empty(); }

    /// Null when there is none.
    [[nodiscard]] const Column* Find(std::string_view column) const;
};

/// The tables and views of a schema: CREATE TABLE, CREATE INDEX and CREATE VIEW in SQL Server's dialect.
class Catalog {
public:
    explicit Catalog(std::string_view schema);

    /// Raises `kNoSuchTable`.
    [[nodiscard]] std::shared_ptr<const Relation> Get(std::string_view name) const;

    [[nodiscard]] const std::vector<std::string>& Tables() const { return m_tables; }

    /// SQLite's statements that make the table and its indexes, where they are missing.
    [[nodiscard]] const std::string& DefinitionOf(const std::string& table) const { return m_definitions.at(table); }

private:
    void ReadTable(Tokens& tokens);
    std::string ReadColumn(Tokens& tokens, Relation& table) const;
    void ReadIndex(Tokens& tokens);
    void ReadView(Tokens& tokens);
    void Add(Relation relation);

    std::map<std::string, std::shared_ptr<const Relation>> m_relations;  ///< by name in capitals
    std::vector<std::string> m_tables;
    std::map<std::string, std::string> m_definitions;
};

}  // namespace plqb::sandbox
