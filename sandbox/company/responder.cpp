/*
 * Turns one request of a document into its response text. Respond checks the values, lets CarryOut
 * pick a handler by the request's name, and writes the Outcome that comes back. Handlers change
 * the CompanyState but do not see the answer text, so a request that they refuse leaves no
 * half-written response behind. Stored records are read and written one at a time, after the
 * handler is done.
 */
#include "sandbox/company/responder.h"

#include <fmt/core.h>

#include "platform/qbxml/wire_text.h"
#include "platform/text.h"
#include "sandbox/company/books.h"
#include "sandbox/company/drafts.h"
#include "sandbox/company/query.h"
#include "sandbox/company/refusal.h"
#include "sandbox/company/request_check.h"

namespace plqb::sandbox::qb {
namespace {

// The envelope stands at one tab, a response at two and a record at three; Delete writes the same
// three tabs by hand.
constexpr std::size_t kRecordDepth = 3;

/// What goes into a response. Stored records are only named, so that a long answer is never held as nodes.
struct Outcome {
    int status = status::kOk;
    std::string subject;  ///< of the status message
    // These point into the store, so a record must still be there when Write reads it; Delete
    // therefore answers with `otherXml`.
    std::vector<const Entry*> entries;
    bool withLines = true;
    // Goes into the answer as it stands, so whoever fills it must have escaped and indented it.
    std::string otherXml;
};

Outcome Holding(const Node& record) {
    Outcome outcome;
    WriteXml(outcome.otherXml, record, kRecordDepth, {});
    return outcome;
}

Outcome QueryHost(const Edition& edition) {
    Node host{&RecordRule("HostRet")};
    host.Set("ProductName", "QuickBooks Premier");
    host.Set("MajorVersion", edition.hostVersion);
    host.Set("MinorVersion", 0);
    host.Default("Country", edition.reportedCountry.value_or(edition.country));
    for (const auto* version : {"1.0", "1.1", "2.0", "2.1", "3.0"}) host.Append("SupportedQBXMLVersion").text = version;
    host.Set("IsAutomaticLogin", false);
    host.Set("QBFileMode", "SingleUser");
    return Holding(host);
}

Outcome Query(const Store& store, std::string_view kind, const Element& request) {
    Selection selection = Select(store, kind, request);
    // `missing` outranks the entries: with it set the status is kUnknownId even if records were
    // found, and those still go into the response.
    const int status = selection.missing           ? status::kUnknownId
                       : selection.entries.empty() ? status::kNoMatch
                                                   : status::kOk;
    return {.status = status,
            .subject = selection.missing.value_or(""),
            .entries = std::move(selection.entries),
            .withLines = request.Get("IncludeLineItems").IsSet()};
}

Outcome Modify(Store& store, const Kind& kind, const Element& content) {
    const Entry& entry = Existing(store, kind.name, content.Text("ListID"));
    // The request must bring the EditSequence that the record has now. Touch moves the stored one
    // on, so a change made since the caller read the record shows up here, before anything is
    // written.
    if (content.Text("EditSequence") != store.Read(entry).Text("EditSequence")) {
        throw Refusal(status::kStaleEditSequence, content.Text("EditSequence"));
    }
    Node draft = DraftOf(kind, content);
    draft.Remove("EditSequence");
    ChangeRecord(store, entry, std::move(draft), Source::Request);
    return {.entries = {&entry}};
}

/// `sort` is "List" or "Txn".
Outcome Delete(Store& store, std::string_view sort, const Element& request) {
    const std::string kind = request.Text(fmt::format("{}DelType", sort));
    const Entry& entry = Existing(store, kind, IdOf(request));
    if (entry.kind->IsList() && store.IsInUse(entry)) throw Refusal(status::kCannotDelete, entry.id);

    // Built before DeleteRecord, because `entry` refers into the store and must not be used once
    // it is erased; the closing tag needs `sort` alone.
    std::string xml = fmt::format("\t\t\t<{0}DelType>{1}</{0}DelType>\n\t\t\t<{0}ID>", sort, kind);
    qbxml::AppendEscaped(xml, entry.id);
    DeleteRecord(store, entry);
    return {.otherXml = xml + fmt::format("</{}ID>\n", sort)};
}

Outcome Unsubscribe(std::set<Subscription>& subscriptions, const Element& request) {
    const std::string subscriber = request.Text("SubscriberID");
    // The subscriber is put in upper case as AddOrQuerySubscription does when it inserts, so
    // another spelling of the case still finds it.
    if (subscriptions.erase({request.Text("SubscriptionType"), ToUpper(subscriber)}) == 0) {
        throw Refusal(status::kObjectNotFound, subscriber);
    }
    return {};
}

/// `subject` is such as "DataEventSubscription".
Outcome AddOrQuerySubscription(std::set<Subscription>& subscriptions, std::string_view subject,
                               const Element& request) {
    const Element added = request[fmt::format("{}Add", subject)];
    const std::string subscriber = (added ? added : request).Text("SubscriberID");
    // Cuts the subject down to the type: "DataEventSubscription" gives "DataEvent" and then
    // "Data", while "UIExtensionSubscription" gives "UIExtension".
    const Subscription subscription{Replace(Replace(subject, "Subscription", ""), "Event", ""), ToUpper(subscriber)};
    if (added && !subscriptions.insert(subscription).second) {
        throw Refusal(status::kCannotSave, "The subscription already exists.", subject);
    }
    // An add has just inserted it, so kNoMatch can arise from a query alone.
    if (!subscriptions.contains(subscription)) return {.status = status::kNoMatch};

    Node record{&RecordRule(fmt::format("{}Ret", subject))};
    record.Set("SubscriberID", subscriber);
    return Holding(record);
}

Outcome CarryOut(CompanyState& company, const Element& request) {
    // A request's name is its subject, a verb and "Rq".
    const std::string_view name = request.Name();
    // "AddRq", "ModRq" and "DelRq" have five letters, "QueryRq" seven: "CustomerAddRq" loses 5 of
    // 13 and "CustomerQueryRq" 7 of 15, and both leave "Customer".
    const std::string_view subject = name.substr(0, name.size() - (name.ends_with("QueryRq") ? 7 : 5));
    Store& store = company.store;

    // The special subjects must go first, since their names end in the same verbs: a
    // DataEventSubscriptionQueryRq would otherwise reach Query, and a SubscriptionDelRq Delete.
    // The exact "Subscription" is tested before the ending, which it would match as well.
    if (subject == "Host") return QueryHost(company.edition);
    if (subject == "Subscription") return Unsubscribe(company.subscriptions, request);
    if (subject.ends_with("Subscription")) return AddOrQuerySubscription(company.subscriptions, subject, request);
    if (subject == "TxnDisplay") {
        company.displayed.push_back(Existing(store, request.Text("TxnDisplayModType"), IdOf(request)).id);
        return {};
    }
    if (name.ends_with("DelRq")) return Delete(store, subject, request);
    if (name.ends_with("QueryRq")) return Query(store, subject, request);

    const Kind& kind = KindNamed(subject);
    const Element content = request.Children().front();
    if (name.ends_with("ModRq")) return Modify(store, kind, content);
    return {.entries = {&AddRecord(store, kind, DraftOf(kind, content), Source::Request)}};
}

std::string ResponseName(const Element& request) {
    std::string name(request.Name());
    name.back() = 's';
    return name;
}

/// All of the opening tag but its end.
void Open(std::string& answer, const Element& request, int status, std::string_view message) {
    answer += "\t\t<" + ResponseName(request);
    if (const Value id = request.Attribute("requestID"); !id.IsNull()) {
        qbxml::AppendEscaped(answer += " requestID=\"", id.Text());
        answer += '"';
    }
    answer += fmt::format(R"( statusCode="{}" statusSeverity="{}" statusMessage=")", status, SeverityOf(status));
    qbxml::AppendEscaped(answer, message);
    answer += '"';
}

void Write(std::string& answer, const Store& store, const Element& request, const Outcome& outcome) {
    Open(answer, request, outcome.status, StatusMessage(outcome.status, outcome.subject));
    answer.append(">\n").append(outcome.otherXml);
    const std::string zone = store.Zone();
    for (const Entry* entry : outcome.entries) {
        Node record = store.Read(*entry);
        // Drops the children that may repeat, such as lines, from the copy that Read gave; the
        // stored record keeps them.
        if (!outcome.withLines) std::erase_if(record.children, [](const Node& child) { return child.rule->repeats; });
        WriteXml(answer, record, kRecordDepth, zone);
    }
    answer += fmt::format("\t\t</{}>\n", ResponseName(request));
}

}  // namespace

void Respond(std::string& answer, CompanyState& company, const Element& request, std::string_view envelope) {
    // A Refusal ends this request alone, and the document goes on with the next. Other exceptions
    // pass through Process and cost the whole answer.
    try {
        // Comes before CarryOut, so a value of the wrong form is refused with the company
        // unchanged.
        CheckValues(request, envelope);
        const Outcome outcome = CarryOut(company, request);
        // Without content the response is a single closed tag, as after an unsubscription, a
        // TxnDisplay or a query with no match.
        if (outcome.entries.empty() && outcome.otherXml.empty()) {
            RespondWithStatus(answer, request, outcome.status, StatusMessage(outcome.status, outcome.subject));
        } else {
            Write(answer, company.store, request, outcome);
        }
    } catch (const Refusal& refusal) {
        RespondWithStatus(answer, request, refusal.Number(), refusal.Description());
    }
}

void RespondWithStatus(std::string& answer, const Element& request, int status, std::string_view message) {
    Open(answer, request, status, message);
    answer += " />\n";
}

}  // namespace plqb::sandbox::qb
