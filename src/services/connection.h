#pragma once

// The two kinds of connection to the host database: one that is shared, for settings and small lookups, and one that
// each table's transfer opens for itself and does all its work on.

#include <string>

#include "platform/database.h"

namespace plqb {

/// A connection of the caller's own.
Connection OpenConnection();

/// Counts a user of the shared connection in or out; it is open while there is one. A failure to open it is reported
/// here, and that user is not counted. Prefer `SharedConnection`, which pairs the calls.
void gp_cnGlobal80(bool open);

/// Holds the shared connection open for a scope. When it could not be opened, using it raises.
class SharedConnection {
public:
    SharedConnection();
    SharedConnection(const SharedConnection&) = delete;
    SharedConnection& operator=(const SharedConnection&) = delete;
    ~SharedConnection();

    Connection& operator*() const;
    Connection* operator->() const { return &**this; }

private:
    bool m_counted = false;
};

/// An optional lookup: the first column of the first row as text, and the empty text for Null, no row or any failure.
/// Where a failure must not pass for "not there" (before an add, say), use `Connection::Scalar` or `Exists`.
std::string gf_GetSQLValue(Connection& db, const Sql& query);

/// The same on the shared connection.
std::string gf_GetSQLValue(const Sql& query);

}  // namespace plqb
