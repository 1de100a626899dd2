/*
 * Reads a schema script in one pass and keeps two results: a map of relations for name lookup, and
 * for each table a script in SQLite's SQL that makes it and its indexes. The constructor does all
 * the reading, and afterwards the catalog is only looked up. A view gets no such script; it is
 * stored as the query that Translator makes of it. Order in the schema matters: an index is
 * resolved through Get, so its table must come before it.
 */
#include "sandbox/database/catalog.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/text.h"
#include "sandbox/database/translator.h"

namespace plqb::sandbox {
namespace {

/// Only built-in names are used, so that SQLite's own shell can read and edit the file.
const char* StorageOf(Kind kind) {
    // INT gives integer affinity without the special meaning of INTEGER. A whole-number PRIMARY
    // KEY thus stays an ordinary column, and only an identity column becomes the rowid.
    if (IsWhole(kind)) return "INT";
    return IsNumber(kind) ? "REAL" : "TEXT COLLATE NOCASE";
}

std::string ReadColumnList(Tokens& tokens) {
    std::vector<std::string> names = tokens.ExpectNames();
    std::ranges::transform(names, names.begin(), QuoteName);
    return '(' + Join(names, ", ") + ')';
}

}  // namespace

// The pointer leads into `columns`, so it is good only while the relation lives and the vector
// does not grow.
const Column* Relation::Find(std::string_view column) const {
    for (const Column& candidate : columns) {
        if (candidate.name.size() == column.size() && EqualsNoCase(candidate.name, column)) return &candidate;
    }
    return nullptr;
}

Catalog::Catalog(std::string_view schema) {
    Tokens tokens(schema);
    while (!tokens.AtEnd()) {
        tokens.Expect("CREATE");
        if (tokens.Accept("TABLE")) {
            ReadTable(tokens);
        } else if (tokens.Accept("VIEW")) {
            ReadView(tokens);
        } else {
            ReadIndex(tokens);
        }
        tokens.Accept(";");
    }
}

std::shared_ptr<const Relation> Catalog::Get(std::string_view name) const {
    const auto found = m_relations.find(ToUpper(name));
    if (found == m_relations.end())
        throw Error(sql_errors::kNoSuchTable, fmt::format("Invalid object name '{}'.", name));
    return found->second;
}

void Catalog::ReadTable(Tokens& tokens) {
    Relation table{.name = tokens.ExpectName()};
    // A table reads just itself. Its `query` stays empty, which is what IsTable tests.
    table.tables = {table.name};
    std::vector<std::string> lines;
    tokens.Expect("(");
    do {
        if (tokens.Accept("PRIMARY")) {
            tokens.Expect("KEY");
            lines.push_back("PRIMARY KEY " + ReadColumnList(tokens));
        } else {
            lines.push_back(ReadColumn(tokens, table));
        }
    } while (tokens.Accept(","));
    tokens.Expect(")");

    // ReadIndex appends to this entry later. IF NOT EXISTS lets the server run the whole script
    // again after a rollback.
    m_definitions[table.name] =
        fmt::format("CREATE TABLE IF NOT EXISTS {} ({});", QuoteName(table.name), Join(lines, ", "));
    m_tables.push_back(table.name);
    Add(std::move(table));
}

std::string Catalog::ReadColumn(Tokens& tokens, Relation& table) const {
    // The braces fix the order of evaluation, so the name is read before the type.
    Column& column = table.columns.emplace_back(Column{tokens.ExpectName(), tokens.ExpectType()});
    std::string rules;
    while (!tokens.At(",") && !tokens.At(")")) {
        if (tokens.Accept("NOT")) {
            tokens.Expect("NULL");
            rules += " NOT NULL";
        } else if (tokens.Accept("DEFAULT")) {
            // SQLite fills in a default without passing through store(), so it is converted here.
            // The parentheses are required for a default that is more than a literal.
            rules += " DEFAULT (" + Coerce(Translator(*this, tokens).ReadValue(), column.type.kind).sql + ')';
        } else if (tokens.Accept("IDENTITY")) {
            column.isIdentity = true;
        } else {
            tokens.Expect("PRIMARY");
            tokens.Expect("KEY");
            // SQLite lets NULL into a primary key that is not INTEGER, hence the explicit NOT
            // NULL.
            rules += " NOT NULL PRIMARY KEY";
        }
    }
    // AUTOINCREMENT is accepted only after exactly INTEGER PRIMARY KEY, so the collected rules are
    // left out.
    if (column.isIdentity) return QuoteName(column.name) + " INTEGER PRIMARY KEY AUTOINCREMENT";
    return QuoteName(column.name) + ' ' + StorageOf(column.type.kind) + rules;
}

void Catalog::ReadIndex(Tokens& tokens) {
    const bool unique = tokens.Accept("UNIQUE");
    tokens.Expect("INDEX");
    const std::string index = tokens.ExpectName();
    tokens.Expect("ON");
    // Definitions are keyed by the spelling in CREATE TABLE. Going through Get turns any other
    // capitalization into that one.
    const std::string table = Get(tokens.ExpectName())->name;
    m_definitions[table] += fmt::format("CREATE {}INDEX IF NOT EXISTS {} ON {} {};", unique ? "UNIQUE " : "",
                                        QuoteName(index), QuoteName(table), ReadColumnList(tokens));
}

void Catalog::ReadView(Tokens& tokens) {
    std::string name = tokens.ExpectName();
    tokens.Expect("AS");
    Relation view = Translator(*this, tokens).ReadQuery();
    // The view is named and added only after its query was read, so it cannot refer to itself.
    view.name = std::move(name);
    Add(std::move(view));
}

void Catalog::Add(Relation relation) {
    // A new slot starts as null, which marks the name as free. Tables and views share this one set
    // of names.
    auto& slot = m_relations[ToUpper(relation.name)];
    if (slot) throw Error(sql_errors::kBadStatement, "There is already an object named '" + relation.name + "'.");
    slot = std::make_shared<const Relation>(std::move(relation));
}

}  // namespace plqb::sandbox
