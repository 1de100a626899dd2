#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/database.h"
#include "sandbox/database/types.h"

namespace plqb::sandbox {

class Server;

/// The text of schema.sql, the host's tables.
std::string_view HostSchema();

/// A statement about to run. A recordset's write shows as "INSERT INTO contact ([city], ...", "UPDATE contact SET
/// [city] = ?..." or "DELETE FROM contact WHERE ...", and a commit as "COMMIT TRANSACTION" (which does not write).
struct Statement {
    std::string_view text;
    std::span<const Value> values;
    bool writes = false;

    /// Without regard to case.
    [[nodiscard]] bool Contains(std::string_view piece) const;
};

/// A host database that takes SQL Server's dialect, and is as unforgiving. Every connection string leads to it.
class SqliteDatabase : public Database {
public:
    struct Options {
        std::string file;  ///< made when missing; empty for a database in memory
        std::string_view schema = HostSchema();
    };
    using Hook = std::function<void(const Statement&)>;

    /// The description of the errors that the `Fail...` functions raise; their number is `errors::kUnspecified`.
    static constexpr const char* kFailure = "The database failed.";

    SqliteDatabase();
    explicit SqliteDatabase(const Options& options);
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    ~SqliteDatabase() override;

    std::unique_ptr<Driver> Connect(const std::string& connectionString,
                                    std::optional<std::chrono::seconds> timeout) override;
    Connection Connect() { return Connection(Connect({}, std::nullopt)); }

    /// What connections, open ones included, report; at first "SQLOLEDB.1". The dialect stays the same.
    void SetProvider(std::string name) { *m_provider = std::move(name); }

    /// Gives the rows of a query without ORDER BY in the reverse of the order that it gives them otherwise, as the
    /// order of insertion is one that SQL Server need not keep.
    void ReverseUnorderedRows(bool reverse = true);

    /// Called before every statement. What it raises reaches the caller, and the statement does not run.
    void SetHook(Hook hook) { m_hook = std::make_shared<Hook>(std::move(hook)); }

    // These count from now, among the statements that contain the text; an empty text is in all of them.
    void FailNext(std::string_view containing = {}) { FailNth(1, containing); }
    void FailNth(int n, std::string_view containing = {});
    void FailEvery(std::string_view containing = {});
    void RefuseConnections(bool refuse = true) { m_refusesConnections = refuse; }

    /// Takes back every `Fail...` and `RefuseConnections`.
    void StopFailing();

    /// Runs a statement as the hook was told of it, on a connection of its own, and drops what it gives. This is for
    /// timing recorded statements without the code that made them; nothing stops such text from doing harm.
    void RunRecorded(const std::string& text, std::span<const Value> values);

    /// Told, for the same purpose, of each transaction that begins or is rolled back; the statement hook sees commits.
    /// No statement is counted.
    void SetTransactionHook(std::function<void(TransactionStep)> hook);

    /// Takes that step on the connection of `RunRecorded`.
    void RunRecordedStep(TransactionStep step);

    /// Those that the hook was, or would have been, told of.
    [[nodiscard]] std::int64_t StatementCount() const { return m_statementCount; }
    [[nodiscard]] int OpenConnections() const;

    /// The steps taken so far through whole tables; a lookup by an index takes none.
    [[nodiscard]] std::int64_t FullScanSteps() const;

    [[nodiscard]] const std::vector<std::string>& Tables() const;

    /// Of one of those tables. No hook is told, and no statement counted.
    [[nodiscard]] std::size_t RowCount(const std::string& table) const;

    /// The rows of one of those tables, each with its columns' names and values in the table's order. No hook is told,
    /// and no statement counted.
    using NamedRow = std::vector<std::pair<std::string, Value>>;
    [[nodiscard]] std::vector<NamedRow> Rows(const std::string& table) const;

private:
    struct Failure {
        std::string containing;
        std::optional<int> countdown;  ///< nothing: every time
    };

    void Observe(const Statement& statement);

    std::shared_ptr<Server> m_server;  // connections and cursors may outlive this object
    std::shared_ptr<std::string> m_provider = std::make_shared<std::string>("SQLOLEDB.1");
    std::shared_ptr<Hook> m_hook;
    std::vector<Failure> m_failures;
    bool m_refusesConnections = false;
    std::int64_t m_statementCount = 0;
    std::optional<int> m_recordedConnection;

    int RecordedConnection();
};

}  // namespace plqb::sandbox
