/*
 * Keeps the text as a list of lines and edits single lines in it. Get and Set both rely on Find,
 * which returns the line of a key or the place where it would be inserted.
 */
#include "sandbox/machine/ini_file.h"

#include "platform/text.h"

namespace plqb::sandbox {
namespace {

std::string Stripped(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

bool SameName(std::string_view a, std::string_view b) {
    return EqualsNoCase(Stripped(a), Stripped(b));
}

}  // namespace

IniFile::IniFile(std::string_view text) : m_lines(Split(ReplaceEach(text, "\r", ""), "\n")) {
    // A text that ends in a line break splits into one empty piece too many. Text() writes that
    // last break again, so keeping the piece would add a blank line with each rewrite.
    if (!m_lines.empty() && m_lines.back().empty()) m_lines.pop_back();
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
    const Place place = Find(section, key);
    if (!place.hasKey) return std::nullopt;
    const std::string& line = m_lines[place.line];
    const std::string value = Stripped(line.substr(line.find('=') + 1));
    // The length check keeps a lone quote from counting as a pair.
    const bool quoted = value.size() >= 2 && value.front() == value.back() && (value[0] == '"' || value[0] == '\'');
    return quoted ? value.substr(1, value.size() - 2) : value;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    Place place = Find(section, key);
    if (!place.hasSection) {
        m_lines.push_back('[' + Stripped(section) + ']');
        // The new key goes right below the header just added.
        place.line = m_lines.size();
    }
    if (!place.hasKey) m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(place.line), Stripped(key) + '=');
    std::string& line = m_lines[place.line];
    // Only what follows the first '=' is replaced, so an existing key keeps its spelling.
    line.replace(line.find('=') + 1, std::string::npos, value);
}

std::string IniFile::Text() const {
    return Join(m_lines, "\r\n") + "\r\n";
}

IniFile::Place IniFile::Find(std::string_view section, std::string_view key) const {
    Place place{m_lines.size()};
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const std::string line = Stripped(m_lines[i]);
        if (line.starts_with('[')) {
            // The next header ends the section; a later one of the same name is not searched.
            if (place.hasSection) break;
            if (SameName(line.substr(1, line.find(']') - 1), section)) place = {i + 1, true};
        } else if (place.hasSection && !line.starts_with(';') && line.find('=') != std::string::npos) {
            if (SameName(line.substr(0, line.find('=')), key)) return {i, true, true};
            // A new key lands after the section's last key, ahead of any blank lines or comments
            // that trail it.
            place.line = i + 1;
        }
    }
    return place;
}

}  // namespace plqb::sandbox
