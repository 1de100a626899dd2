#pragma once

// Values as they stand in a qbXML document.

#include <string>
#include <string_view>

#include "platform/qbxml/schema.h"
#include "platform/value.h"

namespace plqb::qbxml {

/// A text as it is, Null as the empty text, and anything else in the form of that type.
std::string WireText(Type type, const Value& value);

/// Whether the text has the form of the rule's type. Its length is another matter.
bool HasFormOf(const Rule& rule, std::string_view text);

/// With a blank for each character that XML forbids, and for each byte that is not UTF-8.
std::string BlankForbidden(std::string_view text);

/// Appends the text, escaped for an element or a double-quoted attribute. What is appended is plain ASCII.
void AppendEscaped(std::string& xml, std::string_view text);

/// Takes the first name from a path such as "ParentRef/ListID".
std::string_view TakeStep(std::string_view& path);

}  // namespace plqb::qbxml
