/*
 * Counts, cuts, compares and splits UTF-8 text without decoding it. Counting and cutting rest on
 * one test, whether a byte starts a character, so a cut falls between characters of valid text.
 * Searches compare plain bytes, and replacing a substring is a split followed by a join.
 */
#include "platform/text.h"

#include <algorithm>

namespace plqb {
namespace {

// Continuation bytes have the form 10xxxxxx. "é" is C3 A9: C3 & C0 gives C0 and counts, A9 & C0
// gives 80 and does not.
bool StartsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

/// The byte at which the character of that index starts, or the size of the text.
std::size_t OffsetOf(std::string_view text, std::size_t index) {
    for (std::size_t offset = 0; offset < text.size(); ++offset) {
        // The && keeps index from falling at a continuation byte. For "aéb" and index 2, offsets 0
        // and 1 bring it to 0, offset 2 is skipped and 3 is returned.
        if (StartsCharacter(text[offset]) && index-- == 0) return offset;
    }
    return text.size();
}

char UpperCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::size_t CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), StartsCharacter));
}

std::string Left(std::string_view text, std::size_t count) {
    return std::string(text.substr(0, OffsetOf(text, count)));
}

std::string Right(std::string_view text, std::size_t count) {
    const std::size_t length = CharacterCount(text);
    // The length is compared first, since length - count would wrap around for a text shorter than
    // count.
    return std::string(length <= count ? text : text.substr(OffsetOf(text, length - count)));
}

std::string Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

std::string ToUpper(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), UpperCase);
    return result;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return UpperCase(x) == UpperCase(y); });
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
    return Join(Split(text, from), to);
}

std::string ReplaceEach(std::string_view text, std::string_view characters, std::string_view to) {
    std::string result;
    for (const char c : text) {
        if (characters.find(c) == std::string_view::npos) {
            result += c;
        } else {
            result += to;
        }
    }
    return result;
}

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    // An empty separator would be found at 0 forever. The loop is skipped instead, which leaves
    // the text as one piece and makes Replace return it unchanged.
    while (!separator.empty()) {
        const std::size_t end = text.find(separator);
        if (end == std::string_view::npos) break;
        pieces.emplace_back(text.substr(0, end));
        text.remove_prefix(end + separator.size());
    }
    // The rest is kept even when empty: "a,b," gives "a", "b" and "".
    pieces.emplace_back(text);
    return pieces;
}

std::string Join(std::span<const std::string> pieces, std::string_view separator) {
    std::string result;
    for (const std::string& piece : pieces) {
        // The address tells the first piece apart; a test for an empty result would lose the
        // separator after a leading empty piece.
        if (&piece != pieces.data()) result += separator;
        result += piece;
    }
    return result;
}

}  // namespace plqb
