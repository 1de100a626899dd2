#include <filesystem>

#include "fixture.h"

namespace plqb::sandbox {
namespace {

using testing::Contains;
using testing::ElementsAre;

using Connections = SmallDatabase;

TEST_F(Connections, WaitInVainForAnotherOnesTransaction) {
    Connection other = database.Connect();
    const Sql notes{"SELECT COUNT(*) FROM note"};
    {
        Transaction transaction(db);
        db.Insert("note", {});
        EXPECT_EQ(Raised([&] { other.Open(notes); }), sql_errors::kTimeout);
        EXPECT_EQ(Raised([&] { other.Open(Sql{"SELECT * FROM named"}); }), sql_errors::kTimeout);
        EXPECT_EQ(Raised([&] { other.Execute(Sql{"DELETE FROM person"}); }), sql_errors::kTimeout);
        EXPECT_TRUE(other.Exists(Sql{"SELECT * FROM person"}));
        transaction.Commit();
    }
    EXPECT_EQ(other.Scalar(notes), Value(2));
    {
        Transaction failing(db);
        db.Execute(Sql{"DELETE FROM note"});
        database.FailNext("COMMIT");
        EXPECT_THROW(failing.Commit(), Error);
    }
    EXPECT_EQ(other.Scalar(notes), Value(2));
}

TEST_F(Connections, RollBackWhenClosed) {
    std::unique_ptr<Driver> driver = database.Connect("", std::nullopt);
    driver->BeginTrans();
    driver->Execute(Sql{"DELETE FROM note"});
    EXPECT_EQ(database.OpenConnections(), 2);
    driver.reset();
    EXPECT_EQ(database.OpenConnections(), 1);
    EXPECT_TRUE(db.Exists(Sql{"SELECT * FROM note"}));
}

TEST_F(Connections, CanBeWatchedAndMadeToFail) {
    std::vector<std::string> writes;
    database.SetHook([&](const Statement& statement) {
        if (statement.writes) writes.push_back(std::string(statement.text) + ' ' + statement.values[0].Text());
    });
    const std::int64_t before = database.StatementCount();
    db.Insert("note", {{"name", "x"}});
    EXPECT_THAT(writes, ElementsAre("INSERT INTO note ([name]) VALUES (?) x"));
    EXPECT_EQ(database.StatementCount(), before + 2);

    const auto insert = [&] { return Raised([&] { db.Insert("note", {{"name", "y"}}); }) == 0; };
    database.FailNth(2, "insert into NOTE");
    EXPECT_EQ((std::vector{insert(), insert(), insert()}), (std::vector{true, false, true}));
    database.FailEvery("note");
    database.RefuseConnections();
    EXPECT_EQ((std::vector{insert(), insert()}), (std::vector{false, false}));
    EXPECT_THROW(database.Connect(), Error);
    database.StopFailing();
    EXPECT_EQ(database.Connect().Scalar(Sql{"SELECT COUNT(*) FROM note WHERE name = 'y'"}), Value(2));
}

TEST_F(Connections, TellOfTransactionsSoThatAReplayLeavesWhatTheRunLeft) {
    std::vector<TransactionStep> steps;
    database.SetTransactionHook([&](TransactionStep step) { steps.push_back(step); });
    std::vector<std::string> statements;
    database.SetHook([&](const Statement& statement) { statements.emplace_back(statement.text); });
    const std::int64_t before = database.StatementCount();
    {
        Transaction kept(db);
        db.Execute(Sql{"DELETE FROM note"});
        kept.Commit();
    }
    {
        const Transaction abandoned(db);
        db.Execute(Sql{"DELETE FROM person"});
    }
    EXPECT_THAT(steps, ElementsAre(TransactionStep::Begin, TransactionStep::Begin, TransactionStep::Rollback));
    EXPECT_EQ(database.StatementCount(), before + 3);  // the deletes and the commit

    SqliteDatabase replay({.schema = kSchema});
    replay.Connect().Execute(Sql{"INSERT INTO person (name) VALUES ('Cy')"});
    replay.RunRecordedStep(TransactionStep::Begin);
    replay.RunRecorded(statements[0], {});
    replay.RunRecordedStep(TransactionStep::Commit);
    replay.RunRecordedStep(TransactionStep::Begin);
    replay.RunRecorded(statements[2], {});
    replay.RunRecordedStep(TransactionStep::Rollback);
    EXPECT_EQ(replay.Connect().Scalar(Sql{"SELECT COUNT(*) FROM person"}), Value(1));
}

TEST(HostDatabase, KeepsATableThatWasFirstUsedInAFailedTransaction) {
    SqliteDatabase database;
    Connection db = database.Connect();
    {
        const Transaction abandoned(db);
        db.Insert("PLSTable", {{"ParamName", "A"}});
    }
    db.Insert("PLSTable", {{"ParamName", "A"}});
    EXPECT_EQ(db.Scalar(Sql{"SELECT COUNT(*) FROM PLSTable"}), Value(1));
}

TEST(HostDatabase, KeepsItsRowsInAFile) {
    const std::string file = testing::TempDir() + "host_database_test.db";
    std::filesystem::remove(file);
    SqliteDatabase({.file = file}).Connect().Insert("PLSTable", {{"ParamName", "GENERAL_A"}, {"ParamValue", "1"}});
    {
        SqliteDatabase reopened({.file = file});
        EXPECT_THAT(reopened.Tables(), Contains("contact"));
        EXPECT_EQ(reopened.Connect().Scalar(Sql{"SELECT ParamValue FROM plstable WHERE ParamName = 'general_a'"}),
                  Value("1"));
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace plqb::sandbox
