/*
 * Plays the session manager and the request processor of QuickBooks on top of one sandbox company.
 * Both kinds of object reach it through TheCompany, which loads it on first use, and closing a
 * connection saves it back. The session manager wraps answers as response sets, lists and records
 * that a caller walks by property; the request processor hands over what its peer returns. A
 * caller opens a connection, begins a session, sends requests, and then ends both in reverse
 * order.
 */
#include <array>

#include "platform/qbxml/response.h"
#include "platform/windows/hresult.h"
#include "platform/windows/wide.h"
#include "platform/windows/windows_system.h"
#include "sandbox/company/company.h"
#include "tests/wine/stand_ins/classes.h"

namespace plqb::stand_ins {
namespace {

constexpr std::int32_t kNotInstalled = Hresult(0x8007007E);

// The buffer starts as zeros, so an unset variable reads as empty text. A value must fit into
// MAX_PATH characters with its terminator.
std::string Environment(const wchar_t* name) {
    std::array<wchar_t, MAX_PATH> value{};
    GetEnvironmentVariableW(name, value.data(), value.size());
    return windows::Narrow(value.data());
}

// The variable is checked on each call, but the company is loaded once and then shared by all
// objects of the process. If loading throws, the static stays uninitialized and the next call
// tries again. The system is declared first so that it is destroyed after the company that uses
// it.
sandbox::Company& TheCompany() {
    Require(!Environment(L"PLQB_COMPANY").empty(), kNotInstalled, "");
    static windows::WindowsSystem system;
    static const auto company = [] {
        auto loaded = std::make_unique<sandbox::Company>(system, sandbox::Edition{Environment(L"PLQB_COUNTRY")});
        loaded->Load(Environment(L"PLQB_COMPANY"));
        return loaded;
    }();
    return *company;
}

/// A record or an aggregate, with a property for each element in it; or a value.
StrictObject* NewRecord(const Element& element) {
    // A child is wrapped only when its property is read, so a deep record costs nothing until
    // someone walks it. Where several children share a name, the lookup finds the first. An absent
    // element has no member at all, and asking for it gives DISP_E_UNKNOWNNAME.
    auto* record = new StrictObject;
    record->Method("GetValue", {}, [element] { return element.Text(); });
    for (const Element& child : element.Children()) {
        record->Getter(std::string(child.Name()), [child] { return NewRecord(child); });
    }
    return record;
}

template <typename Item>
StrictObject* NewList(std::vector<Item> items, StrictObject* (*wrap)(const Item&)) {
    auto* list = new StrictObject;
    list->Getter("Count", [count = items.size()] { return Value(count); });
    list->Method("GetAt", {{VT_VARIANT}}, [items, wrap](const Arguments& given) {
        Variant index;  // a script's variable comes by reference
        // Resolves the reference and accepts other number types: a referenced short holding 0
        // becomes a VT_I4 of 0. Positions count from 0, and one past the end makes at() throw,
        // which the caller sees as E_UNEXPECTED.
        windows::Check(VariantChangeType(index.Receive(), const_cast<VARIANT*>(&given[0]), 0, VT_I4));
        return wrap(items.at(index.Raw().lVal));
    });
    return list;
}

// Without a record, Detail is a null object rather than an empty list, so a caller has to test it
// before asking for Count.
StrictObject* NewResponse(const Response& response) {
    auto* object = new StrictObject;
    object->Getter("Detail",
                   [response] { return response.Record() ? NewList(response.Records(), NewRecord) : nullptr; });
    return object;
}

StrictObject* NewResponseSet(const std::unique_ptr<SdkAnswer>& answer) {
    auto* set = new StrictObject;
    // The text is taken out here because the closures outlive the answer and must be copyable,
    // which a unique_ptr is not. ResponseList parses that same text afresh at each read.
    const std::string xml = answer->ToXml();
    set->Method("ToXMLString", {}, [xml] { return xml; });
    set->Getter("ResponseList", [xml] {
        const ResponseSet responses = ResponseSet::Parse(xml);
        return NewList(std::vector(responses.begin(), responses.end()), NewResponse);
    });
    return set;
}

// Collects what DoRequests checks later. The attributes object writes into onError by plain
// reference, so it may be used only while its message set is alive.
struct MessageSetObject : StrictObject {
    explicit MessageSetObject(const Arguments& given) : country(given.Text(0)), version{given.Int(1), given.Int(2)} {
        Getter("Attributes", [this] {
            auto* attributes = new StrictObject;
            attributes->Setter("OnError", onError);
            return attributes;
        });
        Method("AppendHostQueryRq", {}, [this] { ++queries; });
    }

