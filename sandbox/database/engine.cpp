/*
 * Wraps one SQLite handle and carries values across its border in both directions. Load turns
 * SQLite's values into ours, for result columns and function arguments alike, and Put does the
 * reverse for parameters and function results. An Error raised in a registered function is parked
 * in `m_raised` while SQLite abandons the statement, and Check throws it again on the way out. A
 * call that can fail on account of such a function must therefore have its status passed to Check.
 */
#include "sandbox/database/engine.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/scope_exit.h"

namespace plqb::sandbox {
namespace {

// The text is fetched before its length, since fetching may convert the value and change the byte
// count. NULL must be ruled out first, as SQLite answers it with a null pointer.
std::string TextOf(sqlite3_value* stored) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(stored));
    return {text, static_cast<std::size_t>(sqlite3_value_bytes(stored))};
}

// The declared kind decides how the value is read, not the storage class that SQLite happened to
// use.
Value Load(sqlite3_value* stored, Kind kind) {
    if (sqlite3_value_type(stored) == SQLITE_NULL) return {};
    switch (kind) {
        case Kind::Bit: return sqlite3_value_int64(stored) != 0;
        case Kind::SmallInt:
        case Kind::Int: return sqlite3_value_int64(stored);
        // Rounding to the nearest scaled unit removes the error of the double: with four decimals,
        // 0.30000000000000004 becomes 3000 units, which is 0.3000.
        case Kind::Money: return Currency::FromScaled(std::llround(sqlite3_value_double(stored) * Currency::kScale));
        case Kind::Float: return sqlite3_value_double(stored);
        case Kind::Date: return Value(TextOf(stored)).Date();
        default: return TextOf(stored);
    }
}

/// Hands the stored form of the value to the one of SQLite's setters that takes it.
template <typename Nothing, typename Whole, typename Real, typename Text, typename... Target>
void Put(const Value& value, Nothing null, Whole whole, Real real, Text text, Target... target) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once. The text of a date is a temporary that
    // is gone when this returns.
    const auto putText = [&](const std::string& bytes) {
        text(target..., bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    };
    // `target` is whatever the setter takes before the value: the context for a function's result,
    // or the statement and parameter number for a binding.
    std::visit(Overloaded{
                   [&](Null) { null(target...); },
                   [&](bool flag) { whole(target..., flag ? 1 : 0); },
                   [&](std::int64_t number) { whole(target..., number); },
                   [&](double number) { real(target..., number); },
                   [&](Currency amount) { real(target..., amount.ToDouble()); },
                   [&](DateTime time) { putText(time.ToIso(' ')); },
                   [&](const std::string& bytes) { putText(bytes); },
               },
               value.AsVariant());
}

/// convert(value, from, to)
Value Convert(sqlite3_value** arguments) {
    // The kinds arrive as the numbers that Coerce and Store in expression.cpp wrote into the SQL.
    const auto from = static_cast<Kind>(sqlite3_value_int(arguments[1]));
    const auto to = static_cast<Kind>(sqlite3_value_int(arguments[2]));
    return ConvertOnServer(from, to, Load(arguments[0], from));
}

/// store(value, from, to, width, column)
Value Store(sqlite3_value** arguments) {
    Value value = Convert(arguments);
    // The width is tested after the conversion, because the converted form is the one that gets
    // stored.
    if (Fits(value, sqlite3_value_int(arguments[3]))) return value;
    throw Error(sql_errors::kTooLong,
                "String or binary data would be truncated in column '" + TextOf(arguments[4]) + "'.");
}

/// divide(dividend, divisor)
Value Quotient(sqlite3_value** arguments) {
    const Value dividend = Load(arguments[0], Kind::Float);
    const Value divisor = Load(arguments[1], Kind::Float);
    // NULL is tested before zero, so NULL / 0 gives NULL rather than an error.
    if (dividend.IsNull() || divisor.IsNull()) return {};
    if (divisor.Double() == 0) throw Error(sql_errors::kBadStatement, "Divide by zero error encountered.");
    return dividend.Double() / divisor.Double();
}

// Each function gets its own instance with the plain C signature that SQLite calls. The number of
// arguments is not checked here because SQLite enforces the count given at registration.
template <Value (*Function)(sqlite3_value**)>
void Invoke(sqlite3_context* context, int, sqlite3_value** arguments) {
    try {
        Put(Function(arguments), sqlite3_result_null, sqlite3_result_int64, sqlite3_result_double, sqlite3_result_text,
            context);
    } catch (const Error& error) {
        *static_cast<std::optional<Error>*>(sqlite3_user_data(context)) = error;
        // This makes the running statement fail. SQLite carries only the message; the error number
        // survives in `m_raised`.
        sqlite3_result_error(context, error.what(), -1);
    }
}

// Orders texts without regard to ASCII case or trailing blanks: 'ab  ' and 'AB' both shrink to two
// bytes and are equal, while 'ab' sorts before 'abc' by the difference in length. Indexes on text
// columns are sorted by this, so a changed order would no longer match the indexes in an existing
// file.
int CompareText(void*, int sizeA, const void* bytesA, int sizeB, const void* bytesB) {
    const auto* a = static_cast<const char*>(bytesA);
    const auto* b = static_cast<const char*>(bytesB);
    while (sizeA > 0 && a[sizeA - 1] == ' ') --sizeA;
    while (sizeB > 0 && b[sizeB - 1] == ' ') --sizeB;
    const int common = std::min(sizeA, sizeB);
    const int order = common == 0 ? 0 : sqlite3_strnicmp(a, b, common);
    return order != 0 ? order : sizeA - sizeB;
}

}  // namespace

