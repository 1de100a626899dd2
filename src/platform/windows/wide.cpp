/*
 * Converts text between UTF-8, UTF-16 and the ANSI code page, calling the Windows function twice:
 * without a buffer to learn the length, then to fill a string of that length.
 */
#include "platform/windows/wide.h"

#include <windows.h>

namespace plqb::windows {
namespace {

std::string Encode(UINT codePage, std::wstring_view text) {
    const auto convert = [&](char* buffer, int size) {
        return WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), buffer, size, nullptr,
                                   nullptr);
    };
    std::string encoded(convert(nullptr, 0), '\0');
    convert(encoded.data(), static_cast<int>(encoded.size()));
    return encoded;
}

}  // namespace

std::wstring Widen(std::string_view text) {
    const auto convert = [&](wchar_t* buffer, int size) {
        return MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), buffer, size);
    };
    // As the input's length is given, the count includes no closing NUL. For an empty text both
    // calls return 0 and the result is empty.
    std::wstring wide(convert(nullptr, 0), L'\0');
    convert(wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string Narrow(std::wstring_view text) {
    return Encode(CP_UTF8, text);
}

std::string ToAnsi(std::string_view text) {
    return Encode(CP_ACP, Widen(text));
}

}  // namespace plqb::windows
