/*
 * Runs the ADO layer against a simulated Windows machine, from the connection string down to the
 * values read back. The fixture writes a table schema to disk, and Connect opens a database file
 * beside it, so the tests share a table layout. Values travel in as SQL parameters or field
 * assignments and come back through a Recordset, where they are compared with what was given or
 * with its converted form. The last test goes below Connection to the raw driver, to look at a
 * transaction that is never committed.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/windows/ado_database.h"
#include "tests/support/raised.h"
#include "tests/wine/machine.h"

namespace plqb::windows {
namespace {

using namespace literals;

// Uppercase and in braces, the form in which a uniqueidentifier is read back: the conversion test
// gives the same key in lowercase without braces and expects this.
constexpr const char* kKey = "{0000ABCD-1111-2222-3333-444455556666}";

class Ado : public wine::MachineTest {
protected:
    // The schema must be on disk before Connect names its path. The column types matter to the
    // tests: code holds five characters, and memo has no such small limit.
    Ado() {
        std::ofstream(PathOf("schema.sql")) << "CREATE TABLE slip (id int NOT NULL PRIMARY KEY, owner uniqueidentifier,"
                                               " billable bit, kind smallint, hours float, amount money,"
                                               " worked datetime, code nvarchar(5), memo nvarchar(max));";
    }

    Connection Connect(const std::string& provider = "SQLOLEDB.1") {
        const std::string files = ";Data Source=" + PathOf("slips.db") + ";Schema=" + PathOf("schema.sql");
        return Connection(AdoDatabase().Connect("Provider=" + provider + files, std::chrono::seconds(59)));
    }
};

TEST_F(Ado, BindsEveryKindOfValue) {
    for (const char* provider : {"SQLOLEDB.1", "Microsoft.Jet.OLEDB.4.0"}) {
        Connection db = Connect(provider);
        EXPECT_EQ(db.Provider(), provider);
        // "Zoë'?" fills nvarchar(5) exactly when counted in characters, though it takes six bytes
        // in UTF-8, and its quote and question mark must not be read as SQL. The 4001 characters
        // go one past the 4000 that a sized nvarchar can hold.
        const std::vector<Value> rows[] = {
            {kKey, true, -1, 1.25, 0.0001_money, DateTime(1753, 1, 1, 6, 30), "Zoë'?", std::string(256, 'm')},
            {kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull},
            {kNull, false, kNull, 0.0, kNull, DateTime(2013, 3, 4), "", std::string(4001, 'm')},
        };
        for (const std::vector<Value>& v : rows) {
            EXPECT_EQ(db.Execute(Sql{"INSERT INTO slip (id, owner, billable, kind, hours, amount, worked, code, memo)"
                                     " VALUES (1,?,?,?,?,?,?,?,?)",
                                     v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]}),
                      1);
            // The quoted '?' is text and takes no parameter, so "x" binds to the second mark and
            // 5'000'000'000, too large for 32 bits, to the third. Both conditions hold for id 1.
            const Recordset row = db.Open(Sql{"SELECT * FROM slip WHERE '?' <> ? AND id < ?", "x", 5'000'000'000});
            // Column 0 is id, which the INSERT wrote as a literal, so v[0] is found in column 1.
            for (int i = 0; i < std::ssize(v); ++i) EXPECT_EQ(row.At(i + 1), v[i]) << "column " << i + 1;
            // Each row is inserted with id 1, so the primary key would refuse the next one if this
            // stayed.
            db.Execute(Sql{"DELETE FROM slip"});
        }
    }
}

TEST_F(Ado, ConvertsToTheFieldsTypeWithoutTheLocale) {
    Connection db = Connect();
    const struct {
        const char* column;
        Value given, stored;
    } cases[] = {
        {"id", "7", 7},
        {"owner", "0000abcd-1111-2222-3333-444455556666", kKey},
        {"billable", -1, true},
        {"kind", true, -1},
        {"hours", "1.5", 1.5},
        {"amount", "1234.50", 1234.5_money},
        {"worked", "2013-03-04", DateTime(2013, 3, 4)},
        {"code", 1.5, "1.5"},
        {"memo", DateTime(2013, 3, 4), "2013-03-04"},
    };
    Recordset row = db.NewRow("slip");
    for (const auto& field : cases) row.Set(field.column, field.given);
    // Six characters do not fit in code. A refused Set leaves the field as it was: the loop below
    // still finds "1.5" and 1234.5.
    EXPECT_EQ(NumberRaisedBy([&] { row.Set("code", "longer"); }), Hresult(0x80040E21));
    EXPECT_EQ(NumberRaisedBy([&] { row.Set("amount", "much"); }), errors::kTypeMismatch);
    row.Update();

    const Recordset saved = db.Open(Sql{"SELECT * FROM slip"});
    for (const auto& field : cases) EXPECT_EQ(saved[field.column], field.stored) << field.column;
    EXPECT_EQ(saved.DefinedSize("CODE"), 5);
    EXPECT_GT(saved.DefinedSize("memo"), 1'000'000);
}

TEST_F(Ado, KeepsTheRulesOfACursor) {
    Connection db = Connect();
    Recordset none = db.Edit(Sql{"SELECT * FROM slip"});
    // On an empty cursor, moving to the first row and cancelling with no pending edit are both
    // expected to do nothing rather than raise.
    none.MoveFirst();
    none.CancelUpdate();
    EXPECT_TRUE(none.HasField("Memo"));
    EXPECT_FALSE(none.HasField("missing"));
    EXPECT_EQ(NumberRaisedBy([&] { (void)none["id"]; }), errors::kNoCurrentRecord);
    // An unknown name is reported as such even when there is no current row.
    EXPECT_EQ(NumberRaisedBy([&] { (void)none["missing"]; }), errors::kNoSuchField);

    db.Insert("slip", {{"id", 1}});
    // The temporary Recordset dies at the end of this statement without an Update, so id 2 never
    // reaches the table.
    db.NewRow("slip").Set("id", 2);
    Recordset rows = db.Edit(Sql{"SELECT * FROM slip"});
    EXPECT_EQ(rows.RecordCount(), 1) << "a pending row is dropped with its cursor";
    rows.Delete();
    rows.MoveFirst();
    EXPECT_TRUE(rows.Eof());

    Recordset readOnly = db.Open(Sql{"SELECT * FROM slip"});
    EXPECT_THROW(readOnly.AddNew(), Error);
}

TEST_F(Ado, RollsBackWithTheDriverButKeepsItsCursorsOpen) {
    Connection db = Connect();
    Transaction transaction(db);
    db.Insert("slip", {{"id", 1}});
    transaction.Commit();

    auto driver = AdoDatabase().Connect("Data Source=" + PathOf("slips.db"), std::nullopt);
    const auto cursor = driver->Open(Sql{"SELECT * FROM slip"}, Lock::ReadOnly);
    driver->BeginTrans();
    driver->Execute(Sql{"DELETE FROM slip"});
    // Releases the driver while its transaction is open and the cursor still lives. The DELETE
    // must be undone, and the cursor must still give its row.
    driver.reset();

    EXPECT_EQ(cursor->Get("id"), Value(1));
    EXPECT_TRUE(db.Exists(Sql{"SELECT * FROM slip"}));
}

}  // namespace
}  // namespace plqb::windows
