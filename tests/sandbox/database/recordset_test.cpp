/*
 * Checks how a recordset reads, converts, saves and deletes rows, starting from the two people and
 * one note of the fixture. A test changes rows through a recordset from Edit or NewRow, then asks
 * the table itself through `db`, so that a value held only in memory can't pass for a saved one.
 * Refusals are compared by the number that Raised returns.
 */
#include "fixture.h"

namespace plqb::sandbox {
namespace {

using namespace literals;
using namespace sql_errors;

using Recordsets = SmallDatabase;

TEST_F(Recordsets, ConvertOrRefuseOnAssignment) {
    Recordset row = db.Edit(Sql{"SELECT * FROM person WHERE id = ?", kAnn});
    // Column, value given, value that must be held both before and after saving. Thus 0.12346
    // becomes 0.1235 in a money column, which keeps four decimals, and true becomes -1 in a
    // smallint.
    const std::tuple<const char*, Value, Value> converted[] = {
        {"ID", "cccccccc-0000-0000-0000-000000000003 ", "{CCCCCCCC-0000-0000-0000-000000000003}"},
        {"name", "Jürgé", "Jürgé"},
        {"link", 17, "17"},
        {"active", 0, false},
        {"rank", true, -1},
        {"balance", 0.12346, 0.1235_money},
        {"hours", "2", 2.0},
        {"changed", "2014-01-02", DateTime(2014, 1, 2)},
    };
    for (const auto& [column, given, held] : converted) {
        row.Set(column, given);
        EXPECT_EQ(row[column], held) << column;
        row.Update();
        // Finds Ann as the one who isn't bob, since the first case has already changed her id. The
        // later updates must likewise find the row by its new key.
        EXPECT_EQ(db.Open(Sql{"SELECT * FROM person WHERE name <> 'bob'"})[column], held) << column;
    }
    EXPECT_EQ(row.DefinedSize("name"), 5);
    // Six characters for a column of five. "Jürgé" above fits, as the limit counts characters and
    // not UTF-8 bytes.
    EXPECT_EQ(Raised([&] { row.Set("name", "Müller"); }), kFieldRefused);
    EXPECT_EQ(Raised([&] { row.Set("id", ""); }), kWrongType);
    EXPECT_EQ(Raised([&] { row.Set("nothing", 1); }), errors::kNoSuchField);
    // The table has eight columns, 0 to 7, so 8 is the first index past the end.
    EXPECT_EQ(Raised([&] { (void)row.At(8); }), errors::kNoSuchField);
    row.MoveNext();
    EXPECT_EQ(Raised([&] { (void)row["name"]; }), errors::kNoCurrentRecord);
    // Two ways to be read-only: the first set comes from Open instead of Edit, the second from a
    // UNION ALL view.
    EXPECT_EQ(Raised([&] { db.Open(Sql{"SELECT * FROM person"}).Set("rank", 1); }), kNotUpdatable);
    EXPECT_EQ(Raised([&] { db.Edit(Sql{"SELECT * FROM named"}).Delete(); }), kNotUpdatable);
}

TEST_F(Recordsets, HoldNewRowsBackUntilSavedAndThenShowTheirDefaults) {
    Recordset person = db.NewRow("person");
    Recordset note = db.NewRow("note");
    // `name` is NOT NULL and has no default. The refused row stays pending, so it can be completed
    // and saved below.
    EXPECT_EQ(Raised([&] { person.Update(); }), kConstraint);
    person.Set("name", "Cy");
    // Two people and one note: neither pending row is in the table yet.
    EXPECT_EQ(db.Scalar(Sql{"SELECT COUNT(*) FROM named"}), Value(3));

    person.Update();
    note.Update();
    EXPECT_EQ(db.Scalar(Sql{"SELECT active FROM person WHERE id = ?", person["id"]}), Value(true));
    // The fixture's note took number 1, so this one gets 2.
    EXPECT_EQ((Row{note["number"], note["name"]}), (Row{2, "none"}));

    note.Set("name", "saved by AddNew");
    // AddNew first saves the pending change to note 2 and then starts another row, which
    // CancelUpdate drops again.
    note.AddNew();
    note.Set("name", "cancelled");
    note.CancelUpdate();
    EXPECT_EQ(note.RecordCount(), 1);
    // The temporary recordset ends here without an Update, so its row never reaches the table.
    db.NewRow("note").Set("name", "discarded");
    EXPECT_EQ(ColumnOf(Sql{"SELECT name FROM note ORDER BY number"}), (Row{"BOB", "saved by AddNew"}));
}

TEST_F(Recordsets, ChangeANewRowAsTheTableHoldsIt) {
    // Changed before it was read: the change must find the row by the defaults that the table gave it.
    Recordset person = db.NewRow("person");
    person.Set("name", "Cy");
    person.Update();
    person.Set("active", false);
    person.Update();
    EXPECT_EQ(db.Scalar(Sql{"SELECT active FROM person WHERE name = 'Cy'"}), Value(false));

    // A row that a rollback took away still shows what was written to it.
    Recordset note = db.NewRow("note");
    {
        // Goes out of scope without a Commit, which rolls the saved note back.
        const Transaction transaction(db);
        note.Set("name", "taken back");
        note.Update();
    }
    EXPECT_EQ(note.Text("name"), "taken back");
    EXPECT_EQ(db.Scalar(Sql{"SELECT COUNT(*) FROM note WHERE name = 'taken back'"}), Value(0));
}

TEST_F(Recordsets, ChangeAndDeleteTheirOwnRowsOnly) {
    Recordset rows = db.Edit(Sql{"SELECT name AS Who, rank FROM person ORDER BY name"});
    // Inserted after `rows` was read, so it must neither appear in the set nor be touched by it.
    db.Insert("person", {{"name", "Cy"}});
    rows.Delete();
    EXPECT_EQ(Raised([&] { (void)rows["Who"]; }), errors::kNoCurrentRecord);
    rows.MoveFirst();
    rows.Set("Who", "Bo");
    // Leaving the row saves the pending "Bo", as no Update is called. The name was set through the
    // alias `Who` but lands in the column `name`.
    rows.MoveNext();
    EXPECT_TRUE(rows.Eof());
    EXPECT_EQ(rows.RecordCount(), 1);
    EXPECT_EQ(ColumnOf(Sql{"SELECT name FROM person ORDER BY name"}), (Row{"Bo", "Cy"}));
}

TEST_F(Recordsets, DoNotOverwriteWhatChangedSinceItWasRead) {
    Recordset row = db.Edit(Sql{"SELECT * FROM person WHERE id = ?", kAnn});
    db.Execute(Sql{"UPDATE person SET rank = 8"});
    row.Set("link", "other");
    // Succeeds although `rank` went from 7 to 8 in the meantime, because only `link` is being
    // changed. The next update changes `rank` itself, which the row still remembers as 7, and is
    // refused.
    row.Update();
    row.Set("rank", 9);
    EXPECT_EQ(Raised([&] { row.Update(); }), kRowChanged);
    EXPECT_EQ(db.Scalar(Sql{"SELECT rank FROM person WHERE link = 'other'"}), Value(8));
}

TEST_F(Recordsets, CanBeReadButNotSavedOnceTheConnectionIsClosed) {
    // The connection is a temporary that closes at the end of this statement; the row was read
    // before that.
    Recordset row = database.Connect().Edit(Sql{"SELECT * FROM note"});
    EXPECT_EQ(row.Text("name"), "BOB");
    EXPECT_EQ(Raised([&] { row.Delete(); }), errors::kObjectClosed);
}

}  // namespace
}  // namespace plqb::sandbox
