/*
 * Carries message sets to QuickBooks by two routes: the SDK's session manager, and the request
 * processor, which takes the session ticket with each document. Both need their global object to
 * be set beforehand and raise if it is not. The MoveTOQB routines use the second route and turn
 * errors into a response, so their callers check a status instead of catching.
 */
#include "services/requests.h"

#include <fmt/core.h>

#include <vector>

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
    // Only the answer to the last request is returned; those before it are dropped.
    return DoRequests(set).At(set.Count() - 1);
}

std::string ProcessRequest(const MessageSet& document) {
    if (!g_objRequestProcessor) RaiseObjectNotSet();
    return g_objRequestProcessor->ProcessRequest(g_strTicket, document.ToXml());
}

namespace {

/// The responses to all of the document's requests. Raises unless the first answers the first request.
std::vector<Response> QueryAll_QBXML(const MessageSet& document) {
    const ResponseSet answers = ResponseSet::Parse(ProcessRequest(document));
    std::string expected(document.NameOf(0));
    // A response is named like its request but for the last letter: CustomerAddRq is answered by
    // CustomerAddRs.
    expected.back() = 's';
    if (answers.At(0).element.Name() != expected) {
        throw Error(errors::kAnswerNotUnderstood, fmt::format("QuickBooks' answer holds no {}.", expected));
    }
    return {answers.begin(), answers.end()};
}

}  // namespace

Response Query_QBXML(const MessageSet& document) {
    return QueryAll_QBXML(document).front();
}

Response MoveTOQB_UsingQBXML(const MessageSet& document) {
    return MoveAllTOQB_UsingQBXML(document).front();
}

std::vector<Response> MoveAllTOQB_UsingQBXML(const MessageSet& document) {
    try {
        std::vector<Response> responses = QueryAll_QBXML(document);
        Response& response = responses.front();
        if (document.NameOf(0).ends_with("AddRq")) {
            // Called only for its check: an accepted add that names no id raises, and so ends as
            // kNoAnswer below.
            if (response.IsOk()) NewIdOf(response);
        } else if (response.statusCode == status::kCannotModify) {
            // Only the parsed status changes. The element keeps its original statusCode attribute,
            // by which IsRefusalTakenAsDone recognises this case later.
            response.statusCode = status::kOk;
        }
        return responses;
    } catch (const Error& error) {
        gp_ShowError(error, "MoveTOQB_UsingQBXML");
        LogError(fmt::format("No usable answer from QuickBooks to {}.", document.NameOf(0)), error);
        // One response comes back however many requests were sent, so check the first before
        // indexing by request.
        return {{.statusCode = status::kNoAnswer, .statusMessage = error.Description(), .statusSeverity = "Error"}};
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
