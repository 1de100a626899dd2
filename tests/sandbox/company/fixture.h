/*
 * Gives the company tests a simulated QuickBooks company and short ways to talk to it. The helpers
 * build qbXML text, CompanyTest sends it through an open session, and the answer is parsed back
 * from its XML, so each exchange passes through the written form in both directions. Texts then
 * reduces records to plain strings for comparison.
 */
#pragma once

#include <fmt/core.h>
#include <gmock/gmock.h>

#include "sandbox/company/company.h"
#include "sandbox/machine/sandbox_system.h"
#include "support/raised.h"

namespace plqb::sandbox {

using namespace std::chrono_literals;
using testing::ElementsAre;

// With continueOnError, a request that is refused does not stop those after it. The content is
// inserted unescaped, which lets tests send malformed XML.
inline std::string Document(std::string_view requests, std::string_view version = "3.0") {
    return fmt::format(R"(<?xml version="1.0"?><?qbxml version="{}"?><QBXML><QBXMLMsgsRq onError="continueOnError">)"
                       "{}</QBXMLMsgsRq></QBXML>",
                       version, requests);
}

/// `<CustomerAddRq><CustomerAdd>content</CustomerAdd></CustomerAddRq>` for "CustomerAdd".
inline std::string Request(std::string_view name, std::string_view content) {
    return fmt::format("<{0}Rq><{0}>{1}</{0}></{0}Rq>", name, content);
}

inline std::string Ref(std::string_view name, std::string_view fullName) {
    return fmt::format("<{0}Ref><FullName>{1}</FullName></{0}Ref>", name, fullName);
}

inline std::vector<std::string> Texts(const std::vector<Element>& elements, std::string_view path) {
    std::vector<std::string> texts;
    for (const Element& element : elements) texts.push_back(element.Text(path));
    return texts;
}

// Writes "absent" for a path that is not there, so that a missing element differs from an empty
// one.
inline std::vector<std::string> Texts(const Element& element, std::initializer_list<std::string_view> paths) {
    std::vector<std::string> texts;
    for (const std::string_view path : paths) texts.push_back(element.Get(path).Or("absent").Text());
    return texts;
}

/// A new US company with an open session, at noon on 4 March 2013 in California.
class CompanyTest : public testing::Test {
protected:
    // The clock and zone are set before the company gets its defaults, and the connection must be
    // open before a session can begin.
    CompanyTest() {
        system.SetNow(DateTime(2013, 3, 4, 12));
        system.SetTimeZone({.bias = 8h, .daylightBias = -1h});
        company.AddDefaults();
        manager->OpenConnection("id", "name");
        manager->BeginSession("", OpenMode::DontCare);
    }

    ResponseSet SendAll(std::string_view requests) {
        return ResponseSet::Parse(manager->DoRequests(Document(requests))->ToXml());
    }

    Response Send(std::string_view request) { return SendAll(request).At(0); }

    // Sends the edit sequence of the record as passed in. A copy taken before another change
    // therefore gets the stale status.
    Response Modify(std::string_view kind, const Element& record, std::string_view content) {
        return Send(
            Request(fmt::format("{}Mod", kind), fmt::format("<ListID>{}</ListID><EditSequence>{}</EditSequence>{}",
                                                            IdOf(record), record.Text("EditSequence"), content)));
    }

    // The order of these members matters: the company uses the system and the manager comes from
    // the company, so they are built in this order and destroyed in reverse.
    SandboxSystem system{testing::TempDir()};
    Company company{system};
    std::unique_ptr<SessionManager> manager = company.CreateSessionManager();
};

}  // namespace plqb::sandbox
