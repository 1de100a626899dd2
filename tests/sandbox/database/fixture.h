/*
 * Builds a small, known database for each test: the schema, two people, one note and an open
 * connection, made anew by the fixture's members and constructor. Raised turns a thrown Error into
 * a number that a test can compare, and PrintTo shows a value's kind beside its text when a
 * comparison fails.
 */
#pragma once

#include <gmock/gmock.h>

#include <functional>
#include <ostream>

#include "sandbox/database/sqlite_database.h"

namespace plqb::sandbox {

inline constexpr const char* kAnn = "{AAAAAAAA-0000-0000-0000-000000000001}";
inline constexpr const char* kBob = "{BBBBBBBB-0000-0000-0000-000000000002}";

inline constexpr std::string_view kSchema = R"(
    CREATE TABLE person (
        id      uniqueidentifier NOT NULL DEFAULT newid() PRIMARY KEY,  -- it's the key
        name    nvarchar(5) NOT NULL,
        link    nvarchar(50),
        active  bit DEFAULT 1,
        rank    smallint,
        balance money,
        hours   float,
        changed datetime
    );
    CREATE INDEX ix_person_link ON person (link);
    CREATE TABLE note (
        number    int IDENTITY PRIMARY KEY,
        person_id uniqueidentifier,
        name      nvarchar(max) DEFAULT 'none'
    );
    CREATE INDEX ix_note_person_id ON note (person_id);
    CREATE VIEW named AS SELECT id, name FROM person UNION ALL SELECT person_id, name FROM note;
)";

/// 0 when nothing is raised.
inline std::int32_t Raised(const std::function<void()>& step) {
    // Catches Error alone, so another kind of exception still fails the test instead of passing
    // for a number.
    try {
        step();
    } catch (const Error& error) {
        return error.Number();
    }
    return 0;
}

class SmallDatabase : public testing::Test {
protected:
    SmallDatabase() {
        db.Execute(Sql{"INSERT INTO person VALUES (?, 'Ann', '80-A', -1, 7, 10, 1.5, '2013-03-04')", kAnn});
        // The explicit NULL keeps the default of 1 out of `active`.
        db.Execute(Sql{"INSERT INTO person (id, name, active) VALUES (?, 'bob', NULL)", kBob});
        db.Execute(Sql{"INSERT INTO note (person_id, name) VALUES (?, 'BOB')", kAnn});
    }

    /// The first column of every row.
    Row ColumnOf(const Sql& query) {
        Row values;
        for (const Recordset& row : db.Open(query)) values.push_back(row.At(0));
        return values;
    }

    // Must stay above `db`: members are built in order of declaration, so the database exists
    // before the connection opens and outlives it.
    SqliteDatabase database{{.schema = kSchema}};
    Connection db = database.Connect();
};

}  // namespace plqb::sandbox

namespace plqb {

// Stands in the namespace of Value because googletest finds PrintTo by argument-dependent lookup.
inline void PrintTo(const Value& value, std::ostream* out) {
    *out << sandbox::NameOf(sandbox::KindOf(value)) << " '" << value.Text() << "'";
}

}  // namespace plqb
