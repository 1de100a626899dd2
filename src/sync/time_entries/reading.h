#pragma once

// What both imports make of a TimeTrackingRet.

#include <chrono>
#include <string>
#include <string_view>

#include "sync/common/import_loop.h"

namespace plqb::time_entries {

/// The hours and minutes of "PT8H30M0S", "PT8H", "PT45M" and the like. The host books neither seconds nor a sign.
/// Raises for a text that is no duration.
std::chrono::minutes ParseQBDuration(std::string_view text);

/// 0 for an entry without a duration.
double HoursOf(const Element& entry);

/// The notes; without them, the name of the service item.
Cut DescriptionOf(const Element& entry);

/// 0 and 1 stand for "none" among the host's rates, and 1 is what a missing one becomes.
Currency RateOf(Connection& db, const Sql& ownRate);

/// The person's own rate; when there is none, that of the kind of work if it has one.
Currency RateOf(Connection& db, const Sql& ownRate, const Sql& workRate);

ImportLoop LoopOfImport(ErrorReport report);

}  // namespace plqb::time_entries
