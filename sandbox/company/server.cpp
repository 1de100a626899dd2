/*
 * Records what reaches the server, has a document checked, and puts the answer together from the
 * responses to its requests, applying the scripts' plans on the way.
 */
#include "sandbox/company/server.h"

#include <fmt/core.h>

#include "sandbox/company/request_check.h"

namespace plqb::sandbox::qb {

void Server::Call(std::string_view name, std::string_view arguments) {
    // Noted first, so that a call that a script fails is in the list too.
    if (isRecording) calls.push_back(fmt::format("{}({})", name, arguments));
    scripts.Meet(name);
}

std::string Server::Process(const std::string& qbxml, std::string_view envelope) {
    if (isRecording) documents.push_back(qbxml);
    if (onDocument) onDocument(qbxml);
    const std::vector<Element> requests = ReadRequests(qbxml, envelope, company.edition);

    // The plans for the whole document are met before a request is carried out, so a raise or a
    // reply keeps the document from changing the company.
    std::vector<Sabotage> plans;
    for (const Element& request : requests) {
        const Sabotage& plan = plans.emplace_back(scripts.Meet(request.Name()));
        if (plan.reply) return *plan.reply;
    }

    const std::string_view stem = envelope.substr(0, envelope.rfind("Rq"));
    std::string answer = fmt::format("<?xml version=\"1.0\" ?>\n<QBXML>\n\t<{}Rs>\n", stem);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (const std::optional<Error>& status = plans[i].status) {
            RespondWithStatus(answer, requests[i], status->Number(), status->Description());
        } else {
            Respond(answer, company, requests[i], envelope);
        }
    }
    answer += fmt::format("\t</{}Rs>\n</QBXML>\n", stem);

    for (const Sabotage& plan : plans) {
        // Gets the text of the whole document, not of one response, and runs after the changes are
        // made; plans follow one another in request order.
        if (plan.rewrite) answer = plan.rewrite(std::move(answer));
    }
    return answer;
}

}  // namespace plqb::sandbox::qb
