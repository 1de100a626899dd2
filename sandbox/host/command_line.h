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
    "Property=value)...";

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
    std::string country = "US";
    std::optional<Button> answer;
    std::vector<Step> steps;

    /// Nothing when the arguments are not understood.
    static std::optional<CommandLine> Parse(std::span<const std::string> arguments);
};

}  // namespace plqb::sandbox
