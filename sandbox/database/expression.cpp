/*
 * Builds pieces of SQLite SQL, each paired with the type that the server would give it. Operands
 * pass through Coerce, directly or by way of Unify, before their texts are joined, so both sides
 * already have the same kind. Where a value must change at run time, the SQL gets a call of
 * convert, store or divide, which engine.cpp registers. Nothing is executed here: clashes of types
 * raise while the SQL is built, bad values only when it runs. The order of the Kind enumerators
 * serves as the order of precedence, so moving one changes the results.
 */
#include "sandbox/database/expression.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <map>

#include "platform/text.h"

namespace plqb::sandbox {
namespace {

// The number is written into the SQL and cast back to a Kind in engine.cpp, so both must be built
// with the same enumeration.
int Code(Kind kind) {
    return static_cast<int>(kind);
}

[[noreturn]] void RaiseInvalidOperand(Kind kind, std::string_view operation) {
    throw Error(sql_errors::kBadStatement,
                fmt::format("Operand data type {} is invalid for {}.", NameOf(kind), operation));
}

void CheckConvertible(Kind from, Kind to) {
    // Kinds ranked up to Text, an untyped NULL among them, may become anything; whether a given
    // text really is a date shows only at run time. A Condition is refused on either side, even
    // against another Condition, so a comparison cannot serve as a value.
    const bool allowed = from == to || from <= Kind::Text || to == Kind::Text || (IsNumber(from) && IsNumber(to));
    if (allowed && from != Kind::Condition && to != Kind::Condition) return;
    throw Error(sql_errors::kWrongType,
                fmt::format("Operand type clash: {} is incompatible with {}.", NameOf(from), NameOf(to)));
}

/// The result of a calculation. Money is rounded after every step, so no error of a double ever adds up.
Expression Calculated(std::string sql, Kind kind) {
    // The kind is given as Float on purpose. Given as Money, Coerce would find nothing to do and
    // return the SQL without the rounding call.
    if (kind == Kind::Money) return Coerce({std::move(sql), {Kind::Float}}, kind);
    return Computed(std::move(sql), {kind});
}

Expression Aggregate(const std::string& name, const Expression& value, bool distinct) {
    const std::string sql = fmt::format("{}({}{})", name, distinct ? "DISTINCT " : "", value.sql);
    const Kind kind = value.type.kind;
    // COUNT comes before the test of kinds because it takes every kind.
    if (name == "COUNT") return Computed(sql, {Kind::Int});
    if (kind == Kind::Bit || kind == Kind::Guid || (name == "SUM" && !IsNumber(kind))) RaiseInvalidOperand(kind, name);
    // MAX and MIN return one of the values unchanged and so keep its full type, width included.
    // SUM computes a new number, which has to be rounded if it is money.
    return name == "SUM" ? Calculated(sql, kind) : Computed(sql, value.type);
}

/// A function with a fixed signature. `Kind::Null` stands for the kind of the first argument.
struct Function {
    Kind result;
    std::vector<Kind> parameters;
    std::string_view pattern;
};

const std::map<std::string_view, Function>& Functions() {
    using enum Kind;
    // RIGHT uses its count twice and so needs numbered places: RIGHT('abcdef', 2) becomes
    // substr('abcdef', -(2), 2), which is 'ef'. The doubled braces of NEWID come out of fmt as
    // single ones, and hex() gives capitals, which together make the stored form of a key. LEN
    // trims first, so 'ab ' counts 2.
    static const std::map<std::string_view, Function> kFunctions{
        {"ISNULL", {Null, {Null, Null}, "ifnull({}, {})"}},
        {"NULLIF", {Null, {Null, Null}, "nullif({}, {})"}},
        {"ABS", {Null, {Null}, "abs({})"}},
        {"ROUND", {Null, {Null, Int}, "round({}, {})"}},
        {"LEN", {Int, {Text}, "length(rtrim({}))"}},
        {"LTRIM", {Text, {Text}, "ltrim({})"}},
        {"RTRIM", {Text, {Text}, "rtrim({})"}},
        {"UPPER", {Text, {Text}, "upper({})"}},
        {"LOWER", {Text, {Text}, "lower({})"}},
        {"LEFT", {Text, {Text, Int}, "substr({}, 1, {})"}},
        {"RIGHT", {Text, {Text, Int}, "substr({0}, -({1}), {1})"}},
        {"SUBSTRING", {Text, {Text, Int, Int}, "substr({}, {}, {})"}},
        {"GETDATE", {Date, {}, "datetime('now', 'localtime')"}},
        {"NEWID",
         {Guid,
          {},
          "printf('{{%s-%s-%s-%s-%s}}', hex(randomblob(4)), hex(randomblob(2)), hex(randomblob(2)), "
          "hex(randomblob(2)), hex(randomblob(6)))"}},
    };
    return kFunctions;
}

Expression Apply(const Function& function, const std::vector<Expression>& arguments) {
    // The kind is taken from the first argument that is not a bare NULL: in ISNULL(NULL, 5) both
    // arguments and the result take the kind of the 5. If all are NULL, the default type is used.
    const auto typed = std::ranges::find_if(arguments, [](const auto& value) { return value.type.kind != Kind::Null; });
    const Type first = typed == arguments.end() ? Type{} : typed->type;
    std::array<std::string, 3> sql;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Unchecked indexing relies on Call having compared the number of arguments with the
        // signature.
        const Kind wanted = function.parameters[i];
        sql.at(i) = Coerce(arguments[i], wanted == Kind::Null ? first.kind : wanted).sql;
    }
    // Places without an argument hold empty strings, and fmt ignores arguments that the pattern
    // does not mention.
    return Computed(fmt::format(fmt::runtime(function.pattern), sql[0], sql[1], sql[2]),
                    function.result == Kind::Null ? first : Type{function.result});
}

}  // namespace

