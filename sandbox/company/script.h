#pragma once

#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace plqb::sandbox {

/// What happens in place of, or around, the company's own handling of a request or a call.
struct Sabotage {
    std::function<void()> before;
    std::optional<Error> raised;
    std::optional<Error> status;  ///< the code and the message
    std::optional<std::string> reply;
    std::function<std::string(std::string)> rewrite;
};

/// A plan for the next request or call of one name: `company.On("CustomerAddRq").Nth(2).Answer(3100)`.
/// It fires once. Several plans that are due at once fire one after the other, in the order in which they were made.
class Script {
public:
    explicit Script(std::string name) : m_name(std::move(name)) {}

    /// Not the next one but the n-th from now, counting from 1.
    Script& Nth(int nth);

    /// From then on, every time.
    Script& Always();

    /// Answers the request with that status and does not carry it out. The message is QuickBooks' own unless given.
    void Answer(int status, const std::string& message = {});

    /// Raises; nothing of the document is carried out.
    void Raise(std::int32_t number, const std::string& description = "Scripted failure");

    /// Gives that text as the whole answer; nothing of the document is carried out.
    void Reply(std::string text);

    /// Carries the document out, and then raises.
    void LoseAnswer(std::int32_t number = errors::kUnspecified, const std::string& description = "The answer was lost");

    /// Carries the document out, and passes the text of the answer through `rewrite`.
    void Rewrite(std::function<std::string(std::string)> rewrite);

    /// The same, replacing each `from` in the answer.
    void Replace(std::string from, std::string to);

    /// Runs `action` before the document is carried out, as another user of the company file might.
    void Before(std::function<void()> action);

private:
    friend class Scripts;

    std::string m_name;
    int m_toPass = 0;
    bool m_isAlways = false;
    Sabotage m_sabotage;
};

class Scripts {
public:
    /// Raises `kInvalidArgument` for a name that is neither a request nor a call, so that a slip cannot pass a test.
    Script& Add(std::string name);

    void Clear() { m_scripts.clear(); }

    /// Counts one request or call, runs its `before`, raises its `raised`, and returns the rest of what is planned.
    Sabotage Meet(std::string_view name);

private:
    std::list<Script> m_scripts;
};

}  // namespace plqb::sandbox
