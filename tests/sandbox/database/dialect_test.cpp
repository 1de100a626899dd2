#include "fixture.h"

namespace plqb::sandbox {
namespace {

using namespace literals;
using namespace sql_errors;

using Dialect = SmallDatabase;

TEST_F(Dialect, ComparesAsTheServerDoes) {
    const std::pair<Sql, Row> cases[] = {
        {Sql{"NAME = ?", "ANN  "}, {"Ann"}},
        {Sql{"ISNULL(link, name) = 'BOB '"}, {"bob"}},
        {Sql{"name IN (?, ?)", "ann", "x"}, {"Ann"}},
        {Sql{"name not like '%NN%'"}, {"bob"}},
        {Sql{"id = ?", "aaaaaaaa-0000-0000-0000-000000000001      "}, {"Ann"}},
        {Sql{"id BETWEEN ? AND ?", "bbbbbbbb-0000-0000-0000-000000000002", kBob}, {"bob"}},
        {"id = " + Sql::JetGuid(kBob), {"bob"}},
        {Sql{"id IN (SELECT person_id FROM note)"}, {"Ann"}},
        {Sql{"NOT EXISTS (SELECT * FROM note WHERE person_id = id)"}, {"bob"}},
        {Sql{"changed = '2013-03-04'"}, {"Ann"}},
        {Sql{"changed > ?", "2013-03-04"}, {}},
        {Sql{"changed BETWEEN ? AND ?", DateTime(2013, 3, 3), DateTime(2013, 3, 4)}, {"Ann"}},
        {"changed >= " + Sql::JetDate(DateTime(2013, 3, 4)), {"Ann"}},
        {Sql{"active = ? AND active = 1", true}, {"Ann"}},
        {Sql{"active = -1"}, {}},
        {Sql{"rank = ? AND balance = ?", "7", 10_money}, {"Ann"}},
        {Sql{"link = ? OR (rank + 1) * 2 = 16", kNull}, {"Ann"}},
    };
    for (const auto& [condition, names] : cases) {
        EXPECT_EQ(ColumnOf("SELECT name FROM person WHERE " + condition), names) << condition.Text();
    }
}

TEST_F(Dialect, GivesEveryExpressionItsType) {
    const std::pair<Sql, Value> cases[] = {
        {Sql{"active"}, true},
        {Sql{"ISNULL(active, 0)"}, true},
        {Sql{"CASE active WHEN 0 THEN 5 Else active END"}, 1},
        {Sql{"MAX(CASE WHEN name = 'x' OR rank = 7 THEN -1 ELSE NULL END)"}, -1},
        {Sql{"ISNULL(NULL, id)"}, kAnn},
        {Sql{"ISNULL(NULLIF(id, id), 'bbbbbbbb-0000-0000-0000-000000000002')"}, kBob},
        {Sql{"MAX(CONVERT(CHAR(38), id))"}, "AAAAAAAA-0000-0000-0000-000000000001  "},
        {Sql{"MAX(changed)"}, DateTime(2013, 3, 4)},
        {Sql{"balance / 3"}, 3.3333_money},
        {Sql{"(100 * balance)/balance - -1"}, 101_money},
        {Sql{"balance * (hours / 100)"}, 0.15},
        {Sql{"rank / 2"}, 3},
        {Sql{"CAST(hours AS int) + LEN('ab ')"}, 3},
        {Sql{"isnull(count(*), 0) AS CNT"}, 1},
        {Sql{"(name + ' ' + RIGHT(link, 2)) as [Full Name]"}, "Ann -A"},
        {Sql{"name + NULL"}, kNull},
        {Sql{"'ISNULL(?, ''TOP 1'') + #'"}, "ISNULL(?, 'TOP 1') + #"},
    };
    for (const auto& [expression, value] : cases) {
        EXPECT_EQ(db.Scalar("SELECT " + expression + " FROM person WHERE rank = 7;"), value) << expression.Text();
    }
}

TEST_F(Dialect, JoinsUnitesAndOrders) {
    const std::pair<Sql, Row> cases[] = {
        {Sql{"SELECT Top 1 name FROM person ORDER BY name DESC"}, {"bob"}},
        {Sql{"SELECT link AS name FROM person ORDER BY name"}, {kNull, "80-A"}},
        {Sql{"SELECT COUNT(*) FROM (SELECT name FROM person UNION SELECT [name] FROM note) A"}, {2}},
        {Sql{"SELECT 0 AS n FROM note UNION SELECT TOP 1 balance FROM person WHERE rank = 7 ORDER BY n"},
         {0_money, 10_money}},
        {Sql{"SELECT name FROM named WHERE id = ? ORDER BY 1", kAnn}, {"Ann", "BOB"}},
        {Sql{"SELECT n.number FROM (person INNER JOIN note ON person_id = id) LEFT JOIN note n ON n.name = link"},
         {kNull}},
        {Sql{"SELECT MAX(p.name) FROM person p, note GROUP BY p.id HAVING COUNT(link) = 0"}, {"bob"}},
    };
    for (const auto& [query, values] : cases) EXPECT_EQ(ColumnOf(query), values) << query.Text();
}

TEST_F(Dialect, WritesThroughJoinsAndQueries) {
    EXPECT_EQ(db.Execute(Sql{"UPDATE N Set N.person_id = P.id FROM note N INNER JOIN person P ON N.name=P.name "
                             "WHERE P.link IS NULL;"}),
              1);
    EXPECT_EQ(db.Execute(Sql{"INSERT INTO note(person_id, name) SELECT id, link FROM person WHERE rank = 7"}), 1);
    EXPECT_EQ(ColumnOf(Sql{"SELECT person_id FROM note ORDER BY number"}), (Row{kBob, kAnn}));

    EXPECT_EQ(db.Execute(Sql{"DELETE n FROM note n JOIN person p ON p.id = n.person_id WHERE p.name = 'bob'"}), 1);
    EXPECT_EQ(ColumnOf(Sql{"SELECT name FROM note"}), Row{"80-A"});

    db.Execute(Sql{"INSERT INTO person(id, name)VALUES(newid(), 'Cy'), (newid(), 'Di')"});
    EXPECT_EQ(db.Execute(Sql{"DELETE FROM person WHERE name > 'c'"}), 2);
}

TEST_F(Dialect, CanGiveRowsWithoutAnOrderInAnotherThanTheOrderOfWriting) {
    db.Execute(Sql{"UPDATE person SET link = 'same'"});
    const Sql unordered{"SELECT name FROM person WHERE link = ?", "same"};
    const Sql ordered{"SELECT name FROM person WHERE link = ? ORDER BY name", "same"};
    EXPECT_EQ(ColumnOf(unordered), (Row{"Ann", "bob"}));

    database.ReverseUnorderedRows();
    EXPECT_EQ(ColumnOf(unordered), (Row{"bob", "Ann"})) << "also as it was compiled before";
    EXPECT_EQ(ColumnOf(ordered), (Row{"Ann", "bob"}));

    database.ReverseUnorderedRows(false);
    EXPECT_EQ(ColumnOf(unordered), (Row{"Ann", "bob"}));
}

TEST_F(Dialect, KeepsMoneyExact) {
    for (int i = 0; i < 1000; ++i) {
        db.Execute(Sql{"UPDATE person SET balance = ISNULL(balance, 0) + ? WHERE id = ?", 9999999.1001_money, kBob});
    }
    EXPECT_EQ(db.Scalar(Sql{"SELECT SUM(balance) FROM person"}), Value(9999999110.1_money));
    EXPECT_TRUE(db.Exists(Sql{"SELECT 1 FROM person WHERE balance - 9999999100 = ?", 0.1_money}));
}

TEST_F(Dialect, RefusesWhatTheServerRefuses) {
    const std::pair<Sql, std::int32_t> cases[] = {
        {Sql{"UPDATE person SET name = ?", "Müller"}, kTooLong},
        {Sql{"INSERT INTO person (name) VALUES ('Müller')"}, kTooLong},
        {Sql{"UPDATE note SET person_id = ?", ""}, kWrongType},
        {Sql{"UPDATE person SET balance = ?", ""}, kWrongType},
        {Sql{"UPDATE person SET balance = 'abc'"}, kWrongType},
        {Sql{"UPDATE person SET rank = 40000"}, kWrongType},
        {Sql{"UPDATE person SET changed = '2013-02-30'"}, kWrongType},
        {Sql{"UPDATE person SET name = NULL"}, kConstraint},
        {Sql{"INSERT INTO person (id, name) VALUES ('aaaaaaaa-0000-0000-0000-000000000001', 'x')"}, kConstraint},
        {Sql{"INSERT INTO person (name, link) VALUES ('x')"}, kBadStatement},
        {Sql{"UPDATE person SET rank = 1, RANK = 2"}, kBadStatement},
        {Sql{"UPDATE note SET number = 5"}, kBadStatement},
        {Sql{"DELETE FROM named"}, kBadStatement},
        {Sql{"SELECT * FROM person WHERE id = ?", ""}, kWrongType},
        {Sql{"SELECT * FROM person WHERE id IN (?, ?)", kAnn, "80-A"}, kWrongType},
        {Sql{"SELECT * FROM person WHERE id = 0"}, kWrongType},
        {Sql{"SELECT * FROM person WHERE link = ?", 80}, kWrongType},
        {Sql{"SELECT * FROM person WHERE name = \"Ann\""}, kBadStatement},
        {Sql{"SELECT * FROM person WHERE active"}, kBadStatement},
        {Sql{"SELECT * FROM person WHERE active = True"}, kBadStatement},
        {Sql{"SELECT id AS PersonID FROM person WHERE PersonID = ?", kAnn}, kBadStatement},
        {Sql{"SELECT name FROM person, note"}, kBadStatement},
        {Sql{"SELECT MAX(id) FROM person"}, kBadStatement},
        {Sql{"SELECT hours / (balance - 10) FROM person"}, kBadStatement},
        {Sql{"SELECT * FROM person LIMIT 1"}, kBadStatement},
        {Sql{"SELECT * FROM nobody"}, kNoSuchTable},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(Raised([&] { db.Execute(entry.first); }), entry.second) << entry.first.Text();
    }
    EXPECT_EQ(ColumnOf(Sql{"SELECT name FROM person ORDER BY name"}), (Row{"Ann", "bob"}));
}

TEST_F(Dialect, FindsByKeyOrLinkWithoutScanning) {
    const Sql lookups[] = {
        Sql{"SELECT * FROM person WHERE id = ?", "bbbbbbbb-0000-0000-0000-000000000002"},
        Sql{"SELECT * FROM person WHERE link IN (?, ?) OR id = ?", "80-a ", "x", kBob},
        Sql{"SELECT number FROM person JOIN note ON person_id = id WHERE link = ?", "80-a"},
        Sql{"SELECT name FROM named WHERE id = ?", kBob},
        Sql{"UPDATE person SET rank = 1 WHERE link = ?", "80-a"},
    };
    for (const Sql& lookup : lookups) {
        EXPECT_GE(db.Execute(lookup), 1) << lookup.Text();
        EXPECT_EQ(database.FullScanSteps(), 0) << lookup.Text();
    }
    db.Execute(Sql{"SELECT * FROM person WHERE rank = 3"});
    EXPECT_GT(database.FullScanSteps(), 0);
}

}  // namespace
}  // namespace plqb::sandbox