// With close_v2 a handle that still has prepared statements lingers until the last of them is
// finalized, so either may be destroyed first.
void Engine::Release::operator()(sqlite3* database) const {
    sqlite3_close_v2(database);
}

void Engine::Release::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

Engine::Engine(const std::string& path) {
    // SQLITE_OPEN_NOMUTEX leaves out SQLite's own locking, so the handle must not be used by two
    // threads at once.
    sqlite3* database = nullptr;
    // In memory through SQLite's memdb file system rather than as ":memory:": that pager walks its whole page cache
    // at every commit, so that each commit of a long run costs more as the database grows, as no server's commit does.
    const int status =
        sqlite3_open_v2(path.empty() ? "file:host?vfs=memdb" : path.c_str(), &database,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
    // Ownership comes before the check: a failed open usually still yields a handle, which has to
    // be closed and which holds the message that Check reads.
    m_database.reset(database);
    Check(status);

    const auto define = [&](const char* name, int arguments, void (*function)(sqlite3_context*, int, sqlite3_value**)) {
        // SQLite keeps the address of `m_raised`, so an Engine must stay where it was built; the
        // deleted copy operations ensure that.
        Check(sqlite3_create_function(database, name, arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &m_raised,
                                      function, nullptr, nullptr));
    };
    define("convert", 3, Invoke<Convert>);
    define("store", 5, Invoke<Store>);
    define("divide", 2, Invoke<Quotient>);
    // Replaces the built-in collation, which differs only in that trailing blanks count.
    Check(sqlite3_create_collation(database, "NOCASE", SQLITE_UTF8, nullptr, CompareText));
    // In a CREATE statement, a double-quoted name that matches no column is now an error instead
    // of quietly becoming a string.
    Check(sqlite3_db_config(database, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr));
    // A file survives the death of the process this way, and no write waits for the disk.
    if (!path.empty()) RunScript("PRAGMA synchronous = OFF; PRAGMA journal_mode = WAL");
}

void Engine::RunScript(const std::string& sql) {
    // Runs all statements of the script in turn and stops at the first failure. What ran before
    // stays in effect unless a transaction surrounds it.
    Check(sqlite3_exec(m_database.get(), sql.c_str(), nullptr, nullptr, nullptr));
}

Engine::Prepared Engine::Prepare(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    // Only the first statement of the text is compiled. The PERSISTENT flag tells SQLite that it
    // will be kept and used many times.
    Check(sqlite3_prepare_v3(m_database.get(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr));
    return Prepared(statement);
}

Outcome Engine::Run(const Prepared& statement, std::span<const Value> values, std::span<const Column> columns) {
    sqlite3_stmt* handle = statement.get();
    // Runs on success and on a throw alike. The reset ends the statement's hold on the database
    // and readies it for the next run; the final 1 zeroes the counter, so each run adds only its
    // own steps.
    const ScopeExit finish([&] {
        m_fullScanSteps += sqlite3_stmt_status(handle, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
        sqlite3_reset(handle);
    });
    int number = 0;
    for (const Value& value : values) {
        // SQLite numbers parameters from 1, hence the increment before use.
        Put(value, sqlite3_bind_null, sqlite3_bind_int64, sqlite3_bind_double, sqlite3_bind_text, handle, ++number);
    }

    Outcome outcome;
    int status = SQLITE_OK;
    while ((status = sqlite3_step(handle)) == SQLITE_ROW) {
        Row& row = outcome.rows.emplace_back();
        row.reserve(columns.size());
        for (const Column& column : columns) {
            // The size before the push is the index of the column being read: 0 for the first,
            // then 1.
            row.push_back(Load(sqlite3_column_value(handle, static_cast<int>(row.size())), column.type.kind));
        }
    }
    if (status != SQLITE_DONE) Check(status);
    // A statement without result columns is taken as a write and reports the rows it changed.
    outcome.rowsAffected = columns.empty() ? sqlite3_changes(m_database.get()) : static_cast<int>(outcome.rows.size());
    // SQLite remembers the last insert on the handle, so after a statement that inserted nothing
    // this is still the older key.
    outcome.insertedRowKey = sqlite3_last_insert_rowid(m_database.get());
    return outcome;
}

bool Engine::InTransaction() const {
    return sqlite3_get_autocommit(m_database.get()) == 0;
}

void Engine::Check(int status) {
    if (status == SQLITE_OK) return;
    // The exchange empties `m_raised`, so a later, unrelated failure is not reported as this one.
    if (const std::optional<Error> raised = std::exchange(m_raised, std::nullopt)) throw Error(*raised);
    // Extended result codes are off by default in SQLite, so every kind of constraint failure
    // arrives as plain SQLITE_CONSTRAINT.
    const std::int32_t number = status == SQLITE_CONSTRAINT ? sql_errors::kConstraint
                                : status == SQLITE_ERROR    ? sql_errors::kBadStatement
                                                            : errors::kUnspecified;
    throw Error(number, sqlite3_errmsg(m_database.get()));
}

}  // namespace plqb::sandbox
