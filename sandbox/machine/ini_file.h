#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plqb::sandbox {

/// The text of an INI file, by Windows' rules: names compare without case, the first of a name counts, and a value is
/// read without the blanks or the pair of quotes around it. A change leaves all other lines as they are.
class IniFile {
public:
    explicit IniFile(std::string_view text);

    [[nodiscard]] std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    void Set(std::string_view section, std::string_view key, std::string_view value);

    [[nodiscard]] std::string Text() const;

private:
    /// The line of a key or, when it is missing, where it would go.
    struct Place {
        std::size_t line;
        bool hasSection = false;
        bool hasKey = false;
    };
    [[nodiscard]] Place Find(std::string_view section, std::string_view key) const;

    std::vector<std::string> m_lines;
};

}  // namespace plqb::sandbox
