/*
 * Hands out database connections that all lead to one shared Server, and lets the owner watch
 * statements and make them fail. A SqliteDriver holds a connection id and passes statements and
 * transaction steps to the Server; a query it opens becomes a SnapshotCursor. The Server's
 * observer leads to Observe, which counts a statement, calls the hook and then applies the planned
 * failures. RowCount and Rows go round that path with RunUnobserved, on a connection that lasts
 * for the one call.
 */
#include "sandbox/database/sqlite_database.h"

#include "platform/scope_exit.h"
#include "platform/text.h"
#include "sandbox/database/server.h"
#include "sandbox/database/snapshot_cursor.h"

namespace plqb::sandbox {
namespace {

std::shared_ptr<const Catalog> CatalogOf(std::string_view schema) {
    // Compares addresses, not text. HostSchema's own view gets one catalog, built on first use and
    // then shared; an equal text stored elsewhere gets a catalog of its own.
    if (schema.data() != HostSchema().data()) return std::make_shared<const Catalog>(schema);
    static const auto kHost = std::make_shared<const Catalog>(HostSchema());
    return kHost;
}

class SqliteDriver : public Driver {
public:
    SqliteDriver(std::shared_ptr<Server> server, std::shared_ptr<const std::string> provider)
        : m_server(std::move(server)), m_provider(std::move(provider)), m_id(m_server->Connect()) {}
    // A copy would disconnect the same id a second time.
    SqliteDriver(const SqliteDriver&) = delete;
    SqliteDriver& operator=(const SqliteDriver&) = delete;
    ~SqliteDriver() override { m_server->Disconnect(m_id); }

    [[nodiscard]] std::string Provider() const override { return *m_provider; }

    int Execute(const Sql& statement) override { return Run(statement).outcome.rowsAffected; }

    std::unique_ptr<Cursor> Open(const Sql& query, Lock lock) override {
        // The cursor takes over the rows of the finished query and later writes its edits under
        // the same connection id.
        return std::make_unique<SnapshotCursor>(m_server, m_id, Run(query), lock);
    }

    void BeginTrans() override { m_server->Begin(m_id); }
    void CommitTrans() override { m_server->Commit(m_id); }
    void RollbackTrans() override { m_server->Rollback(m_id); }

private:
    Answer Run(const Sql& statement) { return m_server->Run(m_id, statement.Text(), statement.Values()); }

