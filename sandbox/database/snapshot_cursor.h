#pragma once

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/database.h"
#include "sandbox/database/server.h"

namespace plqb::sandbox {

/// Works as ADO's client-side cursor does: it holds a copy of the rows, and saves a change with a statement of its own
/// making. That fails when the row has gone, or when a column to be changed no longer holds what was read.
class SnapshotCursor : public Cursor {
public:
    SnapshotCursor(std::shared_ptr<Server> server, ConnectionId connection, Answer answer, Lock lock);

    [[nodiscard]] int RecordCount() const override;
    [[nodiscard]] bool Eof() const override { return m_position >= m_rows.size(); }
    void MoveFirst() override;
    void MoveNext() override;

    [[nodiscard]] bool HasField(std::string_view column) const override;
    [[nodiscard]] Value Get(std::string_view column) const override { return ValueAt(PositionOf(column)); }
    [[nodiscard]] Value GetAt(int position) const override;
    [[nodiscard]] int DefinedSize(std::string_view column) const override;

    void Set(std::string_view column, const Value& value) override;
    void AddNew() override;
    void Update() override;
    void CancelUpdate() override;
    void Delete() override;

private:
    [[nodiscard]] std::size_t PositionOf(std::string_view column) const;
    [[nodiscard]] Value ValueAt(std::size_t position) const;
    /// Reads the current row back if it was added since: its defaults and identity are the table's to give.
    void ReadBackIfAdded() const;
    void CheckOnRow() const;
    void CheckEditable() const;
    void SavePending();
    void SaveNewRow();
    void SaveChanges();
    void WriteOneRow(const std::string& text, const Row& values);
    void MoveTo(std::size_t position);

    std::shared_ptr<Server> m_server;
    ConnectionId m_connection;
    const Translation& m_query;
    Lock m_lock;

    mutable std::vector<Row> m_rows;         ///< a deleted row stays, empty
    mutable std::set<std::size_t> m_unread;  ///< rows added whose other columns are not yet read back
    int m_deletedRows = 0;
    std::size_t m_position = 0;
    /// What is set and not yet saved, by column: a row is set a column at a time, each once, and saved whole.
    using Pending = std::pair<std::size_t, Value>;
    std::vector<Pending> m_pending;
    std::optional<std::size_t> m_positionBeforeNew;  ///< set while the current row is not yet in the table
};

}  // namespace plqb::sandbox
