#pragma once

// The connection to QuickBooks. The session manager is always opened first, because only it can learn the edition; the
// Australian edition gets a request processor beside it.

#include <memory>
#include <string>

#include "platform/quickbooks.h"

namespace plqb {

inline std::unique_ptr<SessionManager> g_objSessionManager;
inline std::unique_ptr<RequestProcessor> g_objRequestProcessor;
inline std::string g_strTicket;

/// Connects, or disconnects. True when that is done; a disconnect with nothing open is False.
bool ConnectQBSession(bool connect, bool singleUser);

/// Opens the session manager, with all the questions that this can take, or closes it. False leaves no manager.
bool StartQBSession(bool start, bool singleUser);

/// Lets the user find a company file; empty when cancelled.
std::string gf_OpenFile(const std::string& initialFolder);

/// The company file of the last session; empty before the first.
std::string LastCompanyFile();

}  // namespace plqb
