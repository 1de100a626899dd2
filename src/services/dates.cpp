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

DateTime LocalToUTC(DateTime time) {
    // A stamp a few hours off costs less than a record left unsent, so a zone that cannot be read counts as UTC.
    const TimeZone zone = OrOnError(TimeZone{}, [] { return TheSystem().CurrentTimeZone(); });
    return time + (zone.isDaylightTime ? zone.bias + zone.daylightBias : zone.bias);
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
