#include "sync/time_entries/reading.h"

#include <fmt/core.h>

#include "services/line_lookups.h"

namespace plqb::time_entries {
namespace {

/// Takes a number and its unit off the front of the text; 0, and nothing is taken, when another unit comes first.
std::int64_t Take(std::string_view& text, char unit) {
    const std::size_t end = text.find_first_not_of(unit == 'S' ? "0123456789." : "0123456789");
    if (end == 0 || end == std::string_view::npos || text[end] != unit) return 0;
    const std::int64_t number = Value(text.substr(0, end)).Int();
    if (number > 1'000'000) throw Error(errors::kOverflow, "Overflow");
    text.remove_prefix(end + 1);
    return number;
}

/// A rate is looked up by the person's link or by the key of the kind of work: without one, it finds no rate there.
Currency LookUpRate(Connection& db, const Sql& query, Currency fallback) {
    return OrOnError(fallback, [&] { return ScalarByLink(db, query).Or(fallback).Money(); });
}

}  // namespace

std::chrono::minutes ParseQBDuration(std::string_view text) {
    std::string_view rest = text.substr(text.starts_with('-') ? 1 : 0);
    if (rest.starts_with("PT") && rest.size() > 2) {
        rest.remove_prefix(2);
        const std::chrono::hours hours(Take(rest, 'H'));
        const std::chrono::minutes minutes(Take(rest, 'M'));
        Take(rest, 'S');
        if (rest.empty()) return hours + minutes;
    }
    throw Error(errors::kInvalidArgument, fmt::format("\"{}\" is not a duration.", text));
}

double HoursOf(const Element& entry) {
    const std::string duration = entry.Text("Duration");
    return duration.empty() ? 0 : static_cast<double>(ParseQBDuration(duration).count()) / 60;
}

Cut DescriptionOf(const Element& entry) {
    return {entry.Get("Notes").Or(entry.Get("ItemServiceRef/FullName")).Text()};
}

Currency RateOf(Connection& db, const Sql& ownRate) {
    return LookUpRate(db, ownRate, 1);
}

Currency RateOf(Connection& db, const Sql& ownRate, const Sql& workRate) {
    const Currency own = RateOf(db, ownRate);
    if (own != 0 && own != 1) return own;
    const Currency ofWork = LookUpRate(db, workRate, 0);
    return ofWork == 0 ? own : ofWork;
}

ImportLoop LoopOfImport(ErrorReport report) {
    return {.report = report,
            .logLead =
                [](const Element& entry) {
                    return ImportLogLead("Time Entries", "Customer", entry.Text("CustomerRef/FullName"));
                },
            .progress = "Getting Time Entries from QuickBooks...",
            .item = [](const Element& entry) { return entry.Text("EntityRef/FullName"); }};
}

}  // namespace plqb::time_entries
