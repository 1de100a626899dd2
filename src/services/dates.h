#pragma once

#include <string>
#include <string_view>

#include "platform/database.h"
#include "platform/date_time.h"

namespace plqb {

/// What the host keeps for an empty date.
inline constexpr DateTime kEmptyDate{1901, 1, 1};

DateTime Now();
DateTime Today();

/// By the offset that is in force now, whatever the date.
DateTime LocalToUTC(DateTime time);

/// The other way, by the same offset.
DateTime UTCToLocal(DateTime time);

/// The date on this machine's calendar of a stamp that the host keeps in UTC, for a record date taken from it, as the
/// other record dates of a send are local. A date alone is a date that someone gave, such as a hire date that came
/// from QuickBooks, and is kept as it is.
DateTime LocalDateOfStamp(DateTime stamp);

/// The host keeps the times at which its rows were made and changed in UTC, the clock of the most-recent comparison.
inline DateTime NowUTC() {
    return LocalToUTC(Now());
}

/// A stamp that is a date alone: the date of UTC now, which never lies after the moment that it stands for, as the
/// local date does east of UTC.
inline DateTime TodayUTC() {
    return NowUTC().Date();
}

bool IsDaylightSavingTime();

/// "yyyy-mm-dd".
std::string FormatQBDate(DateTime date);

/// No earlier than the empty date.
DateTime FixMinDate(DateTime date);

/// Reads a date in the user's own format, in which the host stores them among the settings. Raises a type mismatch.
DateTime ToLocalDate(std::string_view text);

/// When the current row was last changed, else created, else the empty date. A failure is reported and gives day zero.
DateTime GetPLDateOfUpdation(const Recordset& row, std::string_view modifiedColumn, std::string_view createdColumn);

}  // namespace plqb
