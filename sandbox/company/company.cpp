/*
 * Gives direct access to the sandbox company, beside the sessions through which requests arrive.
 * All state is in one `Server`, from which the session managers and request processors are made
 * too, so both ways work on the same records. Direct additions and changes follow the rules in
 * books as `Source::Hand`, and records come back as elements parsed from their XML. The server
 * also holds the logs of documents and calls, the scripts and the observer.
 */
#include "sandbox/company/company.h"

#include <algorithm>

#include "sandbox/company/books.h"
#include "sandbox/company/drafts.h"
#include "sandbox/company/refusal.h"
#include "sandbox/company/server.h"

namespace plqb::sandbox {
namespace {

using namespace qb;

// Writing the record out and parsing it again gives the caller the form of an answer, in the
// store's time zone. The result is a snapshot, which later changes do not reach.
Element AsAnswered(const Store& store, const Entry& entry) {
    std::string xml;
    WriteXml(xml, store.Read(entry), 0, store.Zone());
    return Element::Parse(std::move(xml));
}

// Searches by id alone, so callers need not know the kind. An unknown id is thrown as a `Refusal`.
const Entry& EntryOf(const Store& store, const std::string& id) {
    const Entry* entry = store.ById(id);
    if (entry == nullptr) throw Refusal(status::kObjectNotFound, id);
    return *entry;
}

}  // namespace

Company::Company(System& system, Edition edition)
    : m_server(new Server{.company = {.edition = std::move(edition), .store = Store(system)}}) {}

Company::~Company() = default;

std::unique_ptr<SessionManager> Company::CreateSessionManager() {
    return NewSessionManager(*m_server);
}

std::unique_ptr<RequestProcessor> Company::CreateRequestProcessor() {
    return NewRequestProcessor(*m_server);
}

void Company::SetEdition(Edition edition) {
    // Only the edition is replaced; the records in the store stay.
    m_server->company.edition = std::move(edition);
}

Element Company::Add(std::string_view kind, const RecordFields& fields) {
    Store& store = m_server->company.store;
    const Kind& known = KindNamed(kind);
    return AsAnswered(store, AddRecord(store, known, DraftOf(known, fields), Source::Hand));
}

Element Company::Change(const std::string& id, const RecordFields& fields) {
    Store& store = m_server->company.store;
    const Entry& entry = EntryOf(store, id);
    ChangeRecord(store, entry, DraftOf(*entry.kind, fields), Source::Hand);
    // `entry` still refers to the record after the change, so the answer shows the new values.
    return AsAnswered(store, entry);
}

void Company::Remove(const std::string& id) {
    DeleteRecord(m_server->company.store, EntryOf(m_server->company.store, id));
}

Element Company::Find(std::string_view kind, const std::string& key) const {
    const Store& store = m_server->company.store;
    if (const Entry* entry = store.ByIdOrName(kind, key)) return AsAnswered(store, *entry);
    // Only transactions go on to a search by label. An empty key stops here, or it would match the
    // first transaction without one.
    if (KindNamed(kind).IsList() || key.empty()) return {};

    const std::vector<const Entry*> all = store.All(kind);
    // Labels may repeat, and the first in the store's order wins. A key of "1042" that is no id or
    // name finds the transaction labelled 1042.
    const auto numbered = std::ranges::find(all, key, &Entry::label);
    return numbered != all.end() ? AsAnswered(store, **numbered) : Element();
}

std::vector<Element> Company::All(std::string_view kind) const {
    const Store& store = m_server->company.store;
    std::vector<Element> records;
    for (const Entry* entry : store.All(KindNamed(kind).name)) records.push_back(AsAnswered(store, *entry));
    return records;
}

std::vector<std::string_view> Company::Kinds() {
    std::vector<std::string_view> names;
    for (const Kind& kind : AllKinds()) names.push_back(kind.name);
    return names;
}

std::size_t Company::Count(std::string_view kind) const {
    // Counts the entries without writing and parsing each record, as `All` does.
    return m_server->company.store.All(KindNamed(kind).name).size();
}

std::vector<std::string> Company::Subscriptions() const {
    std::vector<std::string> types;
    for (const Subscription& subscription : m_server->company.subscriptions) types.push_back(subscription.type);
    return types;
}

const std::vector<std::string>& Company::Displayed() const {
    return m_server->company.displayed;
}

Script& Company::On(std::string name) {
    // The script belongs to the server, so the reference should not be kept past `ClearScripts`.
    return m_server->scripts.Add(std::move(name));
}

void Company::ClearScripts() {
    m_server->scripts.Clear();
}

const std::vector<std::string>& Company::Documents() const {
    // This is the live list, which `ClearSent` empties for a caller still holding the reference.
    return m_server->documents;
}

std::vector<Element> Company::Sent(std::string_view request) const {
    std::vector<Element> sent;
    for (const std::string& document : Documents()) {
        // Requests lie two levels below the root, as in QBXML, QBXMLMsgsRq, InvoiceAddRq. A
        // document that does not parse becomes an empty element and adds nothing.
        for (const Element& envelope : OrOnError(Element(), [&] { return Element::Parse(document); }).Children()) {
            std::ranges::copy(envelope.Children(request), std::back_inserter(sent));
        }
    }
    return sent;
}

const std::vector<std::string>& Company::Calls() const {
    return m_server->calls;
}

void Company::ClearSent() {
    // Scripts, the observer and the displayed list are left as they are.
    m_server->documents.clear();
    m_server->calls.clear();
}

void Company::SetRecording(bool isRecording) {
    m_server->isRecording = isRecording;
}

void Company::OnDocument(std::function<void(const std::string&)> observer) {
    // There is one observer at a time: a new one replaces the last, and an empty function removes
    // it. Remove it before anything it captured by reference goes away.
    m_server->onDocument = std::move(observer);
}

int Company::OpenConnections() const {
    return m_server->openConnections;
}

int Company::OpenSessions() const {
    return m_server->openSessions;
}

}  // namespace plqb::sandbox
