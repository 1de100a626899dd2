#pragma once

#include <chrono>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace plqb {

/// A date and a time of day to the second, on no particular clock: like the host's columns it carries no zone.
class DateTime {
public:
    struct Fields {
        int year, month, day, hour, minute, second;
    };

    /// Automation's day zero, 30 December 1899.
    constexpr DateTime() : DateTime(1899, 12, 30) {}

    constexpr DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
        : m_time(std::chrono::local_days(std::chrono::year(year) / month / day) + std::chrono::hours(hour) +
                 std::chrono::minutes(minute) + std::chrono::seconds(second)) {}

    /// Nothing when there is no such date or time.
    static std::optional<DateTime> FromFields(const Fields& fields);

    /// Reads "2013-03-04", optionally followed by "T" or a blank and "14:39" or "14:39:03". A fraction and a zone
    /// offset after that are allowed and not applied: QuickBooks writes the local time of the machine we run on.
    static std::optional<DateTime> ParseIso(std::string_view text);

    [[nodiscard]] Fields ToFields() const;
    [[nodiscard]] std::string ToIsoDate() const;                  ///< "2013-03-04"
    [[nodiscard]] std::string ToIso(char separator = 'T') const;  ///< "2013-03-04T14:39:03"

    /// The midnight at which this day began.
    [[nodiscard]] constexpr DateTime Date() const { return DateTime(std::chrono::floor<std::chrono::days>(m_time)); }

    friend constexpr DateTime operator+(DateTime time, std::chrono::seconds span) {
        return DateTime(time.m_time + span);
    }
    friend constexpr DateTime operator-(DateTime time, std::chrono::seconds span) { return time + -span; }
    friend constexpr std::chrono::seconds operator-(DateTime a, DateTime b) { return a.m_time - b.m_time; }
    // clang-tidy 14 takes the 0 that a defaulted <=> compares with for a null pointer.
    friend constexpr auto operator<=>(DateTime, DateTime) = default;  // NOLINT(modernize-use-nullptr)

private:
    explicit constexpr DateTime(std::chrono::local_seconds time) : m_time(time) {}

    std::chrono::local_seconds m_time;
};

}  // namespace plqb
