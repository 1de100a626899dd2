#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plqb {

/// The key of a host row.
struct Guid {
    std::array<std::uint8_t, 16> bytes{};  ///< in the order in which they are written

    /// Reads the usual form, with or without braces, in either case; blanks around it are allowed.
    static std::optional<Guid> Parse(std::string_view text);

    /// Braced and in capitals, as ADO reads a key back.
    [[nodiscard]] std::string ToText() const;

    friend bool operator==(const Guid&, const Guid&) = default;
};

}  // namespace plqb
