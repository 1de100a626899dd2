/*
 * Gives the library a machine whose files are real, while its clock, zone, registry and random
 * numbers are held in members that can be set. Now() adds the advanced time to the stopped or the
 * real clock, and Sleep feeds that sum instead of waiting. INI calls read the file afresh each
 * time and work on it through IniFile. Failed writes and copies are raised as an Error.
 */
#include "sandbox/machine/sandbox_system.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/error.h"
#include "platform/text.h"
#include "sandbox/machine/ini_file.h"

namespace plqb::sandbox {
namespace {

using namespace std::chrono_literals;

// ReadIni cuts a longer value to this length, whereas ReadRegistry treats it as missing.
constexpr std::size_t kLongestSetting = 254;

DateTime ToDateTime(const std::tm& time) {
    return {time.tm_year + 1900, time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec};
}

TimeZone RealTimeZone() {
    const std::time_t now = std::time(nullptr);
    // Copied at once, because std::gmtime below may reuse the storage that std::localtime returns.
    const std::tm local = *std::localtime(&now);
    const auto behind = std::chrono::round<std::chrono::minutes>(ToDateTime(*std::gmtime(&now)) - ToDateTime(local));
    const bool daylight = local.tm_isdst > 0;
    // The bias is UTC minus local time without daylight saving. At 12:00 UTC and 08:00 local
    // daylight time, behind is 240 minutes, so the bias is 300, and the daylight bias of -60 leads
    // back to 240.
    return {.bias = daylight ? behind + 60min : behind, .daylightBias = -60min, .isDaylightTime = daylight};
}

/// Empty when the file cannot be read.
std::string ReadFile(const std::string& path) {
    std::ostringstream text;
    // A file that is missing or empty only marks the string stream as failed and leaves its text
    // empty. WriteIni can therefore start a new file the same way it changes an old one.
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, std::string_view text, std::ios::openmode mode) {
    std::ofstream file(path, std::ios::binary | mode);
    // Flushing inside the test brings a late write error to light here; the stream's destructor
    // would swallow it.
    if (!(file << text << std::flush)) throw Error(errors::kFileAccess, "Path/File access error");
}

std::string RegistryPath(std::string_view key, std::string_view name) {
    // Keys match with or without one trailing backslash and in any case. The line break keeps key
    // and name apart in the joined text.
    if (key.ends_with('\\')) key.remove_suffix(1);
    return ToUpper(key) + '\n' + ToUpper(name);
}

}  // namespace

SandboxSystem::SandboxSystem(std::string libraryFolder) : m_libraryFolder(std::move(libraryFolder)) {
    std::random_device entropy;
    Seed(std::uniform_int_distribution<std::uint64_t>()(entropy));
}

void SandboxSystem::SetNow(DateTime time) {
    m_stoppedAt = time;
    // Time advanced earlier must not shift the newly set clock.
    m_advanced = {};
}

void SandboxSystem::SetRegistry(const std::string& key, const std::string& name, std::string value) {
    m_registry[RegistryPath(key, name)] = std::move(value);
}

DateTime SandboxSystem::Now() {
    const std::time_t now = std::time(nullptr);
    const DateTime start = m_stoppedAt ? *m_stoppedAt : ToDateTime(*std::localtime(&now));
    // Only whole seconds show, but the rest is kept: after 1500 ms the clock is 1 s on, and after
    // another 1500 ms it is 3 s on.
    return start + std::chrono::floor<std::chrono::seconds>(m_advanced);
}

TimeZone SandboxSystem::CurrentTimeZone() {
    return m_zone ? *m_zone : RealTimeZone();
}

Guid SandboxSystem::NewGuid() {
    Guid guid;
    for (std::uint8_t& byte : guid.bytes) byte = static_cast<std::uint8_t>(m_random());
    guid.bytes[6] = (guid.bytes[6] & 0x0F) | 0x40;  // version 4
    // Sets the top two bits to 10, the variant that goes with the version above: 0x7A becomes
    // 0xBA.
    guid.bytes[8] = (guid.bytes[8] & 0x3F) | 0x80;
    return guid;
}

float SandboxSystem::Random() {
    // No more bits than a float holds, so that nothing rounds up to 1.
    return static_cast<float>(m_random() >> 40) / (1 << 24);
}

void SandboxSystem::Sleep(std::chrono::milliseconds span) {
    m_sleeps.push_back(span);
    // A stopped clock has to move with the sleep, or code that waits for a time would never see it
    // come. The real clock moves by itself.
    if (m_stoppedAt) Advance(span);
}

std::optional<std::string> SandboxSystem::ReadIni(const std::string& path, const std::string& section,
                                                  const std::string& key) {
    const std::optional<std::string> value = IniFile(ReadFile(path)).Get(section, key);
    return value ? std::optional(Left(*value, kLongestSetting)) : std::nullopt;
}

void SandboxSystem::WriteIni(const std::string& path, const std::string& section, const std::string& key,
                             const std::string& value) {
    IniFile file(ReadFile(path));
    file.Set(section, key, value);
    WriteFile(path, file.Text(), std::ios::trunc);
}

std::optional<std::string> SandboxSystem::ReadRegistry(const std::string& key, const std::string& name) {
    const auto found = m_registry.find(RegistryPath(key, name));
    if (found == m_registry.end() || CharacterCount(found->second) > kLongestSetting) return std::nullopt;
    return found->second;
}

void SandboxSystem::Copy(const std::string& from, const std::string& to) {
    std::error_code failure;
    // The overload with an error code does not throw for a failed copy, so the failure can be
    // raised as the library's own Error.
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, failure);
    if (failure) throw Error(errors::kFileAccess, failure.message());
}

void SandboxSystem::AppendToLibraryFile(const std::string& name, std::string_view text) {
    // Appending creates the file when it is not there yet.
    WriteFile(m_libraryFolder + '/' + name, text, std::ios::app);
}

}  // namespace plqb::sandbox
