#pragma once

// The host database, shaped as ADO's client-side cursors are. `Database`, `Driver` and `Cursor` are what a platform
// implements; the library itself works with `Connection` and `Recordset`. Every failure is raised as `Error`.

#include <chrono>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sql.h"
#include "platform/value.h"

namespace plqb {

enum class Lock { ReadOnly, Optimistic };

/// A snapshot of a query's rows with a current row, at first the first. Column names compare without case.
///
/// Reading or writing at the end raises `kNoCurrentRecord`, an unknown column `kNoSuchField`. `Set` converts to the
/// column's type and raises when the value does not convert or is too long. Changes are pending until `Update`; a move
/// or another `AddNew` saves them first, and destruction discards them. A cursor may outlive its driver.
class Cursor {
public:
    virtual ~Cursor() = default;

    [[nodiscard]] virtual int RecordCount() const = 0;
    [[nodiscard]] virtual bool Eof() const = 0;
    virtual void MoveFirst() = 0;  ///< does nothing when there are no rows
    virtual void MoveNext() = 0;

    [[nodiscard]] virtual bool HasField(std::string_view column) const = 0;
    [[nodiscard]] virtual Value Get(std::string_view column) const = 0;
    [[nodiscard]] virtual Value GetAt(int position) const = 0;

    /// For a text column the characters that it holds; needs no current row.
    [[nodiscard]] virtual int DefinedSize(std::string_view column) const = 0;

    virtual void Set(std::string_view column, const Value& value) = 0;
    virtual void AddNew() = 0;  ///< columns that are not set keep the database's defaults
    virtual void Update() = 0;
    virtual void CancelUpdate() = 0;
    virtual void Delete() = 0;  ///< at once; the cursor stays on the deleted row until it moves
};

/// One open connection. Destruction closes it and rolls back an open transaction.
class Driver {
public:
    virtual ~Driver() = default;

    [[nodiscard]] virtual std::string Provider() const = 0;

    /// Returns the number of rows affected.
    virtual int Execute(const Sql& statement) = 0;
    virtual std::unique_ptr<Cursor> Open(const Sql& query, Lock lock) = 0;

    // Never nested.
    virtual void BeginTrans() = 0;
    virtual void CommitTrans() = 0;
    virtual void RollbackTrans() = 0;
};

class Database {
public:
    virtual ~Database() = default;

    /// Connects for reading and writing. Without a timeout the provider's default holds.
    virtual std::unique_ptr<Driver> Connect(const std::string& connectionString,
                                            std::optional<std::chrono::seconds> timeout) = 0;
};

/// A text to be cut to the width of the column that receives it: `{"city", Cut{city}}`.
struct Cut {
    std::string text;
};

/// A column and what it is to hold.
struct Assignment {
    Assignment(std::string_view name, Value newValue) : column(name), value(std::move(newValue)) {}
    Assignment(std::string_view name, Cut cut) : column(name), value(std::move(cut.text)), cutToFit(true) {}

    std::string_view column;
    Value value;
    bool cutToFit = false;
};
using Assignments = std::initializer_list<Assignment>;

/// Owns a `Cursor`, whose rules hold here. `for (const Recordset& row : rows)` walks it from the first row.
class Recordset {
public:
    explicit Recordset(std::unique_ptr<Cursor> cursor) : m_cursor(std::move(cursor)) {}

    [[nodiscard]] int RecordCount() const { return m_cursor->RecordCount(); }
    [[nodiscard]] bool Eof() const { return m_cursor->Eof(); }
    void MoveFirst() { m_cursor->MoveFirst(); }
    void MoveNext() { m_cursor->MoveNext(); }

    /// Moves to the first row whose column holds the value, as the database would compare them; else to the end.
    bool Find(std::string_view column, const Value& value);

    [[nodiscard]] bool HasField(std::string_view column) const { return m_cursor->HasField(column); }
    [[nodiscard]] Value operator[](std::string_view column) const { return m_cursor->Get(column); }
    [[nodiscard]] Value At(int position) const { return m_cursor->GetAt(position); }
    [[nodiscard]] std::string Text(std::string_view column) const { return (*this)[column].Text(); }
    [[nodiscard]] bool IsNull(std::string_view column) const { return (*this)[column].IsNull(); }
    [[nodiscard]] int DefinedSize(std::string_view column) const { return m_cursor->DefinedSize(column); }

    /// As much of the text as the column holds.
    [[nodiscard]] std::string Fit(std::string_view column, std::string_view text) const;

    void Set(std::string_view column, const Value& value) { m_cursor->Set(column, value); }
    void Set(Assignments assignments);
    void SetCut(std::string_view column, std::string_view text) { Set(column, Fit(column, text)); }

    /// `SetCut`, except that Null (an element that QuickBooks left out) leaves the column as it is.
    void SetCutIfPresent(std::string_view column, const Value& text);

    void AddNew() { m_cursor->AddNew(); }
    void Update() { m_cursor->Update(); }
    void CancelUpdate() { m_cursor->CancelUpdate(); }
    void Delete() { m_cursor->Delete(); }

    struct End {};
    struct Iterator {
        Recordset* rows;

        Recordset& operator*() const { return *rows; }
        void operator++() const { rows->MoveNext(); }
        bool operator==(End) const { return rows->Eof(); }
    };
    Iterator begin() {
        MoveFirst();
        return {this};
    }
    static End end() { return {}; }

private:
    std::unique_ptr<Cursor> m_cursor;
};

class Connection {
public:
    explicit Connection(std::unique_ptr<Driver> driver) : m_driver(std::move(driver)) {}

    [[nodiscard]] std::string Provider() const { return m_driver->Provider(); }

    /// Returns the number of rows affected.
    int Execute(const Sql& statement);

    /// Opens a query for reading.
    Recordset Open(const Sql& query) { return Open(query, Lock::ReadOnly); }

    /// Opens "SELECT * FROM <one table> WHERE ..." for changing, adding and deleting.
    Recordset Edit(const Sql& query) { return Open(query, Lock::Optimistic); }

    /// A pending new row of the table, to be filled and saved with `Update`. No stored row is read.
    Recordset NewRow(SqlName table);

    /// Adds one row.
    void Insert(SqlName table, Assignments assignments);

    /// The first column of the first row; Null when there is no row.
    Value Scalar(const Sql& query);

    bool Exists(const Sql& query) { return !Open(query).Eof(); }

private:
    friend class Transaction;

    Recordset Open(const Sql& query, Lock lock);

    std::unique_ptr<Driver> m_driver;
    int m_transactionDepth = 0;
    bool m_mustRollBack = false;
};

/// Makes the writes of a scope all or nothing: they are taken back unless `Commit` is reached.
///
/// One opened inside another joins it. Once an inner one or any statement has failed, even if that error was caught, it
/// cannot commit: the server may have rolled back already. While a transaction is open its rows are locked, so within
/// it use no other connection (that would wait for this thread for ever) and show no box.
class [[nodiscard]] Transaction {
public:
    explicit Transaction(Connection& db);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void Commit();

private:
    Connection& m_db;
    bool m_committed = false;
};

}  // namespace plqb
