#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sandbox/company/responder.h"
#include "sandbox/company/script.h"

namespace plqb::sandbox::qb {

/// The running QuickBooks, which all session managers and request processors talk to.
struct Server {
    CompanyState company;
    Scripts scripts;
    int openConnections = 0;
    int openSessions = 0;
    int ticketsGiven = 0;

    bool isRecording = true;
    std::vector<std::string> documents;
    std::vector<std::string> calls;
    std::function<void(const std::string&)> onDocument;

    /// Notes a call that carries no document, and lets a script fail it.
    void Call(std::string_view name, std::string_view arguments = {});

    /// Answers a document whose requests stand in that envelope.
    std::string Process(const std::string& qbxml, std::string_view envelope);
};

// The server must outlive the calls on these.
std::unique_ptr<SessionManager> NewSessionManager(Server& server);
std::unique_ptr<RequestProcessor> NewRequestProcessor(Server& server);

}  // namespace plqb::sandbox::qb
