#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace plqb::sandbox {

enum class Locale {
    MonthFirst,  ///< "3/4/2013 2:39:03 PM"
    DayFirst,    ///< "04.03.2013 14:39:03"
};

std::string FormatDate(DateTime time, Locale locale);

/// As lenient as Windows: any of "/.-" separates, a year may come first, and a day and a month that can only be meant
/// the other way round are taken so.
std::optional<DateTime> ParseDate(std::string_view text, Locale locale);

}  // namespace plqb::sandbox
