/*
 * Moves through a copied result set and turns edits into single-row INSERT, UPDATE and DELETE
 * statements. Values that Set takes wait in m_pending, where ValueAt looks before it turns to the
 * copy. Moving, Update or another AddNew sends them through SavePending, and CancelUpdate drops
 * them. The last value of an editable row is its key, by which the statements and the read-back
 * find it. Deleted rows are emptied in place, not erased, so the positions kept in m_position and
 * m_unread stay valid.
 */
#include "sandbox/database/snapshot_cursor.h"

#include <fmt/core.h>

#include <algorithm>
#include <utility>

namespace plqb::sandbox {
namespace {

[[noreturn]] void RaiseNoSuchField(std::string_view column) {
    throw Error(errors::kNoSuchField, fmt::format("Item '{}' cannot be found in the collection.", column));
}

}  // namespace

SnapshotCursor::SnapshotCursor(std::shared_ptr<Server> server, ConnectionId connection, Answer answer, Lock lock)
    : m_server(std::move(server)),
      m_connection(connection),
      m_query(answer.translation),
      m_lock(lock),
      m_rows(std::move(answer.outcome.rows)) {}

int SnapshotCursor::RecordCount() const {
    // Includes a row that AddNew has begun and that is not yet saved.
    return static_cast<int>(m_rows.size()) - m_deletedRows;
}

void SnapshotCursor::MoveFirst() {
    SavePending();
    MoveTo(0);
}

void SnapshotCursor::MoveNext() {
    // Only a move from past the last row is an error. A deleted current row may be left, which
    // CheckOnRow alone would refuse.
    if (Eof()) CheckOnRow();
    SavePending();
    MoveTo(m_position + 1);
}

// Lands on the first row from there on that is not deleted, or on Eof. With row 1 of three
// deleted, MoveNext from row 0 asks for 1 and ends on 2.
void SnapshotCursor::MoveTo(std::size_t position) {
    m_position = position;
    while (!Eof() && m_rows[m_position].empty()) ++m_position;
}

bool SnapshotCursor::HasField(std::string_view column) const {
    return m_query.positions.contains(column);
}

Value SnapshotCursor::GetAt(int position) const {
    const std::size_t visible = m_query.columns.size() - (m_query.editableTable.empty() ? 0 : 1);
    if (position < 0 || std::cmp_greater_equal(position, visible)) RaiseNoSuchField(std::to_string(position));
    return ValueAt(static_cast<std::size_t>(position));
}

int SnapshotCursor::DefinedSize(std::string_view column) const {
    const Type& type = m_query.columns[PositionOf(column)].type;
    switch (type.kind) {
        case Kind::Text: return type.width;
        case Kind::Guid:
        case Kind::Date: return 16;
        case Kind::Money:
        case Kind::Float: return 8;
        case Kind::Bit:
        case Kind::SmallInt: return 2;
        default: return 4;
    }
}

void SnapshotCursor::Set(std::string_view column, const Value& value) {
    const std::size_t position = PositionOf(column);
    CheckEditable();
    CheckOnRow();
    const Type& type = m_query.columns[position].type;
    // Converted and checked before m_pending is touched, so a refused value leaves an earlier one
    // for the column in place.
    Value converted = ConvertTo(type.kind, value);
    const bool fits = type.kind != Kind::Text || Fits(converted, type.width);
    if (!fits || m_query.origins.at(position).empty()) {
        throw Error(sql_errors::kFieldRefused, fmt::format("Multiple-step operation generated errors: '{}' is {}.",
                                                           column, fits ? "not a column of the table" : "too narrow"));
    }
    // A column has one entry and its last value wins; two would name the column twice in the
    // statement.
    const auto pending = std::ranges::find(m_pending, position, &Pending::first);
    if (pending == m_pending.end()) {
        m_pending.emplace_back(position, std::move(converted));
    } else {
        pending->second = std::move(converted);
    }
}

void SnapshotCursor::AddNew() {
    CheckEditable();
    // Has to come first, since it clears m_positionBeforeNew, which is set next for the new row.
    SavePending();
    m_positionBeforeNew = std::exchange(m_position, m_rows.size());
    m_rows.emplace_back(m_query.columns.size());
}

void SnapshotCursor::Update() {
    CheckEditable();
    CheckOnRow();
    SavePending();
}

void SnapshotCursor::CancelUpdate() {
    m_pending.clear();
    if (!m_positionBeforeNew) return;
    m_rows.pop_back();
    m_position = *std::exchange(m_positionBeforeNew, std::nullopt);
}

void SnapshotCursor::Delete() {
    CheckEditable();
    CheckOnRow();
    // A row that is not yet in the table needs no statement; emptying its copy is enough.
    if (!m_positionBeforeNew) {
        WriteOneRow(fmt::format("DELETE FROM {} WHERE [{}] = ?", m_query.editableTable, kRowKey),
                    {m_rows[m_position].back()});
    }
    // Reached only when the table has let go of the row. If WriteOneRow throws, the copy and the
    // pending values stay.
    m_pending.clear();
    m_positionBeforeNew.reset();
    m_rows[m_position].clear();
    m_unread.erase(m_position);
    ++m_deletedRows;
}

std::size_t SnapshotCursor::PositionOf(std::string_view column) const {
    const auto found = m_query.positions.find(column);
    if (found == m_query.positions.end()) RaiseNoSuchField(column);
    return found->second;
}

Value SnapshotCursor::ValueAt(std::size_t position) const {
    CheckOnRow();
    const auto pending = std::ranges::find(m_pending, position, &Pending::first);
    if (pending != m_pending.end()) return pending->second;
    ReadBackIfAdded();
    return m_rows[m_position][position];
}

void SnapshotCursor::ReadBackIfAdded() const {
    // The mark goes whether or not the query finds the row, so an added row is asked for once at
    // most.
    if (m_unread.erase(m_position) == 0) return;
    const Row key{m_rows[m_position].back()};
    std::vector<Row> rows = m_server->RunUnobserved(m_connection, m_query.rowQuery, key).outcome.rows;
    // A row that a rollback took away keeps what was written to it.
    if (!rows.empty()) m_rows[m_position] = std::move(rows.front());
}

void SnapshotCursor::CheckOnRow() const {
    if (!Eof() && !m_rows[m_position].empty()) return;
    throw Error(errors::kNoCurrentRecord,
                "Either BOF or EOF is True, or the current record has been deleted. "
                "Requested operation requires a current record.");
}

void SnapshotCursor::CheckEditable() const {
    if (m_lock == Lock::Optimistic && !m_query.editableTable.empty()) return;
    throw Error(sql_errors::kNotUpdatable, "Current Recordset does not support updating.");
}

void SnapshotCursor::SavePending() {
    // The statements name the columns in the table's order, whatever the order they were set in.
    std::ranges::sort(m_pending, {}, &Pending::first);
    // A new row is saved even when nothing was set, while an existing row without edits costs no
    // statement.
    if (m_positionBeforeNew) {
        SaveNewRow();
    } else if (!m_pending.empty()) {
        SaveChanges();
    }
    // Not reached when a save throws: the edits and the mark of a new row remain, for another try
    // or for CancelUpdate.
    m_pending.clear();
    m_positionBeforeNew.reset();
}

void SnapshotCursor::SaveNewRow() {
    std::string insert = "INSERT INTO " + m_query.editableTable;
    Row values;
    values.reserve(m_pending.size());
    if (m_pending.empty()) insert += " DEFAULT VALUES";
    Row& row = m_rows[m_position];
    for (const auto& [position, value] : m_pending) {
        insert += values.empty() ? " (" : ", ";
        insert += m_query.quotedOrigins[position];
        values.push_back(value);
        row[position] = value;
    }
    if (!values.empty()) {
        insert += ") VALUES (?";
        for (std::size_t i = 1; i < values.size(); ++i) insert += ", ?";
        insert += ')';
    }
    row.back() = m_server->Run(m_connection, insert, values).outcome.insertedRowKey;
    // The defaults and the identity are read back when the row is first read, which most new rows never are.
    m_unread.insert(m_position);
}

void SnapshotCursor::SaveChanges() {
    // Comes before the old values are used, as the WHERE clause must compare with what the table
    // filled in, not with the unfilled copy.
    ReadBackIfAdded();
    Row& row = m_rows[m_position];
    std::string assignments;
    std::string unchanged;
    Row values;
    Row expected{row.back()};
    for (const auto& [position, value] : m_pending) {
        assignments += (values.empty() ? "" : ", ") + m_query.quotedOrigins[position] + " = ?";
        values.push_back(value);
        // "= ?" never matches a NULL, so a column read as NULL is tested with IS NULL and adds
        // nothing to expected.
        unchanged += " AND " + m_query.quotedOrigins[position] + (row[position].IsNull() ? " IS NULL" : " = ?");
        if (!row[position].IsNull()) expected.push_back(row[position]);
    }
    // The values follow the order of the marks. Changing a from 1 to 2 and b from NULL to 5 gives
    // "SET a = ?, b = ? WHERE key = ? AND a = ? AND b IS NULL" with 2, 5, the key and 1.
    values.insert(values.end(), expected.begin(), expected.end());
    WriteOneRow(
        fmt::format("UPDATE {} SET {} WHERE [{}] = ?{}", m_query.editableTable, assignments, kRowKey, unchanged),
        values);
    for (const auto& [position, value] : m_pending) row[position] = value;
}

void SnapshotCursor::WriteOneRow(const std::string& text, const Row& values) {
    if (m_server->Run(m_connection, text, values).outcome.rowsAffected == 1) return;
    throw Error(sql_errors::kRowChanged,
                "Row cannot be located for updating. Some values may have been changed since it was last read.");
}

}  // namespace plqb::sandbox
