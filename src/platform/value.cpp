/*
 * Converts a held value to the type that the caller wants. A number, amount or date that already
 * has that type is returned as it is; the rest is spelled out as text and parsed again, and a
 * failed parse ends in an error from Required. Bool knows two words and leaves everything else to
 * Double.
 */
#include "platform/value.h"

#include "platform/decimal.h"
#include "platform/error.h"
#include "platform/text.h"

namespace plqb {
namespace {

// Null is tested before the parse result, so it gets its own error whatever the parser made of its
// empty text.
template <typename T>
T Required(const Value& source, const std::optional<T>& converted) {
    if (source.IsNull()) throw Error(errors::kInvalidUseOfNull, "Invalid use of Null");
    if (!converted) throw Error(errors::kTypeMismatch, "Type mismatch");
    return *converted;
}

/// Every numeric conversion goes through the decimal digits, so that they all round alike.
std::string NumberText(const Value& value) {
    // Text() would spell a Boolean as a word, which is no number.
    if (const bool* flag = std::get_if<bool>(&value.AsVariant())) return *flag ? "-1" : "0";
    return value.Text();
}

}  // namespace

std::string Value::Text() const {
    return std::visit(Overloaded{
                          [](Null) { return std::string(); },
                          [](bool flag) { return std::string(flag ? "True" : "False"); },
                          [](std::int64_t number) { return std::to_string(number); },
                          [](double number) { return FormatNumber(number); },
                          [](Currency amount) { return amount.ToText(); },
                          [](DateTime time) { return time == time.Date() ? time.ToIsoDate() : time.ToIso(' '); },
                          [](const std::string& text) { return text; },
                      },
                      m_value);
}

bool Value::Bool() const {
    const std::string text = Trim(Text());
    if (EqualsNoCase(text, "True")) return true;
    if (EqualsNoCase(text, "False")) return false;
    // "0.5" and "-1" are true and "0" is false. Null also gets here, and Double raises the error
    // for it.
    return Double() != 0;
}

std::int64_t Value::Int() const {
    if (const auto* number = std::get_if<std::int64_t>(&m_value)) return *number;
    // No decimals are kept and halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    return Required(*this, ParseScaled(NumberText(*this), 0, Halves::ToEven));
}

double Value::Double() const {
    if (const auto* number = std::get_if<double>(&m_value)) return *number;
    return Required(*this, ParseNumber(NumberText(*this)));
}

Currency Value::Money() const {
    if (const auto* amount = std::get_if<Currency>(&m_value)) return *amount;
    return Required(*this, Currency::Parse(NumberText(*this)));
}

DateTime Value::Date() const {
    if (const auto* time = std::get_if<DateTime>(&m_value)) return *time;
    return Required(*this, DateTime::ParseIso(Trim(Text())));
}

}  // namespace plqb
