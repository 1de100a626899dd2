#include "sandbox/database/types.h"

#include <fmt/core.h>

#include <array>
#include <cmath>
#include <utility>

#include "platform/guid.h"
#include "platform/text.h"

namespace plqb::sandbox {
namespace {

constexpr DateTime kEarliestDate(1753, 1, 1);

/// Null when the value lies outside the kind's range.
Value Converted(Kind kind, const Value& value) {
    switch (kind) {
        case Kind::Guid: {
            const std::optional<Guid> guid = Guid::Parse(value.Text());
            return guid ? Value(guid->ToText()) : Value();
        }
        case Kind::Bit: return value.Bool();
        case Kind::SmallInt: return std::in_range<std::int16_t>(value.Int()) ? Value(value.Int()) : Value();
        case Kind::Int: return std::in_range<std::int32_t>(value.Int()) ? Value(value.Int()) : Value();
        case Kind::Money: return value.Money();
        case Kind::Float: return std::isfinite(value.Double()) ? Value(value.Double()) : Value();
        case Kind::Date: return value.Date() >= kEarliestDate ? Value(value.Date()) : Value();
        default: return value.Text();
    }
}

}  // namespace

const char* NameOf(Kind kind) {
    constexpr std::array kNames{"null",  "nvarchar", "uniqueidentifier", "bit",      "smallint", "int",
                                "money", "float",    "datetime",         "condition"};
    return kNames.at(static_cast<std::size_t>(kind));
}

Kind KindOf(const Value& value) {
    return std::visit(Overloaded{
                          [](Null) { return Kind::Null; },
                          [](bool) { return Kind::Bit; },
                          [](std::int64_t) { return Kind::Int; },
                          [](double) { return Kind::Float; },
                          [](Currency) { return Kind::Money; },
                          [](DateTime) { return Kind::Date; },
                          [](const std::string&) { return Kind::Text; },
                      },
                      value.AsVariant());
}

bool IsWhole(Kind kind) {
    return kind >= Kind::Bit && kind <= Kind::Int;
}

bool IsNumber(Kind kind) {
    return kind >= Kind::Bit && kind <= Kind::Float;
}

Value ConvertTo(Kind kind, const Value& value) {
    if (value.IsNull()) return value;
    Value converted = OrOnError(Value(), [&] { return Converted(kind, value); });
    if (!converted.IsNull()) return converted;
    throw Error(sql_errors::kWrongType,
                fmt::format("Conversion failed when converting the value '{}' to {}.", value.Text(), NameOf(kind)));
}

bool Fits(const Value& value, int width) {
    const auto* text = std::get_if<std::string>(&value.AsVariant());
    return text == nullptr || std::cmp_less_equal(text->size(), width) ||
           std::cmp_less_equal(CharacterCount(*text), width);
}

Value ConvertOnServer(Kind from, Kind to, const Value& value) {
    if (value.IsNull()) return value;
    if (from == Kind::Bit) return ConvertTo(to, value.Bool() ? 1 : 0);
    if (from == Kind::Guid && to == Kind::Text) return ReplaceEach(value.Text(), "{}", "");
    if (from == Kind::Float && IsWhole(to) && to != Kind::Bit) return ConvertTo(to, std::trunc(value.Double()));
    return ConvertTo(to, value);
}

}  // namespace plqb::sandbox
