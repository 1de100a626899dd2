#pragma once

// QuickBooks' two automation objects: qbXML text in, qbXML text out. Every failure is raised as `Error`.

#include <compare>
#include <cstddef>
#include <memory>
#include <string>

namespace plqb {

/// A version of qbXML, or of the SDK.
struct QBVersion {
    int major = 0;
    int minor = 0;

    // clang-tidy 14 takes the 0 that a defaulted <=> compares with for a null pointer.
    friend constexpr auto operator<=>(QBVersion, QBVersion) = default;  // NOLINT(modernize-use-nullptr)
};

enum class OpenMode { SingleUser = 0, DontCare = 2 };

/// A list of records as the SDK's own object. The library only passes it on to the host.
class SdkList {
public:
    virtual ~SdkList() = default;
};

/// The SDK's response set.
class SdkAnswer {
public:
    virtual ~SdkAnswer() = default;

    /// The answer as qbXML. Asked for at most once, since it can be very large.
    virtual std::string ToXml() = 0;

    /// The detail of one response; null when it has none.
    virtual std::shared_ptr<SdkList> Detail(std::size_t response) = 0;
};

/// The SDK way: every edition but the Australian one transfers through this.
class SessionManager {
public:
    virtual ~SessionManager() = default;

    virtual QBVersion GetVersion() = 0;
    virtual void OpenConnection(const std::string& appId, const std::string& appName) = 0;

    /// An empty path means the company file that QuickBooks has open.
    virtual void BeginSession(const std::string& companyFile, OpenMode mode) = 0;
    virtual std::string GetCurrentCompanyFileName() = 0;
    virtual void EndSession() = 0;
    virtual void CloseConnection() = 0;

    /// Sends one host query in a message set of that country and version, continuing on error. Raises
    /// `kVersionNotSupported` or `kCountryNotValid` when QuickBooks is another country's edition.
    virtual std::unique_ptr<SdkAnswer> QueryHost(const std::string& country, QBVersion version) = 0;

    virtual std::unique_ptr<SdkAnswer> DoRequests(const std::string& qbxml) = 0;
    virtual std::unique_ptr<SdkAnswer> DoSubscriptionRequests(const std::string& qbxml) = 0;
};

/// The qbXML way.
class RequestProcessor {
public:
    virtual ~RequestProcessor() = default;

    virtual void OpenConnection(const std::string& appId, const std::string& appName) = 0;

    /// Returns the session's ticket.
    virtual std::string BeginSession(const std::string& companyFile, OpenMode mode) = 0;
    virtual std::string ProcessRequest(const std::string& ticket, const std::string& qbxml) = 0;
    virtual void EndSession(const std::string& ticket) = 0;
    virtual void CloseConnection() = 0;
};

class QuickBooks {
public:
    virtual ~QuickBooks() = default;

    virtual std::unique_ptr<SessionManager> CreateSessionManager() = 0;
    virtual std::unique_ptr<RequestProcessor> CreateRequestProcessor() = 0;
};

}  // namespace plqb
