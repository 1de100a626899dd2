#pragma once

// Between the library's UTF-8 and Windows' own encodings. What cannot be converted becomes a replacement character.

#include <string>
#include <string_view>

namespace plqb::windows {

std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

/// In the system's ANSI code page.
std::string ToAnsi(std::string_view text);

}  // namespace plqb::windows
