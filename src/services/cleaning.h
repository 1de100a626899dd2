#pragma once

// How texts are tidied on their way between the two systems.

#include <string>
#include <string_view>

namespace plqb {

std::string RemoveCommas(std::string_view text);
std::string BlankCommas(std::string_view text);

/// The host marks a line break inside a field with a vertical tab.
std::string RemoveVerticalTabs(std::string_view text);
std::string BlankVerticalTabs(std::string_view text);

/// Blanks in place of , # ; : and the apostrophe.
std::string ReplaceJunkChars(std::string_view text);

/// Without blanks and without ( ) . - _ [ ] and the comma.
std::string RemoveSpecialChars(std::string_view text);

/// The digits alone, laid out as (555)-123-4567; empty when there are none.
std::string FormatPhoneNumber(std::string_view text);

/// The plain text of an RTF text, with a carriage return for each paragraph; any other text as it is.
std::string StripRTF(std::string_view text);

}  // namespace plqb
