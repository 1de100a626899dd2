#pragma once

// Text is UTF-8 throughout the library. Lengths and cuts count characters, never bytes.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plqb {

std::size_t CharacterCount(std::string_view text);

/// The first `count` characters.
std::string Left(std::string_view text, std::size_t count);

/// The last `count` characters.
std::string Right(std::string_view text, std::size_t count);

/// Without the blanks at both ends. Other white space stays.
std::string Trim(std::string_view text);

/// Whether the text is empty or nothing but blanks.
bool IsBlank(std::string_view text);

/// Case is folded for ASCII letters only: what is compared this way are keywords, codes and keys.
std::string ToUpper(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

std::string Replace(std::string_view text, std::string_view from, std::string_view to);

/// The text with each of the ASCII `characters` replaced by `to`.
std::string ReplaceEach(std::string_view text, std::string_view characters, std::string_view to);

/// The pieces between the separators, empty ones included. An empty text has no pieces.
std::vector<std::string> Split(std::string_view text, std::string_view separator);

std::string Join(std::span<const std::string> pieces, std::string_view separator);

}  // namespace plqb
