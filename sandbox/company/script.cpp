/*
 * Holds the plans that make requests and calls fail or answer differently. Add makes a Script,
 * whose methods fill its Sabotage; Meet is told the name of a request or call as it comes, picks
 * the plan that is due, and leaves it to the caller to apply the status, the reply and the
 * rewrite.
 */
#include "sandbox/company/script.h"

#include <algorithm>

#include "platform/qbxml/schema.h"
#include "platform/text.h"
#include "sandbox/company/refusal.h"

namespace plqb::sandbox {
namespace {

// A name that is passed to Server::Call must stand here too, or Add refuses plans for it.
constexpr std::string_view kCalls[] = {
    "CreateSessionManager", "CreateRequestProcessor",    "GetVersion", "OpenConnection",
    "BeginSession",         "GetCurrentCompanyFileName", "EndSession", "CloseConnection",
};

bool IsKnown(std::string_view name) {
    const auto hasRequest = [name](const qbxml::Rule& envelope) { return envelope.Find(name) != nullptr; };
    return std::ranges::find(kCalls, name) != std::end(kCalls) ||
           std::ranges::any_of(qbxml::RequestSchema().Root().children, hasRequest);
}

}  // namespace

Script& Script::Nth(int nth) {
    // Meet counts this down and fires at zero: Nth(2) stores 1, so one match passes first.
    m_toPass = nth - 1;
    return *this;
}

Script& Script::Always() {
    m_isAlways = true;
    return *this;
}

void Script::Answer(int status, const std::string& message) {
    m_sabotage.status = Error(status, message.empty() ? qb::StatusMessage(status) : message);
}

void Script::Raise(std::int32_t number, const std::string& description) {
    m_sabotage.raised = Error(number, description);
}

void Script::Reply(std::string text) {
    m_sabotage.reply = std::move(text);
}

void Script::LoseAnswer(std::int32_t number, const std::string& description) {
    // Takes the place of an earlier Rewrite or Replace, as the three share one slot.
    Rewrite([=](const std::string&) -> std::string { throw Error(number, description); });
}

void Script::Rewrite(std::function<std::string(std::string)> rewrite) {
    m_sabotage.rewrite = std::move(rewrite);
}

void Script::Replace(std::string from, std::string to) {
    Rewrite([from = std::move(from), to = std::move(to)](const std::string& answer) {
        return plqb::Replace(answer, from, to);
    });
}

void Script::Before(std::function<void()> action) {
    m_sabotage.before = std::move(action);
}

Script& Scripts::Add(std::string name) {
    if (!name.empty() && !IsKnown(name)) throw Error(errors::kInvalidArgument, "No request or call is named " + name);
    return m_scripts.emplace_back(std::move(name));
}

Sabotage Scripts::Meet(std::string_view name) {
    auto due = m_scripts.end();
    for (auto script = m_scripts.begin(); script != m_scripts.end(); ++script) {
        // A plan with an empty name fits requests, which end in "Rq", but not calls.
        if (script->m_name.empty() ? !name.ends_with("Rq") : script->m_name != name) continue;
        // The loop goes on after a due plan is found, so that later ones count this match too: of
        // Nth(1) and Nth(2), the first fires now while the second falls from 1 to 0.
        if (script->m_toPass > 0) {
            --script->m_toPass;
        } else if (due == m_scripts.end()) {
            due = script;
        }
    }
    if (due == m_scripts.end()) return {};

    // Copied, and erased from the list, before the action runs: the action may itself add or clear
    // plans, and a raise must not leave a spent plan behind.
    Sabotage sabotage = due->m_sabotage;
    // A plan set to Always stays in its place, and so holds back the plans for the same name that
    // were made after it.
    if (!due->m_isAlways) m_scripts.erase(due);
    if (sabotage.before) sabotage.before();
    if (sabotage.raised) throw Error(*sabotage.raised);
    return sabotage;
}

}  // namespace plqb::sandbox
