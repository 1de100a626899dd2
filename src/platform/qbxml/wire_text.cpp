/*
 * Writes the library's values as text for XML and checks such text against a rule. WireText gives
 * a value the form of its type but passes strings through as they are, so it takes HasFormOf to
 * catch a malformed one. BlankForbidden and AppendEscaped both walk UTF-8 through TakeCharacter
 * and IsAllowed, and put a blank for what XML cannot hold. The helpers that take something from
 * the front shorten the caller's view, and that view is the only state they share.
 */
#include "platform/qbxml/wire_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "platform/decimal.h"
#include "platform/guid.h"

namespace plqb::qbxml {
namespace {

constexpr int kAmountPlaces = 2;
constexpr int kPricePlaces = 5;

std::string Fixed(const Value& number, int places) {
    // A Currency is formatted directly, since a detour through double could alter its last digits.
    const auto* amount = std::get_if<Currency>(&number.AsVariant());
    if (amount == nullptr) return FormatFixed(number.Double(), places);
    return amount->ToFixed(std::min(places, Currency::kPlaces));
}

bool Take(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

/// Takes the digits from the front, and tells how many there were.
std::size_t TakeDigits(std::string_view& text) {
    const std::size_t count = std::min(text.find_first_not_of("0123456789"), text.size());
    text.remove_prefix(count);
    return count;
}

struct NumberForm {
    // The first counts digits before the dot, the other two those after it. Fewest above most, as
    // in the {10, 1, 0} of Int, rules out a dot altogether.
    std::size_t mostDigits, fewestPlaces, mostPlaces;
};

bool IsNumber(std::string_view text, NumberForm form) {
    if (!Take(text, "-")) Take(text, "+");
    const std::size_t digits = TakeDigits(text);
    // A digit must come before the dot, so ".5" fails, as does a second sign. In the form for
    // amounts "12" and "12.50" pass, but "12.5" has too few places.
    if (digits == 0 || digits > form.mostDigits) return false;
    if (!Take(text, ".")) return text.empty();
    const std::size_t places = TakeDigits(text);
    return text.empty() && places >= form.fewestPlaces && places <= form.mostPlaces;
}

bool IsDuration(std::string_view text) {
    Take(text, "-");
    if (!Take(text, "PT") || text.empty()) return false;
    // Each unit may be left out, but the order is fixed. "PT1H30M" loses 1H, then 30M, and passes;
    // in "PT30M1H" the hours come too late and "1H" is left over.
    for (const std::string_view unit : {"H", "M", "S"}) {
        std::string_view rest = text;
        if (TakeDigits(rest) > 0 && Take(rest, unit)) text = rest;
    }
    return text.empty();
}

/// Takes one character from the front; 0, which XML forbids too, for a byte that does not start a UTF-8 character.
std::uint32_t TakeCharacter(std::string_view& text) {
    constexpr std::uint32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    const auto lead = static_cast<unsigned char>(text.front());
    const auto length = static_cast<std::size_t>(std::countl_one(lead));
    text.remove_prefix(1);
    if (length == 0) return lead;
    // Only the first byte has been taken so far, so after a broken sequence the caller goes on
    // with the very next byte, and a letter there is not lost.
    if (length == 1 || length > 4 || text.size() < length - 1) return 0;

    std::uint32_t code = lead & (0x7FU >> length);
    for (const char byte : text.substr(0, length - 1)) {
        if ((byte & 0xC0) != 0x80) return 0;
        code = code << 6 | static_cast<std::uint32_t>(byte & 0x3F);
    }
    text.remove_prefix(length - 1);
    // Refuses a character written in more bytes than it needs: C1 81 decodes to 0x41, below the
    // 0x80 where two bytes begin. E2 82 AC gives 0x20AC and passes.
    return code < kSmallestOfLength[length] ? 0 : code;
}

bool IsAllowed(std::uint32_t code) {
    if (code < ' ') return code == '\t' || code == '\n' || code == '\r';
    // The gaps are the surrogates, D800 to DFFF, and the two codes FFFE and FFFF.
    return code < 0xD800 || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

}  // namespace

std::string WireText(Type type, const Value& value) {
    if (value.IsNull() || std::holds_alternative<std::string>(value.AsVariant())) return value.Text();
    switch (type) {
        case Type::Bool: return value.Bool() ? "true" : "false";
        case Type::Int: return std::to_string(value.Int());
        case Type::Amount: return Fixed(value, kAmountPlaces);
        case Type::Price:
        case Type::Quantity:
        case Type::Percent: return DropTrailingZeros(Fixed(value, kPricePlaces));
        case Type::Date: return value.Date().ToIsoDate();
        case Type::Time: return value.Date().ToIso();
        default: return value.Text();
    }
}

// Judges the form only: maxLength is not looked at, so a text that is too long passes here.
bool HasFormOf(const Rule& rule, std::string_view text) {
    constexpr std::size_t kIdLength = 36;
    constexpr std::size_t kDateLength = 10;
    switch (rule.type) {
        case Type::Aggregate:
        case Type::Text: return true;
        case Type::Enum: return std::ranges::find(rule.words, text) != rule.words.end();
        case Type::Id: return !text.empty() && text.front() != ' ' && text.size() <= kIdLength;
        case Type::Bool: return text == "true" || text == "false" || text == "1" || text == "0";
        case Type::Int: return IsNumber(text, {10, 1, 0});
        // Empty text passes for amounts, prices, quantities and percentages, but not for Int,
        // whose form needs a digit.
        case Type::Amount: return text.empty() || IsNumber(text, {13, kAmountPlaces, kAmountPlaces});
        case Type::Price:
        case Type::Quantity:
        case Type::Percent: return text.empty() || IsNumber(text, {10, 1, kPricePlaces});
        case Type::Date: return text.size() == kDateLength && DateTime::ParseIso(text);
        case Type::Time: return text.find_first_of(" .") == std::string_view::npos && DateTime::ParseIso(text);
        case Type::Duration: return IsDuration(text);
        case Type::Guid: return text.starts_with('{') && Guid::Parse(text);
    }
    return false;
}

std::string BlankForbidden(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        const std::string_view from = text;
        const bool isAllowed = IsAllowed(TakeCharacter(text));
        // The difference in size is what TakeCharacter took, so a character of three bytes is
        // copied whole or becomes a single blank. The result is thus never longer than the text,
        // and the reserve is enough.
        result += isAllowed ? from.substr(0, from.size() - text.size()) : " ";
    }
    return result;
}

// Adds to what xml already holds, and in ASCII only: the bytes C3 A9 go as a numeric reference to
// 233. Apostrophes are left as they are, so an attribute value has to stand in double quotes.
void AppendEscaped(std::string& xml, std::string_view text) {
    while (!text.empty()) {
        switch (const std::uint32_t code = TakeCharacter(text)) {
            case '&': xml += "&amp;"; break;
            case '<': xml += "&lt;"; break;
            case '>': xml += "&gt;"; break;
            case '"': xml += "&quot;"; break;
            default:
                // Line ends too go as references, since a reader would otherwise turn CR LF into LF.
                if (code >= ' ' && code < 0x7F) {
                    xml += static_cast<char>(code);
                } else {
                    xml += IsAllowed(code) ? "&#" + std::to_string(code) + ';' : " ";
                }
        }
    }
}

std::string_view TakeStep(std::string_view& path) {
    const std::string_view step = path.substr(0, path.find('/'));
    // Drops the slash along with the step, while the min covers the last step, which has none:
    // "ParentRef/ListID" leaves "ListID", and that leaves an empty path, at which a loop over the
    // steps can stop.
    path.remove_prefix(std::min(step.size() + 1, path.size()));
    return step;
}

}  // namespace plqb::qbxml