    std::shared_ptr<Server> m_server;
    // The same string that SetProvider assigns to, which is how a new name reaches connections
    // already open.
    std::shared_ptr<const std::string> m_provider;
    // Has to stay declared after m_server, since the constructor gets it by calling Connect on
    // that member.
    ConnectionId m_id;
};

}  // namespace

bool Statement::Contains(std::string_view piece) const {
    return ToUpper(text).find(ToUpper(piece)) != std::string::npos;
}

SqliteDatabase::SqliteDatabase() : SqliteDatabase(Options{}) {}

SqliteDatabase::SqliteDatabase(const Options& options)
    : m_server(std::make_shared<Server>(CatalogOf(options.schema), options.file)) {
    // The observer captures this, while drivers and cursors may keep the Server alive for longer,
    // so the destructor has to take it away.
    m_server->SetObserver([this](std::string_view text, std::span<const Value> values, bool writes) {
        Observe({text, values, writes});
    });
}

SqliteDatabase::~SqliteDatabase() {
    m_server->SetObserver(nullptr);
    m_server->SetStepObserver(nullptr);
    if (m_recordedConnection) m_server->Disconnect(*m_recordedConnection);
}

std::unique_ptr<Driver> SqliteDatabase::Connect(const std::string&, std::optional<std::chrono::seconds>) {
    // Stops new connections only; drivers handed out earlier are not affected.
    if (m_refusesConnections) throw Error(errors::kUnspecified, "SQL Server does not exist or access denied.");
    return std::make_unique<SqliteDriver>(m_server, m_provider);
}

void SqliteDatabase::FailNth(int n, std::string_view containing) {
    // Observe counts n down. With n = 2, the first matching statement takes it to 1 and passes,
    // and the second takes it to 0 and fails. The entry then stays in the list below zero as more
    // matches come, and does not fail again.
    m_failures.push_back({std::string(containing), n});
}

void SqliteDatabase::FailEvery(std::string_view containing) {
    m_failures.push_back({std::string(containing), std::nullopt});
}

void SqliteDatabase::StopFailing() {
    m_failures.clear();
    m_refusesConnections = false;
}

int SqliteDatabase::RecordedConnection() {
    // Opened on first need and kept until the destructor, so that recorded statements and recorded
    // transaction steps share one connection.
    if (!m_recordedConnection) m_recordedConnection = m_server->Connect();
    return *m_recordedConnection;
}

void SqliteDatabase::RunRecorded(const std::string& text, std::span<const Value> values) {
    m_server->Run(RecordedConnection(), text, values);
}

void SqliteDatabase::SetTransactionHook(std::function<void(TransactionStep)> hook) {
    m_server->SetStepObserver(std::move(hook));
}

void SqliteDatabase::RunRecordedStep(TransactionStep step) {
    const ConnectionId connection = RecordedConnection();
    switch (step) {
        case TransactionStep::Begin: m_server->Begin(connection); break;
        case TransactionStep::Commit: m_server->Commit(connection); break;
        case TransactionStep::Rollback: m_server->Rollback(connection); break;
    }
}

void SqliteDatabase::ReverseUnorderedRows(bool reverse) {
    m_server->ReverseUnorderedRows(reverse);
}

int SqliteDatabase::OpenConnections() const {
    return m_server->OpenConnections();
}

std::int64_t SqliteDatabase::FullScanSteps() const {
    return m_server->FullScanSteps();
}

const std::vector<std::string>& SqliteDatabase::Tables() const {
    return m_server->Tables();
}

std::size_t SqliteDatabase::RowCount(const std::string& table) const {
    const ConnectionId connection = m_server->Connect();
    // Also runs when the query throws, so an unknown table leaves no connection open.
    const ScopeExit disconnect([&] { m_server->Disconnect(connection); });
    const Answer answer = m_server->RunUnobserved(connection, "SELECT COUNT(*) FROM [" + table + "]", {});
    // COUNT(*) without grouping gives one row even for an empty table, so there is a value to
    // read.
    return static_cast<std::size_t>(answer.outcome.rows.at(0).at(0).Int());
}

std::vector<SqliteDatabase::NamedRow> SqliteDatabase::Rows(const std::string& table) const {
    const ConnectionId connection = m_server->Connect();
    const ScopeExit disconnect([&] { m_server->Disconnect(connection); });
    const Answer answer = m_server->RunUnobserved(connection, "SELECT * FROM [" + table + "]", {});
    const std::vector<Column>& columns = answer.translation.columns;
    std::vector<NamedRow> rows;
    for (const Row& values : answer.outcome.rows) {
        NamedRow& row = rows.emplace_back();
        // A table's rows carry their row key as a last value of their own, which is no column of the table.
        for (std::size_t column = 0; column < columns.size(); ++column)
            row.emplace_back(columns[column].name, values.at(column));
    }
    return rows;
}

void SqliteDatabase::Observe(const Statement& statement) {
    // Counted first, so a statement that the hook or a planned failure stops is included.
    ++m_statementCount;
    // Held for the call, since the hook may replace itself.
    if (const std::shared_ptr<Hook> hook = m_hook; hook && *hook) (*hook)(statement);

    bool fails = false;
    // Goes through the whole list even after a failure is found, so that no countdown misses a
    // statement. The text is tested before the decrement, so statements that do not match leave
    // the countdown alone. A hook that throws ends the call earlier, and its statement uses up no
    // countdown.
    for (Failure& failure : m_failures) {
        if (statement.Contains(failure.containing) && (!failure.countdown || --*failure.countdown == 0)) fails = true;
    }
    if (fails) throw Error(errors::kUnspecified, kFailure);
}

}  // namespace plqb::sandbox
