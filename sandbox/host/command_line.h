#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bridge/bridge.h"
#include "platform/desktop.h"

namespace plqb::sandbox {

inline constexpr std::string_view kUsage =
    "usage: sandbox DIR [--country US|CA|UK|AU] [--answer yes|no] (seed | send TABLE | fetch TABLE | "
    "Property=value)...\n";

inline constexpr std::string_view kHelp =
    "Plays a host on the office in DIR, one step after another. TABLE is a name of enTables, such as enClients or\n"
    "enAll; Property=value sets a property of the bridge, such as UsePreferencesKX=True or PassedID= (empty).\n"
    "An office keeps the country it was seeded with (US when --country is not given). Without --answer the\n"
    "library's questions are asked here, on the terminal; at the end of the input they are answered No, Cancel or\n"
    "Skip.\n";

struct SeedStep {};

struct TransferStep {
    bool isSend;
    enTables table;
    std::string tableName;
};

using PropertyStep = std::function<void(CPLQBBridge&)>;
using Step = std::variant<SeedStep, TransferStep, PropertyStep>;

struct CommandLine {
    std::filesystem::path folder;
    std::optional<std::string> country;  ///< nothing: the office's own
    std::optional<Button> answer;
    std::vector<Step> steps;

    /// Either the command line, or a line that names the word which is wrong and says what is allowed in its place;
    /// the empty text when only the usage can say it.
    static std::variant<CommandLine, std::string> Parse(std::span<const std::string> arguments);
};

}  // namespace plqb::sandbox
