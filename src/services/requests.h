#pragma once

// Sends requests over the session that is open. Nothing here connects.

#include <string>
#include <vector>

#include "platform/qbxml/request.h"
#include "platform/qbxml/response.h"
#include "platform/quickbooks.h"

namespace plqb {

// The SDK way.

/// An empty message set of the country and the version of the running QuickBooks.
MessageSet fnCreateMsgSetRequest();

/// Raises when there is no session.
SessionManager& TheSessionManager();

ResponseSet DoRequests(const MessageSet& set);

/// The response to the request that was appended last, which for most sets is the only one.
Response DoRequest(const MessageSet& set);

// The qbXML way.

/// The answer as text. Raises when there is no request processor.
std::string ProcessRequest(const MessageSet& document);

/// The response to the document's first request.
Response Query_QBXML(const MessageSet& document);

namespace status {

/// Not one of QuickBooks' own: we do not know whether the request was carried out, or under which id.
inline constexpr int kNoAnswer = -1;

}  // namespace status

/// Sends an add or a modify and returns the response to it. It never raises: a request without a usable answer is
/// reported and logged here, and comes back as `status::kNoAnswer`. A successful add always has a record with an id.
/// For a modify, `status::kCannotModify` counts as success.
Response MoveTOQB_UsingQBXML(const MessageSet& document);

/// The same for a document of several requests, where QuickBooks answers each on its own: the responses to all of
/// them, in their order, of which only the first is judged as above. Without a usable answer, there is one response.
std::vector<Response> MoveAllTOQB_UsingQBXML(const MessageSet& document);

/// Whether that success is QuickBooks' refusal of a modify with `status::kCannotModify`: nothing was changed.
bool IsRefusalTakenAsDone(const Response& response);

/// The id of the record in a successful response. Raises when it has none: there must never be an empty link.
std::string NewIdOf(const Response& response);

}  // namespace plqb
