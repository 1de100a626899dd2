#include "services/dates.h"

#include <algorithm>

#include "platform/platform.h"
#include "services/errors.h"

namespace plqb {

DateTime Now() {
    return TheSystem().Now();
}

DateTime Today() {
    return Now().Date();
}

namespace {

/// UTC minus local time. A stamp a few hours off costs less than a record left unsent, so a zone that cannot be read
/// counts as UTC.
std::chrono::minutes OffsetNow() {
    const TimeZone zone = OrOnError(TimeZone{}, [] { return TheSystem().CurrentTimeZone(); });
    return zone.isDaylightTime ? zone.bias + zone.daylightBias : zone.bias;
}

}  // namespace

DateTime LocalToUTC(DateTime time) {
    return time + OffsetNow();
}

DateTime UTCToLocal(DateTime time) {
    return time - OffsetNow();
}

DateTime LocalDateOfStamp(DateTime stamp) {
    return stamp == stamp.Date() ? stamp : UTCToLocal(stamp).Date();
}

bool IsDaylightSavingTime() {
    return OrOnError(false, [] { return TheSystem().CurrentTimeZone().isDaylightTime; });
}

std::string FormatQBDate(DateTime date) {
    return date.ToIsoDate();
}

DateTime FixMinDate(DateTime date) {
    return std::max(date, kEmptyDate);
}

DateTime ToLocalDate(std::string_view text) {
    const std::optional<DateTime> date = TheSystem().ParseLocalDate(text);
    if (!date) throw Error(errors::kTypeMismatch, "Type mismatch");
    return *date;
}

DateTime GetPLDateOfUpdation(const Recordset& row, std::string_view modifiedColumn, std::string_view createdColumn) {
    return OrReport({"GetPLDateOfUpdation"}, DateTime(), [&] {
        const Value modified = row[modifiedColumn];
        return modified.IsNull() ? row[createdColumn].Or(kEmptyDate).Date() : modified.Date();
    });
}

}  // namespace plqb
