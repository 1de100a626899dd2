#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"
#include "sandbox/company/edition.h"
#include "sandbox/company/fields.h"
#include "sandbox/company/record_list.h"
#include "sandbox/company/script.h"

namespace plqb::sandbox {

namespace qb {
struct Server;
}

/// A QuickBooks with one company file. The library reaches it through qbXML text only, and is judged as strictly as by
/// the real one; tests and the sample host also reach behind that.
///
/// A kind is a record's name without "Ret": "Customer", "ItemService", "Invoice" (see kinds.cpp). Its elements are in
/// record_table.cpp. Records are given out as copies, exactly as a query with line items would answer them.
class Company : public QuickBooks {
public:
    /// The company is empty. The system gives it the clock and the zone, and must outlive it.
    explicit Company(System& system, Edition edition = {});
    ~Company() override;

    std::unique_ptr<SessionManager> CreateSessionManager() override;
    std::unique_ptr<RequestProcessor> CreateRequestProcessor() override;

    /// The records stay.
    void SetEdition(Edition edition);

    // ---- Records

    /// Adds what a new company file of the edition starts with: the usual accounts, terms, tax codes, cheques.
    void AddDefaults();

    /// Adds a record as a user of QuickBooks would. Ids, times, full names, references, amounts of lines, totals and
    /// the balances of paid invoices are worked out as for a request, except that whatever is given stands, and only a
    /// list's name is required. Raises over an unknown element, a name in use, or a reference that leads nowhere
    /// (unless it has both `ListID` and `FullName`).
    Element Add(std::string_view kind, const RecordFields& fields);

    /// Changes what is named, `EditSequence` and `TimeModified`. Lines replace all the lines of their name, and the
    /// totals follow.
    Element Change(const std::string& id, const RecordFields& fields);

    /// Even when it is in use.
    void Remove(const std::string& id);

    /// By its id, a list's full name or a transaction's reference number; absent when there is none.
    [[nodiscard]] Element Find(std::string_view kind, const std::string& key) const;

    [[nodiscard]] static std::vector<std::string_view> Kinds();

    /// In the order of adding.
    [[nodiscard]] std::vector<Element> All(std::string_view kind) const;
    [[nodiscard]] std::size_t Count(std::string_view kind) const;

    /// The types subscribed to, of "Data", "UI" and "UIExtension", in this order.
    [[nodiscard]] std::vector<std::string> Subscriptions() const;

    /// The ids of the transactions that were brought to the screen.
    [[nodiscard]] const std::vector<std::string>& Displayed() const;

    /// Adds the records and subscriptions of a file. What a record written by hand leaves out is filled in as by `Add`.
    void Load(const std::filesystem::path& file);
    void Save(const std::filesystem::path& file) const;

    // ---- Sabotage

    /// Plans something for a request such as "CustomerAddRq"; without a name, for any request, the host query of a new
    /// session included. The calls "CreateSessionManager", "CreateRequestProcessor", "GetVersion", "OpenConnection",
    /// "BeginSession", "GetCurrentCompanyFileName", "EndSession" and "CloseConnection" can be made to `Raise`.
    Script& On(std::string name = {});
    void ClearScripts();

    // ---- What the library did

    /// The documents as they were sent, refused ones included.
    [[nodiscard]] const std::vector<std::string>& Documents() const;

    /// The request elements of that name in them, or all.
    [[nodiscard]] std::vector<Element> Sent(std::string_view request = {}) const;

    /// The calls named at `On`, as in "OpenConnection(id, name)", "BeginSession(file, 2)" and "EndSession()".
    [[nodiscard]] const std::vector<std::string>& Calls() const;

    /// Forgets the documents and the calls so far.
    void ClearSent();

    /// Whether documents and calls are kept; they are at first.
    void SetRecording(bool isRecording);

    /// Is given each document before it is judged, recorded or not.
    void OnDocument(std::function<void(const std::string&)> observer);

    [[nodiscard]] int OpenConnections() const;
    [[nodiscard]] int OpenSessions() const;

private:
    std::unique_ptr<qb::Server> m_server;
};

}  // namespace plqb::sandbox
