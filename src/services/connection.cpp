/*
 * Opens private connections with no timeout passed, and keeps one shared connection alive by
 * counting its users. The first user in connects, later ones only raise the count, and the last
 * one out drops the connection. The scope guard drives both steps, and the lookup that takes no
 * connection goes through it.
 */
#include "services/connection.h"

#include <optional>

#include "platform/platform.h"
#include "services/errors.h"
#include "services/state.h"
#include "ui/messages.h"

namespace plqb {
namespace {

constexpr std::chrono::seconds kSharedConnectionTimeout{59};

std::optional<Connection> g_cnGlobal;
int g_intConnOpenCount = 0;

}  // namespace

Connection OpenConnection() {
    return Connection(ThePlatform().database.Connect(g_strConnectString, std::nullopt));
}

void gp_cnGlobal80(bool open) {
    try {
        if (open) {
            if (!g_cnGlobal) {
                g_cnGlobal.emplace(ThePlatform().database.Connect(g_strConnectString, kSharedConnectionTimeout));
            }
            // A failed connect jumps to the handler before this, so a user without a connection is
            // not counted.
            ++g_intConnOpenCount;
        } else if (g_intConnOpenCount > 1) {
            --g_intConnOpenCount;
        } else {
            // Counts of 1 and 0 both end here, so a surplus close leaves 0, not -1.
            g_cnGlobal.reset();
            g_intConnOpenCount = 0;
        }
        DoEvents();
    } catch (const Error& error) {
        gp_ShowError(error, "gp_cnGlobal80");
        TheDesktop().SetPointer(Pointer::Default);
    }
}

SharedConnection::SharedConnection() {
    gp_cnGlobal80(true);
    // The call above reports its failure instead of throwing, so success is read from the
    // connection itself.
    m_counted = g_cnGlobal.has_value();
}

SharedConnection::~SharedConnection() {
    if (m_counted) gp_cnGlobal80(false);
}

Connection& SharedConnection::operator*() const {
    if (!m_counted || !g_cnGlobal) {
        throw Error(errors::kObjectClosed, "Operation is not allowed when the object is closed.");
    }
    return *g_cnGlobal;
}

std::string gf_GetSQLValue(Connection& db, const Sql& query) {
    return OrOnError(std::string(), [&] { return db.Scalar(query).Text(); });
}

std::string gf_GetSQLValue(const Sql& query) {
    const SharedConnection db;
    return OrOnError(std::string(), [&] { return db->Scalar(query).Text(); });
}

}  // namespace plqb
