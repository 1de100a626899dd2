/*
 * Writes dates in the two local layouts and reads them back leniently. ParseDate tries the ISO
 * form first, then cuts the text at its first blank and gives the front to ReadDay and the rest to
 * ReadTime. Both fill the same fields, which DateTime::FromFields turns into the result.
 */
#include "sandbox/machine/local_dates.h"

#include <fmt/core.h>

#include <utility>
#include <vector>

#include "platform/text.h"

namespace plqb::sandbox {
namespace {

/// Empty unless every piece is a number of up to four digits.
std::vector<int> Numbers(std::string_view text, std::string_view separators) {
    std::vector<int> numbers;
    for (const std::string& piece : Split(ReplaceEach(text, separators, "|"), "|")) {
        // The limit of four digits also keeps std::stoi from overflowing. An empty piece, as in
        // "3//2013", spoils the whole text.
        if (piece.empty() || piece.size() > 4 || piece.find_first_not_of("0123456789") != std::string::npos) return {};
        numbers.push_back(std::stoi(piece));
    }
    return numbers;
}

bool ReadDay(std::string_view text, Locale locale, DateTime::Fields& fields) {
    const std::vector<int> numbers = Numbers(text, "/.-");
    if (numbers.size() != 3) return false;
    // No day or month exceeds 31, so such a first number is the year, and month and day follow in
    // that order in either locale.
    if (numbers[0] > 31) {
        fields = {numbers[0], numbers[1], numbers[2]};
        return true;
    }
    fields = {numbers[2], numbers[0], numbers[1]};
    if (locale == Locale::DayFirst) std::swap(fields.month, fields.day);
    // "13/2/2013" cannot have month 13, so it is read as 13 February even where the month comes
    // first.
    if (fields.month > 12) std::swap(fields.month, fields.day);
    // Two-digit years turn at 30: 29 becomes 2029 and 30 becomes 1930.
    if (fields.year < 100) fields.year += fields.year < 30 ? 2000 : 1900;
    return true;
}

bool ReadTime(std::string_view text, DateTime::Fields& fields) {
    const bool afternoon = text.ends_with("PM");
    const bool twelveHours = afternoon || text.ends_with("AM");
    std::vector<int> numbers = Numbers(Trim(text.substr(0, text.size() - (twelveHours ? 2 : 0))), ":");
    if (numbers.size() != 2 && numbers.size() != 3) return false;
    // Seconds that were left out become 0.
    numbers.resize(3);
    // The remainder makes 12 AM hour 0 and 12 PM hour 12, while 2 PM becomes 14. An hour above 12
    // is taken as it stands, with or without the suffix.
    fields.hour = twelveHours && numbers[0] <= 12 ? numbers[0] % 12 + (afternoon ? 12 : 0) : numbers[0];
    fields.minute = numbers[1];
    fields.second = numbers[2];
    return true;
}

}  // namespace

std::string FormatDate(DateTime time, Locale locale) {
    const auto [year, month, day, hour, minute, second] = time.ToFields();
    // A time of exactly midnight is left out, so the text is the date alone.
    const bool midnight = time == time.Date();
    if (locale == Locale::DayFirst) {
        const std::string date = fmt::format("{:02}.{:02}.{}", day, month, year);
        return midnight ? date : fmt::format("{} {:02}:{:02}:{:02}", date, hour, minute, second);
    }
    std::string date = fmt::format("{}/{}/{}", month, day, year);
    if (midnight) return date;
    // Shifts the hour to the range 1 to 12: 0 gives 12, 12 stays 12 and 13 gives 1.
    return fmt::format("{} {}:{:02}:{:02} {}", date, (hour + 11) % 12 + 1, minute, second, hour < 12 ? "AM" : "PM");
}

std::optional<DateTime> ParseDate(std::string_view text, Locale locale) {
    const std::string plain = ToUpper(Trim(text));
    if (const std::optional<DateTime> iso = DateTime::ParseIso(plain)) return iso;

    DateTime::Fields fields{};
    const std::size_t blank = plain.find(' ');
    if (!ReadDay(plain.substr(0, blank), locale, fields)) return std::nullopt;
    // Cutting at the first blank keeps "2:39 PM" in one piece, with a leading blank that ReadTime
    // trims.
    if (blank != std::string::npos && !ReadTime(plain.substr(blank), fields)) return std::nullopt;
    return DateTime::FromFields(fields);
}

}  // namespace plqb::sandbox
