#pragma once

#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "sandbox/database/catalog.h"
#include "sandbox/database/engine.h"
#include "sandbox/database/translator.h"

namespace plqb::sandbox {

/// Tells one connection from another.
using ConnectionId = int;

/// What a statement gave. The translation lives as long as the server.
struct Answer {
    const Translation& translation;
    Outcome outcome;
};

/// What all connections of one database share. They run on one SQLite handle, so a statement is prepared once however
/// often connections come and go; the locks of a transaction are therefore kept here.
class Server {
public:
    /// Told of each statement before it runs; may raise.
    using Observer = std::function<void(std::string_view text, std::span<const Value> values, bool writes)>;

    Server(std::shared_ptr<const Catalog> catalog, const std::string& path);

    void SetObserver(Observer observer) { m_observer = std::move(observer); }

    /// Told of each transaction that began or was rolled back; a commit reaches the observer as a statement.
    void SetStepObserver(std::function<void(TransactionStep)> observer) { m_stepObserver = std::move(observer); }

    ConnectionId Connect();
    void Disconnect(ConnectionId connection);

    Answer Run(ConnectionId connection, const std::string& text, std::span<const Value> values);

    /// For what a cursor reads back on its own account.
    Answer RunUnobserved(ConnectionId connection, const std::string& text, std::span<const Value> values);

    void Begin(ConnectionId connection);
    void Commit(ConnectionId connection);
    void Rollback(ConnectionId connection);

    /// Statements that were compiled before follow it too.
    void ReverseUnorderedRows(bool reverse);

    [[nodiscard]] const std::vector<std::string>& Tables() const { return m_catalog->Tables(); }
    [[nodiscard]] int OpenConnections() const { return static_cast<int>(m_connections.size()); }
    [[nodiscard]] std::int64_t FullScanSteps() const { return m_engine.FullScanSteps(); }

private:
    struct Compiled {
        Translation translation;
        Engine::Prepared statement;
    };

    void MakeTable(const std::string& table);
    const Compiled& Compile(const std::string& text, std::span<const Value> values);
    Answer Run(ConnectionId connection, const Compiled& compiled, std::span<const Value> values);
    void Lock(ConnectionId connection, const Translation& statement);
    void CheckOwnsTransaction(ConnectionId connection) const;
    void ReleaseLocks();

    std::shared_ptr<const Catalog> m_catalog;
    Engine m_engine;
    std::set<std::string> m_madeTables;
    std::unordered_map<std::string, Compiled> m_compiled;  ///< by text and the kinds of the values
    Observer m_observer;
    std::function<void(TransactionStep)> m_stepObserver;

    std::set<ConnectionId> m_connections;
    ConnectionId m_lastConnection = 0;
    std::optional<ConnectionId> m_transactionOwner;
    std::set<std::string> m_lockedTables;
};

}  // namespace plqb::sandbox
