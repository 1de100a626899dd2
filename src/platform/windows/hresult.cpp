#include "platform/windows/hresult.h"

#include <array>

#include "platform/windows/wide.h"

namespace plqb::windows {
namespace {

std::string SystemText(HRESULT result) {
    std::array<wchar_t, 512> buffer{};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, result, 0,
                                        buffer.data(), buffer.size(), nullptr);
    const std::string text = Narrow({buffer.data(), length});
    return text.empty() ? "Automation error" : text.substr(0, text.find_last_not_of(" \r\n") + 1);
}

}  // namespace

Error ToError(HRESULT result, std::string description) {
    if (description.empty()) description = SystemText(result);
    return {HRESULT_FACILITY(result) == FACILITY_CONTROL ? HRESULT_CODE(result) : result, description};
}

HRESULT ToHresult(const Error& error) {
    const std::int32_t number = error.Number();
    if (number < 0) return number;
    return number > 0 && number <= 0xFFFF ? MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, number) : E_FAIL;
}

void Check(HRESULT result) {
    if (FAILED(result)) throw ToError(result);
}

void CheckWin32(bool succeeded) {
    if (succeeded) return;
    const DWORD code = GetLastError();
    throw ToError(code == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(code));
}

}  // namespace plqb::windows
