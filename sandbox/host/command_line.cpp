/*
 * Turns the argument words into the steps to run, or into a text about the first word that is
 * wrong. Parse walks the words from left to right and hands each step to ParseTransfer or
 * ParseWord, which in turn passes properties on to ParseProperty. These helpers return a Parsed,
 * holding either a finished step or the problem text, and Parse stops at the first text. Property
 * steps are closures that call the bridge's setters when they are run, so parsing leaves the
 * library's settings alone.
 */
#include "sandbox/host/command_line.h"

#include <fmt/core.h>

#include <algorithm>
#include <limits>
#include <map>

#include "platform/error.h"
#include "platform/value.h"

namespace plqb::sandbox {
namespace {

/// In the order of their values.
constexpr std::string_view kTableNames[] = {"enEmployees",   "enVendors",      "enClients",    "enProjects",
                                            "enActivities",  "enExpenseCodes", "enAccounts",   "enExpenseLog",
                                            "enTimeEntries", "enInvoices",     "enPayments",   "enVendorBill",
                                            "enEstimates",   "enAll",          "enCreditMemo", "enPhases"};
constexpr std::string_view kCountries[] = {"US", "CA", "UK", "AU"};
constexpr std::string_view kAnswers[] = {"yes", "no"};

/// "a, b and c", or with another last word: "a, b or c".
std::string Listed(std::span<const std::string_view> names, std::string_view last = "and") {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last word goes before the final name only, so two names give "yes or no" and three
        // give "a, b and c". A single name gets no separator.
        if (i > 0) text += i + 1 == names.size() ? fmt::format(" {} ", last) : ", ";
        text += names[i];
    }
    return text;
}

/// The word that is wrong, and what is allowed in its place.
std::string Unknown(std::string_view what, std::string_view plural, const std::string& word,
                    std::span<const std::string_view> allowed) {
    return fmt::format("unknown {} '{}'; the {} are {}", what, word, plural, Listed(allowed));
}

// The comparison is exact, so "us" is not taken for "US".
bool IsOneOf(const std::string& word, std::span<const std::string_view> allowed) {
    return std::ranges::find(allowed, word) != allowed.end();
}

using Parsed = std::variant<Step, std::string>;

Parsed ParseTransfer(bool isSend, const std::string& tableName) {
    const auto* found = std::ranges::find(kTableNames, tableName);
    if (found == std::end(kTableNames)) return Unknown("table", "tables", tableName, kTableNames);
    // The position in kTableNames is the enum value: "enClients" stands at index 2 and becomes the
    // enTables with value 2. A name inserted or moved there would send another table. The name
    // itself travels along for the result line.
    return TransferStep{isSend, static_cast<enTables>(found - kTableNames), tableName};
}

// Converts the value while parsing, so a bad one is reported before any step has run. The caller's
// function then only has to wrap the finished bool in a step.
Parsed ParseFlag(const std::string& name, const std::string& value, const std::function<Step(bool)>& step) {
    std::optional<bool> flag;
    IgnoringErrors([&] { flag = Value(value).Bool(); });
    if (!flag) return fmt::format("{} takes True, False or a number, not '{}'", name, value);
    return step(*flag);
}

Parsed ParseHelpId(const std::string& value) {
    using Limits = std::numeric_limits<std::int16_t>;
    std::optional<std::int64_t> id;
    IgnoringErrors([&] { id = Value(value).Int(); });
    // The range is checked before the cast to 16 bits, which would otherwise turn 40000 into
    // -25536 without notice. The test for an empty id must come first, because the comparisons
    // dereference it.
    if (!id || *id < Limits::min() || *id > Limits::max()) {
        return fmt::format("HelpID takes a whole number from {} to {}, not '{}'", Limits::min(), Limits::max(), value);
    }
    return Step([id = static_cast<std::int16_t>(*id)](CPLQBBridge&) { CPLQBBridge::SetHelpID(id); });
}

// Looks the name up in three tables, by the kind of setter behind it, and then compares it with
// HelpID. Texts are taken as they are, even when empty, while flags and the number are converted
// first. A name found nowhere yields the list of all names.
Parsed ParseProperty(const std::string& name, const std::string& value) {
    using Bridge = CPLQBBridge;
    static const std::map<std::string_view, void (*)(std::string)> kTexts = {
        {"ConnectString", Bridge::SetConnectString}, {"KXSettingsPath", Bridge::SetKXSettingsPath},
        {"PassedID", Bridge::SetPassedID},           {"NewQBLinkID", Bridge::SetNewQBLinkID},
        {"HelpFilePath", Bridge::SetHelpFilePath},   {"SetAppName", Bridge::SetAppName}};
    static const std::map<std::string_view, void (*)(bool)> kLibraryFlags = {
        {"UseKXSTable", Bridge::SetUseKXSTable},
        {"LeaveMsgBoxOpen", Bridge::SetLeaveMsgBoxOpen},
        {"NoProgressBar", Bridge::SetNoProgressBar},
        {"IsSilentMode", Bridge::SetIsSilentMode}};
    // These setters belong to one bridge object, so the step has to call them on the bridge it is
    // given. The setters in the two tables above are static and ignore it.
    static const std::map<std::string_view, void (Bridge::*)(bool)> kObjectFlags = {
        {"UsePreferencesKX", &Bridge::SetUsePreferencesKX},
        {"IsSync", &Bridge::SetIsSync},
        {"IsQBSingleMode", &Bridge::SetIsQBSingleMode}};
    static constexpr std::string_view kHelpId = "HelpID";

    if (const auto text = kTexts.find(name); text != kTexts.end()) {
        // The closure keeps its own copy of the value, because the parameter refers to a temporary
        // of ParseWord that is gone when the step runs.
        return Step([set = text->second, value](Bridge&) { set(value); });
    }
    if (const auto flag = kLibraryFlags.find(name); flag != kLibraryFlags.end()) {
        return ParseFlag(name, value,
                         [set = flag->second](bool on) -> Step { return [set, on](Bridge&) { set(on); }; });
    }
    if (const auto flag = kObjectFlags.find(name); flag != kObjectFlags.end()) {
        return ParseFlag(name, value, [set = flag->second](bool on) -> Step {
            return [set, on](Bridge& bridge) { (bridge.*set)(on); };
        });
    }
    if (name == kHelpId) return ParseHelpId(value);

    std::vector<std::string_view> names{kHelpId};
    const auto addNames = [&](const auto& properties) {
        for (const auto& property : properties) names.push_back(property.first);
    };
    addNames(kTexts);
    addNames(kLibraryFlags);
    addNames(kObjectFlags);
    // The names were gathered table by table; sorting them gives the message one alphabetical
    // list.
    std::ranges::sort(names);
    return Unknown("property", "properties", name, names);
}

Parsed ParseWord(const std::string& word) {
    if (word == "seed") return SeedStep{};
    // Splitting at the first '=' lets the value contain more of them: "ConnectString=Provider=x"
    // gives the name "ConnectString" and the value "Provider=x". "PassedID=" gives an empty value,
    // whereas "=x" has no name and is refused.
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos || equals == 0) {
        return fmt::format(
            "'{}' is neither an option (--country, --answer) nor a step (seed, send TABLE, fetch TABLE, "
            "Property=value)",
            word);
    }
    return ParseProperty(word.substr(0, equals), word.substr(equals + 1));
}

