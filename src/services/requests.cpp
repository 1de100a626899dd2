#include "services/requests.h"

#include <fmt/core.h>

#include "services/errors.h"
#include "services/log.h"
#include "services/session.h"
#include "services/state.h"

namespace plqb {

MessageSet fnCreateMsgSetRequest() {
    if (!g_objSessionManager) RaiseObjectNotSet();
    return MessageSet::ForSdk(IsCanadaOrUK() ? g_strQBCountry : "US", {g_intSDKMajor, g_intSDKMinor});
}

SessionManager& TheSessionManager() {
    if (!g_objSessionManager) RaiseObjectNotSet();
    return *g_objSessionManager;
}

ResponseSet DoRequests(const MessageSet& set) {
    // The SDK's own copy of the answer is released before ours is parsed.
    std::string answer = TheSessionManager().DoRequests(set.ToXml())->ToXml();
    return ResponseSet::Parse(std::move(answer));
}

Response DoRequest(const MessageSet& set) {
    return DoRequests(set).At(set.Count() - 1);
}

std::string ProcessRequest(const MessageSet& document) {
    if (!g_objRequestProcessor) RaiseObjectNotSet();
    return g_objRequestProcessor->ProcessRequest(g_strTicket, document.ToXml());
}

Response Query_QBXML(const MessageSet& document) {
    Response response = ResponseSet::Parse(ProcessRequest(document)).At(0);
    std::string expected(document.NameOf(0));
    expected.back() = 's';
    if (response.element.Name() != expected) {
        throw Error(errors::kAnswerNotUnderstood, fmt::format("QuickBooks' answer holds no {}.", expected));
    }
    return response;
}

Response MoveTOQB_UsingQBXML(const MessageSet& document) {
    try {
        Response response = Query_QBXML(document);
        if (document.NameOf(0).ends_with("AddRq")) {
            if (response.IsOk()) NewIdOf(response);
        } else if (response.statusCode == status::kCannotModify) {
            response.statusCode = status::kOk;
        }
        return response;
    } catch (const Error& error) {
        gp_ShowError(error, "MoveTOQB_UsingQBXML");
        LogError(fmt::format("No usable answer from QuickBooks to {}.", document.NameOf(0)), error);
        return {.statusCode = status::kNoAnswer, .statusMessage = error.Description(), .statusSeverity = "Error"};
    }
}

bool IsRefusalTakenAsDone(const Response& response) {
    return response.IsOk() && response.element.Attribute("statusCode").Or(0).Int() == status::kCannotModify;
}

std::string NewIdOf(const Response& response) {
    std::string id = IdOf(response.Record());
    if (id.empty()) throw Error(errors::kAnswerNotUnderstood, "QuickBooks' answer does not name the new record.");
    return id;
}

}  // namespace plqb
