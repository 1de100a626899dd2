/*
 * Implements the System services for time, dates, GUIDs, random numbers, settings and files with
 * Win32 calls. Texts arrive as UTF-8, are widened for each call and narrowed on the way back.
 * Failed system calls generally go through Check or CheckWin32, but a setting that cannot be read
 * or a date that cannot be parsed is an expected outcome and gives an empty optional. The
 * library's own folder is derived from the path of its module, so it does not depend on the
 * working directory.
 */
#include "platform/windows/windows_system.h"

#include <windows.h>

#include <array>
#include <filesystem>

#include "platform/scope_exit.h"
#include "platform/windows/class_registration.h"
#include "platform/windows/hresult.h"
#include "platform/windows/module.h"
#include "platform/windows/variant.h"
#include "platform/windows/wide.h"

namespace plqb::windows {
namespace {

constexpr DWORD kLongestSetting = 254;

std::filesystem::path ThisModuleFolder() {
    return std::filesystem::path(ThisModulePath()).parent_path();
}

}  // namespace

DateTime WindowsSystem::Now() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // The milliseconds are left out, so the time is cut to the whole second, not rounded.
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

TimeZone WindowsSystem::CurrentTimeZone() {
    TIME_ZONE_INFORMATION zone{};
    // A zone without daylight saving reports TIME_ZONE_ID_UNKNOWN, which is no failure and counts
    // as standard time. The bias is what must be added to local time to get UTC, so one hour east
    // of UTC is -60 minutes.
    const DWORD state = GetTimeZoneInformation(&zone);
    CheckWin32(state != TIME_ZONE_ID_INVALID);
    return {.bias = std::chrono::minutes(zone.Bias),
            .daylightBias = std::chrono::minutes(zone.DaylightBias),
            .isDaylightTime = state == TIME_ZONE_ID_DAYLIGHT};
}

std::string WindowsSystem::FormatLocalDate(DateTime time) {
    BSTR text = nullptr;
    Check(VarBstrFromDate(ToOleDate(time), LOCALE_USER_DEFAULT, 0, &text));
    // The temporary Bstr takes over the string and frees it once the copy has been made.
    return FromBstr(Bstr(text).get());
}

std::optional<DateTime> WindowsSystem::ParseLocalDate(std::string_view text) {
    DATE date = 0;
    // The user's regional settings decide the order of day and month, so the same text can give
    // different dates for different users.
    if (FAILED(VarDateFromStr(Widen(text).data(), LOCALE_USER_DEFAULT, 0, &date))) return std::nullopt;
    return FromOleDate(date);
}

Guid WindowsSystem::NewGuid() {
    GUID guid{};
    Check(CoCreateGuid(&guid));
    return Guid::Parse(Narrow(GuidText(guid))).value();
}

// The generator yields 32 bits and the shift keeps 24, so the result runs from 0 to 16,777,215 /
// 16,777,216, just below 1.
float WindowsSystem::Random() {
    // As many bits as a float holds exactly; with more, rounding could give 1.
    return static_cast<float>(m_random() >> 8U) * 0x1p-24F;
}

void WindowsSystem::Sleep(std::chrono::milliseconds span) {
    ::Sleep(static_cast<DWORD>(span.count()));
}

std::optional<std::string> WindowsSystem::ReadIni(const std::string& path, const std::string& section,
                                                  const std::string& key) {
    if (path.empty()) return std::nullopt;
    // Windows tells a missing key from an empty value only by handing back the default.
    constexpr std::wstring_view kMissing = L"\x01";
    std::array<wchar_t, kLongestSetting + 1> buffer{};
    // For a key that is absent the default is copied and the comparison below yields an empty
    // optional; a key with nothing after its equals sign gives length 0 and so an empty string. A
    // value longer than 254 characters is cut to that length.
    const DWORD length = GetPrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(), kMissing.data(),
                                                  buffer.data(), buffer.size(), Widen(path).c_str());
    const std::wstring_view value(buffer.data(), length);
    return value == kMissing ? std::nullopt : std::optional(Narrow(value));
}

void WindowsSystem::WriteIni(const std::string& path, const std::string& section, const std::string& key,
                             const std::string& value) {
    // Reading with an empty path just reports the setting as missing, but a write must not vanish
    // unnoticed.
    if (path.empty()) throw Error(errors::kFileAccess, "Path/File access error");
    CheckWin32(WritePrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(), Widen(value).c_str(),
                                          Widen(path).c_str()));
}

std::optional<std::string> WindowsSystem::ReadRegistry(const std::string& key, const std::string& name) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Widen(key).c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // Set up only once the key is open; it closes the key on the normal return and when a
    // conversion throws.
    const ScopeExit close([&] { RegCloseKey(opened); });

    // The last character is never offered, because a stored text need not end in a NUL.
    std::array<wchar_t, kLongestSetting + 2> buffer{};
    // The size is in bytes: the buffer's 256 characters take 512, of which 510 are offered. A
    // stored text that needs more makes the query fail and counts as missing.
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    const LSTATUS status =
        RegQueryValueExW(opened, Widen(name).c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size);
    return status == ERROR_SUCCESS ? std::optional(Narrow(buffer.data())) : std::nullopt;
}

void WindowsSystem::Copy(const std::string& from, const std::string& to) {
    // FALSE lets the copy replace a file that already exists.
    CheckWin32(CopyFileW(Widen(from).c_str(), Widen(to).c_str(), FALSE));
}

std::string WindowsSystem::LibraryFolder() {
    return Narrow(ThisModuleFolder().native());
}

void WindowsSystem::AppendToLibraryFile(const std::string& name, std::string_view text) {
    const std::filesystem::path path = ThisModuleFolder() / Widen(name);
    // With append access alone, Windows puts the data at the end of the file, wherever that is by
    // then, so other writers' text is not overwritten. OPEN_ALWAYS creates the file when there is
    // none.
    const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    CheckWin32(file != INVALID_HANDLE_VALUE);
    const ScopeExit close([&] { CloseHandle(file); });

    const std::string bytes = ToAnsi(text);
    DWORD written = 0;
    CheckWin32(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

}  // namespace plqb::windows
