// The two automation objects.

#include <fmt/core.h>

#include <utility>

#include "platform/qbxml/request.h"
#include "sandbox/company/record_list.h"
#include "sandbox/company/server.h"

namespace plqb::sandbox::qb {
namespace {

constexpr std::int32_t kOutOfSequence = Hresult(0x80040402);
constexpr std::int32_t kNoSession = Hresult(0x8004040C);
constexpr std::int32_t kInvalidTicket = Hresult(0x8004040D);

/// Also the session manager's own way to the server, as it is in the SDK. A processor that is dropped with its session
/// open leaves it open, so that a test sees the leak.
class Processor : public RequestProcessor {
public:
    explicit Processor(Server& server) : m_server(server) {}

    void OpenConnection(const std::string& appId, const std::string& appName) override {
        // The server is told before the state is looked at, so a refused call is recorded too, and
        // a script that raises here leaves the state as it was.
        m_server.Call("OpenConnection", fmt::format("{}, {}", appId, appName));
        if (m_isConnected) throw Error(kOutOfSequence, "The connection is already open.");
        m_isConnected = true;
        ++m_server.openConnections;
    }

    std::string BeginSession(const std::string& companyFile, OpenMode mode) override {
        m_server.Call("BeginSession", fmt::format("{}, {}", companyFile, static_cast<int>(mode)));
        if (!m_isConnected) throw Error(kOutOfSequence, "OpenConnection has not been called or it did not succeed.");
        if (!m_ticket.empty()) throw Error(kOutOfSequence, "A session has already been begun.");
        // An empty name keeps the file that is set. A given one changes the shared server, and so
        // what other managers report.
        if (!companyFile.empty()) m_server.company.edition.companyFile = companyFile;
        ++m_server.openSessions;
        // The count is the server's, so two processors never hold the same ticket. The first is
        // {00000000-0000-0000-0000-000000000001}.
        return m_ticket = fmt::format("{{00000000-0000-0000-0000-{:012}}}", ++m_server.ticketsGiven);
    }

    std::string ProcessRequest(const std::string& ticket, const std::string& qbxml) override {
        // A document that is turned away here is neither recorded nor met by the scripts.
        RequireSession(ticket);
        return m_server.Process(qbxml, qbxml::kRequests);
    }

    void EndSession(const std::string& ticket) override {
        m_server.Call("EndSession");
        // Must come before DropSession, so that a wrong ticket leaves the session open.
        RequireSession(ticket);
        DropSession();
    }

    void CloseConnection() override {
        m_server.Call("CloseConnection");
        // Ends a session that is still open. A second close does no harm, as the exchanges here
        // and in DropSession let the counts fall once.
        DropSession();
        if (std::exchange(m_isConnected, false)) --m_server.openConnections;
    }

    void RequireSession(const std::string& ticket) const {
        // Tested first, because before a session both the manager's ticket and this one are empty
        // and would compare equal.
        if (m_ticket.empty()) throw Error(kNoSession, "BeginSession method has not been called or it did not succeed.");
        if (ticket != m_ticket) throw Error(kInvalidTicket, "The ticket parameter is invalid.");
    }

private:
    void DropSession() {
        if (!std::exchange(m_ticket, {}).empty()) --m_server.openSessions;
    }

    Server& m_server;
    bool m_isConnected = false;
    std::string m_ticket;
};

class Answer : public SdkAnswer {
public:
    explicit Answer(std::string xml) : m_xml(std::move(xml)) {}

    std::string ToXml() override { return m_xml; }

    // Parses the text afresh on each call. A response without records gives null, not an empty
    // list.
    std::shared_ptr<SdkList> Detail(std::size_t response) override {
        auto list = std::make_shared<RecordList>();
        list->records = ResponseSet::Parse(m_xml).At(response).Records();
        return list->records.empty() ? nullptr : list;
    }

private:
    std::string m_xml;
};

// Puts the session manager's calls through a Processor of its own and keeps the ticket, which this
// interface does not show to callers. After EndSession the ticket stays here, but the processor's
// own is empty, so later requests still fail with kNoSession.
class Manager : public SessionManager {
public:
    explicit Manager(Server& server) : m_server(server), m_processor(server) {}

    QBVersion GetVersion() override {
        m_server.Call("GetVersion");
        return m_server.company.edition.sdkVersion;
    }

    void OpenConnection(const std::string& appId, const std::string& appName) override {
        m_processor.OpenConnection(appId, appName);
    }

    void BeginSession(const std::string& companyFile, OpenMode mode) override {
        // If this raises, the old ticket is kept, so a session already begun goes on.
        m_ticket = m_processor.BeginSession(companyFile, mode);
    }

    std::string GetCurrentCompanyFileName() override {
        m_server.Call("GetCurrentCompanyFileName");
        m_processor.RequireSession(m_ticket);
        return m_server.company.edition.companyFile;
    }

    void EndSession() override { m_processor.EndSession(m_ticket); }
    void CloseConnection() override { m_processor.CloseConnection(); }

    std::unique_ptr<SdkAnswer> QueryHost(const std::string& country, QBVersion version) override {
        // Comes ahead of the country, so that a missing session is what gets reported.
        m_processor.RequireSession(m_ticket);
        if (country != m_server.company.edition.country) {
            throw Error(errors::kVersionNotSupported, "This edition of QuickBooks does not support that country.");
        }
        MessageSet set = MessageSet::ForSdk(country, version);
        set.Append("HostQueryRq");
        // Goes the way of an ordinary document, so it is recorded, and plans for HostQueryRq
        // apply.
        return DoRequests(set.ToXml());
    }

    std::unique_ptr<SdkAnswer> DoRequests(const std::string& qbxml) override {
        return std::make_unique<Answer>(m_processor.ProcessRequest(m_ticket, qbxml));
    }

    std::unique_ptr<SdkAnswer> DoSubscriptionRequests(const std::string& qbxml) override {
        // ProcessRequest is bound to the other envelope, so this goes to the server directly and
        // must check the session itself.
        m_processor.RequireSession(m_ticket);
        return std::make_unique<Answer>(m_server.Process(qbxml, qbxml::kSubscriptionRequests));
    }

private:
    Server& m_server;
    Processor m_processor;
    std::string m_ticket;
};

}  // namespace

std::unique_ptr<SessionManager> NewSessionManager(Server& server) {
    // Comes before the object is made, so a script can make the creation fail.
    server.Call("CreateSessionManager");
    return std::make_unique<Manager>(server);
}

std::unique_ptr<RequestProcessor> NewRequestProcessor(Server& server) {
    server.Call("CreateRequestProcessor");
    return std::make_unique<Processor>(server);
}

}  // namespace plqb::sandbox::qb
