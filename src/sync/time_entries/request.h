#pragma once

// What QuickBooks is told of one time slip.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/database.h"
#include "platform/qbxml/request.h"

namespace plqb::time_entries {

struct RequestSettings {
    std::string_view hoursColumn;
    bool mapsMemoToNotes = false;
    std::string defaultWageItem;

    /// Raises for an option that is not a number.
    static RequestSettings Read();
};

/// The ListIDs of who worked, for whom and on what.
struct EntryLinks {
    std::string employee;
    std::string job;
    std::string serviceItem;
};

/// A Null member is left out of the request.
struct TimeEntry {
    EntryLinks links;
    Value date;
    Value rate;
    std::chrono::seconds duration{};
    std::string classId;
    std::string wageItem;
    Value notes;
    std::optional<bool> isBillable;
};

/// The entry for a row of the send query. Nothing when its hours are negative or Null, which QuickBooks does not take.
std::optional<TimeEntry> DescribeEntry(Connection& db, const Recordset& slip, const EntryLinks& links,
                                       const RequestSettings& settings);

/// Each gives the whole request.
MessageSet QBAssignTimeTrackingFldValues(const TimeEntry& entry);
MessageSet QBAssignTimeTrackingFldValues_QBXML(const TimeEntry& entry);

}  // namespace plqb::time_entries
