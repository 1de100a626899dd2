/*
 * Checks, reads and writes dates with a time to the second. Reading matches the text piece by
 * piece from the front, takes the numbers by position and leaves their ranges to FromFields, so a
 * well-formed but impossible date gives nothing. Writing splits the stored seconds into a day and
 * a remainder.
 */
#include "platform/date_time.h"

#include <fmt/core.h>

namespace plqb {
namespace {

/// Takes a pattern such as "dd:dd" from the front of `text`, where "d" is any digit; leaves it alone on a mismatch.
bool Take(std::string_view& text, std::string_view pattern) {
    if (text.size() < pattern.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool matches = pattern[i] == 'd' ? text[i] >= '0' && text[i] <= '9' : text[i] == pattern[i];
        if (!matches) return false;
    }
    text.remove_prefix(pattern.size());
    return true;
}

// Checks nothing itself: Take must have matched digits at these positions first.
int NumberAt(std::string_view text, std::size_t offset, std::size_t length) {
    int number = 0;
    for (const char digit : text.substr(offset, length)) number = number * 10 + (digit - '0');
    return number;
}

}  // namespace

std::optional<DateTime> DateTime::FromFields(const Fields& f) {
    const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    // The ranges come first because chrono's month and day hold only small numbers, and an int
    // beyond them might turn into a valid one. Then ok() refuses days that the month lacks, such
    // as 30 February.
    const bool exists = within(f.year, 100, 9999) && within(f.month, 1, 12) && within(f.day, 1, 31) &&
                        (std::chrono::year(f.year) / f.month / f.day).ok() && within(f.hour, 0, 23) &&
                        within(f.minute, 0, 59) && within(f.second, 0, 59);
    if (!exists) return std::nullopt;
    return DateTime(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

std::optional<DateTime> DateTime::ParseIso(std::string_view text) {
    std::string_view rest = text;
    if (!Take(rest, "dddd-dd-dd")) return std::nullopt;
    // Offsets count from the start of `text`, not of `rest`; they hold because each part before
    // them has a fixed width.
    Fields fields{NumberAt(text, 0, 4), NumberAt(text, 5, 2), NumberAt(text, 8, 2), 0, 0, 0};

    if (Take(rest, "Tdd:dd") || Take(rest, " dd:dd")) {
        fields.hour = NumberAt(text, 11, 2);
        fields.minute = NumberAt(text, 14, 2);
        if (Take(rest, ":dd")) fields.second = NumberAt(text, 17, 2);
        // The point needs a digit after it. A bare "." stays in `rest` and makes the whole text
        // fail below.
        if (Take(rest, ".d")) {
            while (Take(rest, "d")) continue;
        }
    }
    // At most one zone is taken, so the second test for emptiness refuses anything after it, as in
    // "Zx".
    const bool endsWell = rest.empty() || Take(rest, "Z") || Take(rest, "+dd:dd") || Take(rest, "-dd:dd");
    return endsWell && rest.empty() ? FromFields(fields) : std::nullopt;
}

DateTime::Fields DateTime::ToFields() const {
    // Rounds towards the past, so the remainder is not negative before 1970 either: one second
    // before that year gives 31 December 1969 and 86399, which is 23:59:59.
    const auto midnight = std::chrono::floor<std::chrono::days>(m_time);
    const std::chrono::year_month_day date(midnight);
    const auto seconds = static_cast<int>((m_time - midnight).count());
    return {.year = static_cast<int>(date.year()),
            .month = static_cast<int>(static_cast<unsigned>(date.month())),
            .day = static_cast<int>(static_cast<unsigned>(date.day())),
            .hour = seconds / 3600,
            .minute = seconds / 60 % 60,
            .second = seconds % 60};
}

std::string DateTime::ToIsoDate() const {
    const Fields f = ToFields();
    return fmt::format("{:04}-{:02}-{:02}", f.year, f.month, f.day);
}

std::string DateTime::ToIso(char separator) const {
    const Fields f = ToFields();
    return fmt::format("{}{}{:02}:{:02}:{:02}", ToIsoDate(), separator, f.hour, f.minute, f.second);
}

}  // namespace plqb
