#include "platform/windows/installed_quickbooks.h"

#include "platform/error.h"

namespace plqb::windows {
namespace {

constexpr int kContinueOnError = 1;

struct AutomationList final : SdkList {
    explicit AutomationList(Dispatch list) : object(std::move(list)) {}

    Dispatch object;
};

class AutomationAnswer final : public SdkAnswer {
public:
    explicit AutomationAnswer(Dispatch responseSet) : m_responseSet(std::move(responseSet)) {}

    std::string ToXml() override { return m_responseSet.Get(L"ToXMLString").Text(); }

    std::shared_ptr<SdkList> Detail(std::size_t response) override {
        Dispatch detail = m_responseSet.Object(L"ResponseList").Object(L"GetAt", response).Object(L"Detail");
        return detail ? std::make_shared<AutomationList>(std::move(detail)) : nullptr;
    }

private:
    Dispatch m_responseSet;
};

class AutomationSessionManager final : public SessionManager {
public:
    QBVersion GetVersion() override {
        short major = 0;
        short minor = 0;
        LONG releaseLevel = 0;
        short releaseNumber = 0;
        m_manager.Call(L"GetVersion", &major, &minor, &releaseLevel, &releaseNumber);
        return {major, minor};
    }

    void OpenConnection(const std::string& appId, const std::string& appName) override {
        m_manager.Call(L"OpenConnection", appId, appName);
    }

    void BeginSession(const std::string& companyFile, OpenMode mode) override {
        m_manager.Call(L"BeginSession", companyFile, static_cast<int>(mode));
    }

    std::string GetCurrentCompanyFileName() override { return m_manager.Get(L"GetCurrentCompanyFileName").Text(); }
    void EndSession() override { m_manager.Call(L"EndSession"); }
    void CloseConnection() override { m_manager.Call(L"CloseConnection"); }

    std::unique_ptr<SdkAnswer> QueryHost(const std::string& country, QBVersion version) override {
        const Dispatch requests = m_manager.Object(L"CreateMsgSetRequest", country, static_cast<short>(version.major),
                                                   static_cast<short>(version.minor));
        requests.Object(L"Attributes").Put(L"OnError", kContinueOnError);
        requests.Call(L"AppendHostQueryRq");
        return std::make_unique<AutomationAnswer>(m_manager.Object(L"DoRequests", requests));
    }

    std::unique_ptr<SdkAnswer> DoRequests(const std::string& qbxml) override {
        return std::make_unique<AutomationAnswer>(m_manager.Object(L"DoRequestsFromXMLString", qbxml));
    }

    std::unique_ptr<SdkAnswer> DoSubscriptionRequests(const std::string& qbxml) override {
        return std::make_unique<AutomationAnswer>(m_manager.Object(L"DoSubscriptionRequestsFromXMLString", qbxml));
    }

private:
    Dispatch m_manager = Dispatch::Create("QBFC5.QBSessionManager");
};

Dispatch CreateNewestProcessor() {
    try {
        return Dispatch::Create("QBXMLRP2.RequestProcessor");
    } catch (const Error& error) {
        if (error.Number() != kCannotCreateObject) throw;
        return Dispatch::Create("QBXMLRP.RequestProcessor");
    }
}

class AutomationRequestProcessor final : public RequestProcessor {
public:
    void OpenConnection(const std::string& appId, const std::string& appName) override {
        m_processor.Call(L"OpenConnection", appId, appName);
    }

    std::string BeginSession(const std::string& companyFile, OpenMode mode) override {
        return m_processor.Get(L"BeginSession", companyFile, static_cast<int>(mode)).Text();
    }

    std::string ProcessRequest(const std::string& ticket, const std::string& qbxml) override {
        return m_processor.Get(L"ProcessRequest", ticket, qbxml).Text();
    }

    void EndSession(const std::string& ticket) override { m_processor.Call(L"EndSession", ticket); }
    void CloseConnection() override { m_processor.Call(L"CloseConnection"); }

private:
    Dispatch m_processor = CreateNewestProcessor();
};

}  // namespace

std::unique_ptr<SessionManager> InstalledQuickBooks::CreateSessionManager() {
    return std::make_unique<AutomationSessionManager>();
}

std::unique_ptr<RequestProcessor> InstalledQuickBooks::CreateRequestProcessor() {
    return std::make_unique<AutomationRequestProcessor>();
}

ComPtr<IDispatch> SdkObjectOf(const SdkList& list) {
    return dynamic_cast<const AutomationList&>(list).object.Interface();
}

}  // namespace plqb::windows