/// What the word before a value needs.
std::string Needs(const std::string& word) {
    if (word == "--country") return "a country: " + Listed(kCountries, "or");
    if (word == "--answer") return "an answer: " + Listed(kAnswers, "or");
    // Parse asks this only for the four words that take a value, so what is left here is "send" or
    // "fetch".
    return "a table: " + Listed(kTableNames, "or");
}

}  // namespace

std::variant<CommandLine, std::string> CommandLine::Parse(std::span<const std::string> arguments) {
    // A forgotten folder in front of a known option gets a message of its own. Any other leading
    // dash, such as "-h", falls to the next check and brings up the usage.
    if (!arguments.empty() && (arguments[0] == "--country" || arguments[0] == "--answer")) {
        return fmt::format("the folder comes first, before '{}'", arguments[0]);
    }
    if (arguments.empty() || arguments[0].empty() || arguments[0].starts_with('-')) return std::string();
    CommandLine line{.folder = arguments[0]};

    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        const bool takesValue = word == "--country" || word == "--answer" || word == "send" || word == "fetch";
        // The increment moves on to the value, and it happens only for words that take one. From
        // here on i stands at the value, so the loop goes on with the word after it.
        if (takesValue && ++i == arguments.size()) return fmt::format("'{}' needs {}", word, Needs(word));
        // For a word without a value this is the word itself, and the branches below do not use it
        // then.
        const std::string& value = arguments[i];

        if (word == "--country") {
            if (!IsOneOf(value, kCountries)) return Unknown("country", "countries", value, kCountries);
            // Options may stand between steps and still hold for the whole run. When one is
            // repeated, the last one counts.
            line.country = value;
        } else if (word == "--answer") {
            if (!IsOneOf(value, kAnswers)) return Unknown("answer", "answers", value, kAnswers);
            line.answer = value == "yes" ? Button::Yes : Button::No;
        } else {
            Parsed step = takesValue ? ParseTransfer(word == "send", value) : ParseWord(word);
            if (auto* problem = std::get_if<std::string>(&step)) return std::move(*problem);
            line.steps.push_back(std::move(std::get<Step>(step)));
        }
    }
    // A folder and options without a step ask for nothing, so the usage is the answer.
    if (line.steps.empty()) return std::string();
    return line;
}

}  // namespace plqb::sandbox