std::string QuoteName(std::string_view name) {
    // Doubling a quote inside keeps it part of the name: a"b becomes "a""b".
    return '"' + ReplaceEach(name, "\"", "\"\"") + '"';
}

std::string QuoteText(std::string_view text) {
    return '\'' + ReplaceEach(text, "'", "''") + '\'';
}

std::string CommaList(std::span<const Expression> expressions) {
    std::string list;
    for (const Expression& expression : expressions) list += (list.empty() ? "" : ", ") + expression.sql;
    return list;
}

Expression Computed(std::string sql, Type type) {
    // Without this, SQLite would compare a computed text byte by byte, so case and trailing blanks
    // would matter.
    if (type.kind == Kind::Text) sql += " COLLATE NOCASE";
    return {std::move(sql), type};
}

Expression Condition(std::string sql) {
    return {std::move(sql), {Kind::Condition}};
}

Expression Coerce(Expression value, Kind kind) {
    const Kind from = value.type.kind;
    CheckConvertible(from, kind);
    // Returned as it is, the value keeps its width and its `column`; every conversion below loses
    // both.
    if (from == kind) return value;

    // A number of a lower rank already compares correctly with one of a higher rank, so it stays
    // bare. That matters for speed too: SQLite cannot use an ordinary index on a column wrapped in
    // a function call.
    const bool widens = IsNumber(from) && kind > from;
    // A literal 0 or 1 is already the stored form of a bit, so a test such as flag = 1 needs no
    // call.
    const bool isBit = kind == Kind::Bit && (value.sql == "0" || value.sql == "1");
    if (from == Kind::Null || widens || isBit) return {std::move(value.sql), {kind}};
    return Computed(fmt::format("convert({}, {}, {})", value.sql, Code(from), Code(kind)), {kind});
}

Type Unify(std::span<Expression> values) {
    // Two passes are needed, since the common kind is known only after all values were seen. Width
    // counts among texts alone: widths of 10 and 30 give 30.
    Type common{.width = 0};
    for (const Expression& value : values) {
        common.kind = std::max(common.kind, value.type.kind);
        if (value.type.kind == Kind::Text) common.width = std::max(common.width, value.type.width);
    }
    for (Expression& value : values) value = Coerce(std::move(value), common.kind);
    return common;
}

Expression Cast(Expression value, Type type) {
    const std::string sql = Coerce(std::move(value), type.kind).sql;
    if (type.kind != Kind::Text) return {sql, type};
    // The inner format writes `padding` blanks between the quotes, and substr then cuts to the
    // width. For a padded width of 5, 'ab' gets five blanks appended and is cut to 'ab   ';
    // without padding the text is only cut.
    const int padding = type.padded ? type.width : 0;
    return Computed(fmt::format("substr({} || '{:{}}', 1, {})", sql, "", padding, type.width), type);
}

Expression Store(const Expression& value, const Column& column) {
    if (column.isIdentity) throw Error(sql_errors::kBadStatement, "Cannot set identity column '" + column.name + "'.");
    CheckConvertible(value.type.kind, column.type.kind);
    // Unlike Coerce, this writes the call even when the kinds agree, because the width can be
    // tested only once the value is known.
    return {fmt::format("store({}, {}, {}, {}, {})", value.sql, Code(value.type.kind), Code(column.type.kind),
                        column.type.width, QuoteText(column.name)),
            column.type};
}

Expression Arithmetic(Expression left, std::string_view operation, Expression right) {
    std::array operands{std::move(left), std::move(right)};
    const Kind kind = Unify(operands).kind;
    const auto& [a, b] = operands;
    // With texts, + joins them; NULL + NULL also lands here.
    if (kind <= Kind::Text && operation == "+") return Computed(a.sql + " || " + b.sql, {kind});
    if (kind != Kind::Null && (!IsNumber(kind) || kind == Kind::Bit)) RaiseInvalidOperand(kind, operation);
    if (operation != "/") return Calculated(fmt::format("{} {} {}", a.sql, operation, b.sql), kind);

    // SQLite's own division gives NULL for a zero divisor, where divide raises the server's error.
    const std::string quotient = fmt::format("divide({}, {})", a.sql, b.sql);
    // The quotient is a double, and the cast cuts it toward zero: 7 / 2 gives 3.5 and then 3, and
    // -7 / 2 gives -3.
    return Calculated(IsWhole(kind) ? "CAST(" + quotient + " AS INTEGER)" : quotient, kind);
}

Expression Call(std::string_view function, std::vector<Expression> arguments, bool distinct) {
    const std::string name = ToUpper(function);
    if (arguments.size() == 1 && (name == "COUNT" || name == "MAX" || name == "MIN" || name == "SUM")) {
        return Aggregate(name, arguments.front(), distinct);
    }
    if (name == "COALESCE") {
        // Unify converts the arguments in place, so it has to run before CommaList reads them.
        const Type type = Unify(arguments);
        return Computed("coalesce(" + CommaList(arguments) + ')', type);
    }
    const auto known = Functions().find(name);
    if (known == Functions().end() || known->second.parameters.size() != arguments.size()) {
        throw Error(sql_errors::kBadStatement,
                    fmt::format("'{}' with {} argument(s) is not a recognized function.", function, arguments.size()));
    }
    return Apply(known->second, arguments);
}

}  // namespace plqb::sandbox
