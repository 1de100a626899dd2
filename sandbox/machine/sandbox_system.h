#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/system.h"
#include "sandbox/machine/local_dates.h"

namespace plqb::sandbox {

/// Real files, and otherwise a machine that does as it is told. Until then it has the real clock and zone, American
/// dates, an empty registry and an unforeseeable seed.
class SandboxSystem : public System {
public:
    explicit SandboxSystem(std::string libraryFolder);

    /// Stops the clock at that time; from then on only `Advance` and `Sleep` move it.
    void SetNow(DateTime time);
    void Advance(std::chrono::milliseconds span) { m_advanced += span; }
    void SetTimeZone(TimeZone zone) { m_zone = zone; }
    void SetLocale(Locale locale) { m_locale = locale; }
    void Seed(std::uint64_t seed) { m_random.seed(seed); }
    void SetRegistry(const std::string& key, const std::string& name, std::string value);

    /// What `Sleep` was asked for. It never waits.
    [[nodiscard]] const std::vector<std::chrono::milliseconds>& Sleeps() const { return m_sleeps; }

    DateTime Now() override;
    TimeZone CurrentTimeZone() override;
    std::string FormatLocalDate(DateTime time) override { return FormatDate(time, m_locale); }
    std::optional<DateTime> ParseLocalDate(std::string_view text) override { return ParseDate(text, m_locale); }
    Guid NewGuid() override;
    float Random() override;
    void Sleep(std::chrono::milliseconds span) override;
    std::optional<std::string> ReadIni(const std::string& path, const std::string& section,
                                       const std::string& key) override;
    void WriteIni(const std::string& path, const std::string& section, const std::string& key,
                  const std::string& value) override;
    std::optional<std::string> ReadRegistry(const std::string& key, const std::string& name) override;
    void Copy(const std::string& from, const std::string& to) override;
    std::string LibraryFolder() override { return m_libraryFolder; }
    void AppendToLibraryFile(const std::string& name, std::string_view text) override;

private:
    std::string m_libraryFolder;
    std::optional<DateTime> m_stoppedAt;
    std::chrono::milliseconds m_advanced{};
    std::optional<TimeZone> m_zone;
    Locale m_locale = Locale::MonthFirst;
    std::mt19937_64 m_random;
    std::vector<std::chrono::milliseconds> m_sleeps;
    std::map<std::string, std::string> m_registry;
};

}  // namespace plqb::sandbox
