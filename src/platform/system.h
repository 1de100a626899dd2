#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/date_time.h"
#include "platform/guid.h"

namespace plqb {

/// The zone's rule as it stands now.
struct TimeZone {
    std::chrono::minutes bias{};          ///< UTC minus standard time
    std::chrono::minutes daylightBias{};  ///< added to that while daylight time is in force
    bool isDaylightTime = false;
};

/// The rest of the operating system. Paths are UTF-8, and failures are raised as `Error`.
class System {
public:
    virtual ~System() = default;

    virtual DateTime Now() = 0;  ///< local time
    virtual TimeZone CurrentTimeZone() = 0;

    /// In the user's general date format: the short date, followed by the time unless it is midnight.
    virtual std::string FormatLocalDate(DateTime time) = 0;

    /// By the user's date rules; nothing when the text is no date.
    virtual std::optional<DateTime> ParseLocalDate(std::string_view text) = 0;

    virtual Guid NewGuid() = 0;
    virtual float Random() = 0;  ///< at least 0 and below 1
    virtual void Sleep(std::chrono::milliseconds span) = 0;

    /// At most 254 characters of the value; nothing when the path is empty or the file or the key is missing.
    virtual std::optional<std::string> ReadIni(const std::string& path, const std::string& section,
                                               const std::string& key) = 0;
    virtual void WriteIni(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& value) = 0;

    /// A text value of the current user; nothing when it cannot be read or is longer than 254 characters.
    virtual std::optional<std::string> ReadRegistry(const std::string& key, const std::string& name) = 0;

    /// Overwrites the target.
    virtual void Copy(const std::string& from, const std::string& to) = 0;

    /// The folder that holds the library's file.
    virtual std::string LibraryFolder() = 0;

    /// Appends to the file of that name in the library's folder, creating it when it is missing.
    virtual void AppendToLibraryFile(const std::string& name, std::string_view text) = 0;
};

}  // namespace plqb
