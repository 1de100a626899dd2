#include "platform/guid.h"

#include <charconv>

#include "platform/text.h"

namespace plqb {
namespace {

bool DashBefore(std::size_t byte) {
    return byte == 4 || byte == 6 || byte == 8 || byte == 10;
}

}  // namespace

std::optional<Guid> Guid::Parse(std::string_view text) {
    const std::string trimmed = Trim(text);
    std::string_view bare = trimmed;
    if (bare.starts_with('{') && bare.ends_with('}')) bare = bare.substr(1, bare.size() - 2);
    if (bare.size() != 36) return std::nullopt;

    Guid guid;
    const char* next = bare.data();
    for (std::size_t i = 0; i < guid.bytes.size(); ++i, next += 2) {
        if (DashBefore(i) && *next++ != '-') return std::nullopt;
        if (std::from_chars(next, next + 2, guid.bytes[i], 16).ptr != next + 2) return std::nullopt;
    }
    return guid;
}

std::string Guid::ToText() const {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string text = "{";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (DashBefore(i)) text += '-';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text + '}';
}

}  // namespace plqb
