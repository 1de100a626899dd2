#pragma once

// SQL Server's column types, and the errors with which it refuses a statement.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/value.h"

namespace plqb::sandbox {

/// The numbers under which ADO passes on what the server or its own cursor refuses.
namespace sql_errors {

inline constexpr std::int32_t kNotUpdatable = 3251;
inline constexpr std::int32_t kWrongType = Hresult(0x80040E07);
inline constexpr std::int32_t kBadStatement = Hresult(0x80040E14);
inline constexpr std::int32_t kFieldRefused = Hresult(0x80040E21);
inline constexpr std::int32_t kConstraint = Hresult(0x80040E2F);
inline constexpr std::int32_t kTimeout = Hresult(0x80040E31);
inline constexpr std::int32_t kNoSuchTable = Hresult(0x80040E37);
inline constexpr std::int32_t kRowChanged = Hresult(0x80040E38);
inline constexpr std::int32_t kTooLong = Hresult(0x80040E57);

}  // namespace sql_errors

/// In rising precedence: where two kinds meet, the earlier is converted to the later. `Condition` is what WHERE takes;
/// it is no value, and converts to nothing.
enum class Kind { Null, Text, Guid, Bit, SmallInt, Int, Money, Float, Date, Condition };

struct Type {
    static constexpr int kUnlimited = 1'073'741'823;

    Kind kind = Kind::Null;
    int width = kUnlimited;  ///< the characters that a text holds
    bool padded = false;     ///< char(n) rather than varchar(n)
};

struct Column {
    std::string name;
    Type type;
    bool isIdentity = false;
};

using Row = std::vector<Value>;

/// Where a connection stands with its transaction.
enum class TransactionStep { Begin, Commit, Rollback };

const char* NameOf(Kind kind);
Kind KindOf(const Value& value);
bool IsWhole(Kind kind);
bool IsNumber(Kind kind);

/// The value as a column of that kind reads it back. Raises `kWrongType` when it is no such value.
Value ConvertTo(Kind kind, const Value& value);

/// Whether the value, already converted, is short enough.
bool Fits(const Value& value, int width);

/// The same for a conversion inside a statement, where True is 1, a key loses its braces and a fraction is dropped.
Value ConvertOnServer(Kind from, Kind to, const Value& value);

}  // namespace plqb::sandbox
