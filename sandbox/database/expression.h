#pragma once

// SQL Server's rules for types, applied to pieces of SQLite's SQL. Since every operand is brought to the type that the
// server would use, stored values have one form each and plain comparisons and indexes serve.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/database/types.h"

namespace plqb::sandbox {

struct Expression {
    std::string sql;  ///< in SQLite's dialect
    Type type;
    std::string column;  ///< its name, when the expression is nothing but a column
};

std::string QuoteName(std::string_view name);
std::string QuoteText(std::string_view text);
std::string CommaList(std::span<const Expression> expressions);

/// An expression that is no column. A text is given the collation that the columns have.
Expression Computed(std::string sql, Type type);
Expression Condition(std::string sql);

/// Converts as the server does unasked; raises where it would refuse.
Expression Coerce(Expression value, Kind kind);

/// Brings all to the type of the highest precedence among them, and returns that.
Type Unify(std::span<Expression> values);

/// CAST and CONVERT.
Expression Cast(Expression value, Type type);

/// Converts and checks what is assigned to the column.
Expression Store(const Expression& value, const Column& column);

/// One of + - * /.
Expression Arithmetic(Expression left, std::string_view operation, Expression right);

/// A call of one of the server's functions.
Expression Call(std::string_view function, std::vector<Expression> arguments, bool distinct);

}  // namespace plqb::sandbox
