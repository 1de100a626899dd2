/*
 * Lets many connections share one engine, with at most one open transaction among them. A
 * statement is compiled or found in the cache, checked against the locks of the transaction, and
 * then run. `m_transactionOwner` and `m_lockedTables` describe that transaction: Begin sets the
 * owner, writes by the owner add tables, and Commit or Rollback clears both. A connection must
 * come from Connect before it can run anything, and a conflict raises the timeout at once, without
 * waiting.
 */
#include "sandbox/database/server.h"

#include <algorithm>

namespace plqb::sandbox {
namespace {

[[noreturn]] void RaiseTimeout() {
    throw Error(sql_errors::kTimeout, "Query timeout expired: another connection has a transaction open.");
}

}  // namespace

Server::Server(std::shared_ptr<const Catalog> catalog, const std::string& path)
    : m_catalog(std::move(catalog)), m_engine(path) {
    // A file is there for others to look into. In memory a table is made on first use, since a test uses few of them.
    if (path.empty()) return;
    // One transaction around all tables means a single commit, and a failure halfway leaves no
    // partial schema behind.
    m_engine.RunScript("BEGIN");
    for (const std::string& table : Tables()) MakeTable(table);
    m_engine.RunScript("COMMIT");
}

void Server::MakeTable(const std::string& table) {
    // The insert succeeds only the first time, so later calls for the same table cost just a
    // lookup.
    if (m_madeTables.insert(table).second) m_engine.RunScript(m_catalog->DefinitionOf(table));
}

void Server::ReverseUnorderedRows(bool reverse) {
    m_engine.RunScript(reverse ? "PRAGMA reverse_unordered_selects = ON" : "PRAGMA reverse_unordered_selects = OFF");
}

ConnectionId Server::Connect() {
    // Numbers start at 1 and are not reused, so one kept after Disconnect cannot reach a newer
    // connection.
    m_connections.insert(++m_lastConnection);
    return m_lastConnection;
}

void Server::Disconnect(ConnectionId connection) {
    if (m_transactionOwner == connection) IgnoringErrors([&] { Rollback(connection); });
    m_connections.erase(connection);
}

Answer Server::Run(ConnectionId connection, const std::string& text, std::span<const Value> values) {
    // Compiling comes first because only the translation tells whether the statement writes. A
    // text that does not compile is therefore never reported to the observer.
    const Compiled& compiled = Compile(text, values);
    if (m_observer) m_observer(text, values, !compiled.translation.writtenTable.empty());
    return Run(connection, compiled, values);
}

Answer Server::RunUnobserved(ConnectionId connection, const std::string& text, std::span<const Value> values) {
    return Run(connection, Compile(text, values), values);
}

Answer Server::Run(ConnectionId connection, const Compiled& compiled, std::span<const Value> values) {
    if (!m_connections.contains(connection)) {
        throw Error(errors::kObjectClosed, "Operation is not allowed when the object is closed.");
    }
    Lock(connection, compiled.translation);
    return {compiled.translation, m_engine.Run(compiled.statement, values, compiled.translation.columns)};
}

const Server::Compiled& Server::Compile(const std::string& text, std::span<const Value> values) {
    // The same text compiles differently for different kinds of values, so the key is the text, a
    // zero character and one character for each value's kind.
    std::string key = text + '\0';
    for (const Value& value : values) key += static_cast<char>(KindOf(value));
    if (const auto known = m_compiled.find(key); known != m_compiled.end()) return known->second;

    Tokens tokens(text);
    Translation translation = Translator(*m_catalog, tokens, values).ReadStatement();
    // SQLite resolves names while preparing, so the tables have to exist by then.
    for (const std::string& table : translation.tables) MakeTable(table);
    Engine::Prepared statement = m_engine.Prepare(translation.sql);
    // Elements of an unordered_map stay in place when it grows, and no entry is erased, so the
    // references handed out remain valid.
    return m_compiled.emplace(key, Compiled{std::move(translation), std::move(statement)}).first->second;
}

/// With one thread, whoever would wait for a lock waits until the timeout. So does any other writer: on the one
/// handle its rows would become part of a transaction that is not its own.
void Server::Lock(ConnectionId connection, const Translation& statement) {
    // Without a transaction each statement commits by itself, and there is nothing to wait for.
    if (!m_transactionOwner) return;
    const bool writes = !statement.writtenTable.empty();
    if (m_transactionOwner == connection) {
        if (writes) m_lockedTables.insert(statement.writtenTable);
        return;
    }
    const auto locked = [&](const std::string& table) { return m_lockedTables.contains(table); };
    // If the owner has written only table A, another connection can still read table B, but
    // reading A or writing to either one raises.
    if (writes || std::ranges::any_of(statement.tables, locked)) RaiseTimeout();
}

void Server::Begin(ConnectionId connection) {
    if (m_transactionOwner && m_transactionOwner != connection) RaiseTimeout();
    m_engine.RunScript("BEGIN");
    // Set only after BEGIN succeeded, so a failure leaves no owner without a transaction.
    m_transactionOwner = connection;
    if (m_stepObserver) m_stepObserver(TransactionStep::Begin);
}

void Server::Commit(ConnectionId connection) {
    CheckOwnsTransaction(connection);
    // If the observer raises here, or COMMIT fails below, the owner is still set and the
    // connection can roll back.
    if (m_observer) m_observer("COMMIT TRANSACTION", {}, false);
    m_engine.RunScript("COMMIT");
    ReleaseLocks();
}

void Server::Rollback(ConnectionId connection) {
    CheckOwnsTransaction(connection);
    ReleaseLocks();
    // SQLite ends a transaction by itself after certain errors, and a ROLLBACK would then fail.
    // The locks are released before this, so ownership ends even if the rollback raises.
    if (m_engine.InTransaction()) m_engine.RunScript("ROLLBACK");
    // Tables that were first used within the transaction have gone with it.
    for (const std::string& table : m_madeTables) m_engine.RunScript(m_catalog->DefinitionOf(table));
    if (m_stepObserver) m_stepObserver(TransactionStep::Rollback);
}

void Server::CheckOwnsTransaction(ConnectionId connection) const {
    if (m_transactionOwner != connection) throw Error(errors::kUnspecified, "No transaction is active.");
}

void Server::ReleaseLocks() {
    m_transactionOwner.reset();
    m_lockedTables.clear();
}

}  // namespace plqb::sandbox
