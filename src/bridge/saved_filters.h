#pragma once

// The choices that the user made for each table in the host's own settings screen.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "services/reader.h"
#include "services/tables.h"
#include "sync/common/job.h"

namespace plqb {

enum class Direction { Send, Fetch };

/// Where one table's settings for one direction are kept.
class TableSettings {
public:
    TableSettings(Direction direction, enTables table);

    [[nodiscard]] std::string Read(std::string_view suffix, std::string_view fallback = {}) const;
    [[nodiscard]] bool Write(std::string_view suffix, std::string_view value) const;

    /// Raises when the value is neither a Boolean nor a number.
    [[nodiscard]] bool IsOn(std::string_view suffix) const;

    static std::string_view SectionOf(Direction direction);

private:
    std::string_view m_section;
    std::string m_displayName;
};

struct SavedFilters {
    bool skip = false;
    std::optional<DateRange> modified;
    std::optional<DateRange> transactionDates;

    /// Filter ranges 1 to 4, with empty ends where there is none. What they filter on is each table's own matter.
    std::array<TextRange, 4> ranges;

    RunOptions options;
    bool ignoreLastSync = false;
    bool activeOnly = false;

    /// Whether some records are filtered out, so that the run says nothing about what is left to transfer.
    bool filterApplied = false;

    /// Range 1, 2, 3 or 4, if both its ends are given.
    [[nodiscard]] std::optional<TextRange> Filter(std::size_t number) const;
};

/// Nothing after a failure, which has been reported.
std::optional<SavedFilters> GetSavedFilters(Direction direction, enTables table);

}  // namespace plqb