    std::string country;
    QBVersion version;
    int onError = -1;
    int queries = 0;
};

// Mode 0 becomes SingleUser and 2 becomes DontCare; 1 and everything else is refused.
OpenMode ModeOf(const Arguments& beginSession) {
    const int mode = beginSession.Int(1);
    Require(mode == 0 || mode == 2, errors::kInvalidArgument, "No such mode.");
    return mode == 0 ? OpenMode::SingleUser : OpenMode::DontCare;
}

/// What the session manager and the request processor have in common.
template <typename Connectable>
StrictObject* NewConnectable(const std::shared_ptr<Connectable>& peer) {
    auto* object = new StrictObject;
    object->Method("OpenConnection", {{VT_BSTR, VT_BSTR}}, [peer](const Arguments& given) {
        Require(given.Text(0) == "PLCLIENT", errors::kInvalidArgument, "Unknown application id.");
        peer->OpenConnection(given.Text(0), given.Text(1));
    });
    // The company is saved only after the peer has closed without raising, and to the path that it
    // was loaded from.
    object->Method("CloseConnection", {}, [peer] {
        peer->CloseConnection();
        TheCompany().Save(Environment(L"PLQB_COMPANY"));
    });
    return object;
}

}  // namespace

StrictObject* NewSessionManager() {
    const std::shared_ptr<SessionManager> manager = TheCompany().CreateSessionManager();
    StrictObject* object = NewConnectable(manager);
    constexpr VARTYPE kShortOut = VT_BYREF | VT_I2;
    // All four arguments are required and must be references of these types, but only the first
    // two are written. The others keep what the caller had in them.
    object->Method("GetVersion", {{kShortOut, kShortOut, VT_BYREF | VT_I4, kShortOut}}, [=](const Arguments& out) {
        *out[0].piVal = static_cast<short>(manager->GetVersion().major);
        *out[1].piVal = static_cast<short>(manager->GetVersion().minor);
    });
    object->Method("BeginSession", {{VT_BSTR, VT_I4}},
                   [=](const Arguments& given) { manager->BeginSession(given.Text(0), ModeOf(given)); });
    object->Method("GetCurrentCompanyFileName", {}, [=] { return manager->GetCurrentCompanyFileName(); });
    object->Method("EndSession", {}, [=] { manager->EndSession(); });
    object->Method("CreateMsgSetRequest", {{VT_BSTR, VT_I2, VT_I2}},
                   [](const Arguments& given) { return new MessageSetObject(given); });
    // A fresh set has onError -1 and no queries, so it is refused. It passes with onError set to 1
    // and exactly one host query; a second one makes it invalid again.
    object->Method("DoRequests", {{VT_DISPATCH}}, [=](const Arguments& given) {
        const auto& set = given.Object<MessageSetObject>(0);
        Require(set.onError == 1 && set.queries == 1, errors::kRequestNotValid, "The message set is not complete.");
        return NewResponseSet(manager->QueryHost(set.country, set.version));
    });
    object->Method("DoRequestsFromXMLString", {{VT_BSTR}},
                   [=](const Arguments& xml) { return NewResponseSet(manager->DoRequests(xml.Text(0))); });
    object->Method("DoSubscriptionRequestsFromXMLString", {{VT_BSTR}},
                   [=](const Arguments& xml) { return NewResponseSet(manager->DoSubscriptionRequests(xml.Text(0))); });
    return object;
}

StrictObject* NewRequestProcessor() {
    const std::shared_ptr<RequestProcessor> processor = TheCompany().CreateRequestProcessor();
    StrictObject* object = NewConnectable(processor);
    // Unlike the session manager's, this BeginSession returns a ticket, which ProcessRequest and
    // EndSession take as their first argument.
    object->Method("BeginSession", {{VT_BSTR, VT_I4}},
                   [=](const Arguments& given) { return processor->BeginSession(given.Text(0), ModeOf(given)); });
    object->Method("ProcessRequest", {{VT_BSTR, VT_BSTR}},
                   [=](const Arguments& given) { return processor->ProcessRequest(given.Text(0), given.Text(1)); });
    object->Method("EndSession", {{VT_BSTR}}, [=](const Arguments& ticket) { processor->EndSession(ticket.Text(0)); });
    return object;
}

}  // namespace plqb::stand_ins
