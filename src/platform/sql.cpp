/*
 * Builds statement pieces at run time from bound values, or from a date or GUID that was parsed
 * and written out anew, so a caller's string never enters the text verbatim.
 */
#include "platform/sql.h"

#include "platform/error.h"
#include "platform/guid.h"

namespace plqb {

Sql Sql::List(std::span<const std::string> values) {
    if (values.empty()) return Sql{"NULL"};
    Sql list;
    for (const std::string& value : values) list += list.IsEmpty() ? Sql{"?", value} : Sql{",?", value};
    return list;
}

Sql Sql::JetDate(DateTime date) {
    Sql literal;
    literal.m_text = '#' + date.ToIsoDate() + '#';
    return literal;
}

Sql Sql::JetGuid(std::string_view text) {
    const std::optional<Guid> guid = Guid::Parse(text);
    if (!guid) throw Error(errors::kTypeMismatch, "Type mismatch");
    Sql literal;
    literal.m_text = "{guid " + guid->ToText() + '}';
    return literal;
}

// Marks and values are appended in the same order, so the n-th mark still belongs to the n-th
// value.
Sql& Sql::operator+=(const Sql& piece) {
    m_text += piece.m_text;
    m_values.insert(m_values.end(), piece.m_values.begin(), piece.m_values.end());
    return *this;
}

}  // namespace plqb
