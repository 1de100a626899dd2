#include "sandbox/host/command_line.h"

#include <algorithm>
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

std::optional<Step> ParseTransfer(bool isSend, const std::string& tableName) {
    const auto* found = std::ranges::find(kTableNames, tableName);
    if (found == std::end(kTableNames)) return std::nullopt;
    return TransferStep{isSend, static_cast<enTables>(found - kTableNames), tableName};
}

/// Raises when the value does not suit the property.
std::optional<Step> ParseProperty(const std::string& name, const std::string& value) {
    using Bridge = CPLQBBridge;
    static const std::map<std::string, void (*)(std::string)> kTexts = {
        {"ConnectString", Bridge::SetConnectString}, {"KXSettingsPath", Bridge::SetKXSettingsPath},
        {"PassedID", Bridge::SetPassedID},           {"NewQBLinkID", Bridge::SetNewQBLinkID},
        {"HelpFilePath", Bridge::SetHelpFilePath},   {"SetAppName", Bridge::SetAppName}};
    static const std::map<std::string, void (*)(bool)> kLibraryFlags = {{"UseKXSTable", Bridge::SetUseKXSTable},
                                                                        {"LeaveMsgBoxOpen", Bridge::SetLeaveMsgBoxOpen},
                                                                        {"NoProgressBar", Bridge::SetNoProgressBar},
                                                                        {"IsSilentMode", Bridge::SetIsSilentMode}};
    static const std::map<std::string, void (Bridge::*)(bool)> kObjectFlags = {
        {"UsePreferencesKX", &Bridge::SetUsePreferencesKX},
        {"IsSync", &Bridge::SetIsSync},
        {"IsQBSingleMode", &Bridge::SetIsQBSingleMode}};

    if (kTexts.contains(name)) return [set = kTexts.at(name), value](Bridge&) { set(value); };
    if (kLibraryFlags.contains(name))
        return [set = kLibraryFlags.at(name), flag = Value(value).Bool()](Bridge&) { set(flag); };
    if (kObjectFlags.contains(name)) {
        return [set = kObjectFlags.at(name), flag = Value(value).Bool()](Bridge& bridge) { (bridge.*set)(flag); };
    }
    if (name == "HelpID")
        return [id = static_cast<std::int16_t>(Value(value).Int())](Bridge&) { Bridge::SetHelpID(id); };
    return std::nullopt;
}

std::optional<Step> ParseWord(const std::string& word) {
    if (word == "seed") return SeedStep{};
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos) return std::nullopt;
    return OrOnError(std::optional<Step>(),
                     [&] { return ParseProperty(word.substr(0, equals), word.substr(equals + 1)); });
}

}  // namespace

std::optional<CommandLine> CommandLine::Parse(std::span<const std::string> arguments) {
    if (arguments.empty() || arguments[0].empty() || arguments[0].starts_with('-')) return std::nullopt;
    CommandLine line{.folder = arguments[0]};

    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        const bool takesValue = word == "--country" || word == "--answer" || word == "send" || word == "fetch";
        if (takesValue && ++i == arguments.size()) return std::nullopt;
        const std::string& value = arguments[i];

        if (word == "--country") {
            if (value != "US" && value != "CA" && value != "UK" && value != "AU") return std::nullopt;
            line.country = value;
        } else if (word == "--answer") {
            if (value != "yes" && value != "no") return std::nullopt;
            line.answer = value == "yes" ? Button::Yes : Button::No;
        } else if (std::optional<Step> step = takesValue ? ParseTransfer(word == "send", value) : ParseWord(word)) {
            line.steps.push_back(std::move(*step));
        } else {
            return std::nullopt;
        }
    }
    return line.steps.empty() ? std::nullopt : std::optional(std::move(line));
}

}  // namespace plqb::sandbox
