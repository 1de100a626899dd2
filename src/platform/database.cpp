/*
 * Builds the row and transaction helpers on the driver and cursor interfaces. A failed Execute or
 * Open marks the connection, and the mark stops an open transaction from committing. Nested
 * transactions are counted, and the driver hears only of the outermost one.
 */
#include "platform/database.h"

#include "platform/error.h"
#include "platform/guid.h"
#include "platform/text.h"

namespace plqb {
namespace {

/// What is left of a value once braces, case and trailing blanks are disregarded.
std::string Comparable(const Value& value) {
    const std::string text = value.Text();
    if (const std::optional<Guid> guid = Guid::Parse(text)) return guid->ToText();
    // For a text of blanks alone the search gives npos, and adding 1 wraps to 0, which leaves an
    // empty text.
    return ToUpper(text.substr(0, text.find_last_not_of(' ') + 1));
}

}  // namespace

bool Recordset::Find(std::string_view column, const Value& value) {
    const std::string wanted = Comparable(value);
    for (const Recordset& row : *this) {
        const Value held = row[column];
        // Returning here skips MoveNext, so the cursor stays on the match. Null matches nothing,
        // not even another Null.
        if (!value.IsNull() && !held.IsNull() && Comparable(held) == wanted) return true;
    }
    return false;
}

std::string Recordset::Fit(std::string_view column, std::string_view text) const {
    return Left(text, static_cast<std::size_t>(DefinedSize(column)));
}

void Recordset::Set(Assignments assignments) {
    for (const auto& [column, value, cutToFit] : assignments) {
        Set(column, cutToFit ? Fit(column, value.Text()) : value);
    }
}

void Recordset::SetCutIfPresent(std::string_view column, const Value& text) {
    if (!text.IsNull()) SetCut(column, text.Text());
}

int Connection::Execute(const Sql& statement) try { return m_driver->Execute(statement); } catch (const Error&) {
    m_mustRollBack = true;
    throw;
}

Recordset Connection::Open(const Sql& query, Lock lock) try {
    return Recordset(m_driver->Open(query, lock));
} catch (const Error&) {
    m_mustRollBack = true;
    throw;
}

Recordset Connection::NewRow(SqlName table) {
    // The condition is never true: the query brings the columns, which is all that AddNew needs.
    Recordset row = Edit("SELECT * FROM " + Sql{table} + " WHERE 1 = 0");
    row.AddNew();
    return row;
}

void Connection::Insert(SqlName table, Assignments assignments) {
    Recordset row = NewRow(table);
    row.Set(assignments);
    row.Update();
}

Value Connection::Scalar(const Sql& query) {
    const Recordset rows = Open(query);
    return rows.Eof() ? Value() : rows.At(0);
}

Transaction::Transaction(Connection& db) : m_db(db) {
    if (m_db.m_transactionDepth == 0) {
        m_db.m_driver->BeginTrans();
        // A statement that failed outside a transaction may have left the mark set, and it must
        // not doom this one.
        m_db.m_mustRollBack = false;
    }
    ++m_db.m_transactionDepth;
}

Transaction::~Transaction() {
    const bool outermost = --m_db.m_transactionDepth == 0;
    if (m_committed) return;
    // An inner transaction cannot undo its own writes alone, so the mark makes the outer Commit
    // throw and the outer destructor roll everything back.
    m_db.m_mustRollBack = true;
    // After some errors the server has rolled back already, and says so with another.
    if (outermost) IgnoringErrors([&] { m_db.m_driver->RollbackTrans(); });
}

void Transaction::Commit() {
    if (m_db.m_mustRollBack) throw Error(errors::kUnspecified, "The record was not saved because a part of it failed.");
    // An inner commit saves nothing yet. If CommitTrans throws, `m_committed` stays false and the
    // destructor attempts a rollback.
    if (m_db.m_transactionDepth == 1) m_db.m_driver->CommitTrans();
    m_committed = true;
}

}  // namespace plqb
