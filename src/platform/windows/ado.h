/*
 * Names the plain integers that ADO's properties and methods take and return when they are called
 * by name. The values are ADO's own, so they cannot be renumbered.
 */
#pragma once

// The numbers of ADO's enumerations that are used here.

namespace plqb::windows::ado {

inline constexpr int kModeReadWrite = 3;
inline constexpr int kUseClient = 3;
inline constexpr int kOpenStatic = 3;
inline constexpr int kLockReadOnly = 1;
inline constexpr int kLockOptimistic = 3;
inline constexpr int kOptionUnspecified = -1;
inline constexpr int kCmdText = 1;
// A bit that is combined with the command type in one options argument: 0x80 | 1 is 0x81.
inline constexpr int kExecuteNoRecords = 0x80;
inline constexpr int kParamInput = 1;
inline constexpr int kEditInProgress = 1;
inline constexpr int kEditAdd = 2;

// A field may report a number that is not listed, so a switch over this type needs a way out.
enum class Type {
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    Boolean = 11,
    Decimal = 14,
    TinyInt = 16,
    UnsignedTinyInt = 17,
    BigInt = 20,
    Guid = 72,
    Char = 129,
    WChar = 130,
    Numeric = 131,
    DBDate = 133,
    DBTimeStamp = 135,
    VarChar = 200,
    LongVarChar = 201,
    VarWChar = 202,
    LongVarWChar = 203,
};

}  // namespace plqb::windows::ado
