/*
 * Declares the Windows implementation of System, which keeps no state between calls except the
 * random generator that Random advances.
 */
#pragma once

#include <random>

#include "platform/system.h"

namespace plqb::windows {

class WindowsSystem final : public System {
public:
    DateTime Now() override;
    TimeZone CurrentTimeZone() override;
    std::string FormatLocalDate(DateTime time) override;
    std::optional<DateTime> ParseLocalDate(std::string_view text) override;

    Guid NewGuid() override;
    float Random() override;
    void Sleep(std::chrono::milliseconds span) override;

    // An empty optional means that the key is missing; a key that is there without a value gives
    // an empty string.
    std::optional<std::string> ReadIni(const std::string& path, const std::string& section,
                                       const std::string& key) override;
    void WriteIni(const std::string& path, const std::string& section, const std::string& key,
                  const std::string& value) override;
    // Looks under HKEY_CURRENT_USER.
    std::optional<std::string> ReadRegistry(const std::string& key, const std::string& name) override;

    void Copy(const std::string& from, const std::string& to) override;
    std::string LibraryFolder() override;

    /// Writes in the ANSI code page.
    void AppendToLibraryFile(const std::string& name, std::string_view text) override;

private:
    // Seeded once for each object. Random changes it without a lock, so threads that share the
    // object must not call Random at the same time.
    std::mt19937 m_random{std::random_device()()};
};

}  // namespace plqb::windows
