/*
 * Runs the fetch of estimates from end to end on both ways and checks the budgets, lines and
 * project link that it leaves in the host. A test adds estimates to `company`, may bend the answer
 * with `Rewrite` or make a statement fail with `FailNext`, then fetches and reads the host back
 * through `Budget`, `Lines` and `Counts`. Such a disturbance has to be set before the fetch it is
 * meant to hit. The TxnLineID ties the two sides together: `LineIds` gives them in the estimate's
 * order, while `Lines` puts activities before expenses, so the indexes in an expected list can
 * jump.
 */
#include "fixture.h"

namespace plqb {
namespace {

using EstimateImport = EstimateTest;
// Runs the tests once per entry of `kBothWays`. Where the two ways differ, the expectations branch
// on `IsAustralian()`, which stands for the qbXML way, either directly or through `WithoutDesc`
// and `ErrorBoxStart`.
INSTANTIATE_TEST_SUITE_P(, EstimateImport, kBothWays, CountryName);

// The item decides the table: Design goes to the activities, Prints to the expenses, and Sundries,
// which the host does not know, to an expense line without a code. A line described as just
// "SubTotal" is dropped, but "Subtotal 2" is kept, and a line inside a group is not imported.
TEST_P(EstimateImport, TurnsAnEstimateIntoABudgetLineByLine) {
    const std::string longText(120, 'x');
    const std::string id = AddEstimate(
        "1042", {EstimateLine({{"ItemRef", "Design"}, {"Desc", "Plans"}, {"Quantity", 4}, {"Amount", 500}}),
                 EstimateLine({{"ItemRef", "Design"}, {"Desc", "Two\r\nlines"}, {"Amount", 150}}),
                 EstimateLine({{"ItemRef", "Prints"}, {"Quantity", 3}, {"Amount", 100}}),
                 EstimateLine({{"ItemRef", "Sundries"}, {"Desc", "Owner's " + longText}, {"Amount", 20}}),
                 EstimateLine({{"Desc", "SubTotal"}}), EstimateLine({{"Desc", "Subtotal 2"}}),
                 Line("EstimateLineGroupRet", {EstimateLine({{"ItemRef", "Prints"}, {"Amount", 75}})}),
                 EstimateLine({{"ItemRef", "Prints"}, {"Desc", "Nothing yet"}, {"Quantity", 0}, {"Amount", 0}}),
                 // Rates too small for the currency: an expense line still takes its 0, an activity line does not.
                 EstimateLine({{"ItemRef", "Design"}, {"Desc", "Tiny"}, {"Quantity", 500}, {"Amount", 0.01}}),
                 EstimateLine({{"ItemRef", "Prints"}, {"Desc", "Tiny"}, {"Quantity", 500}, {"Amount", 0.01}})});
    FetchQuietly();

    const Recordset budget = Budget(id);
    EXPECT_EQ(budget.Text("BudgetID"), "1042");
    EXPECT_EQ(budget.Text("BudgetGroupDesc"), "From QuickBooks");
    EXPECT_EQ(budget["BudgetMiscAmt"].Money(), 0);
    EXPECT_EQ(budget["IsLocked"].Int(), 0);
    EXPECT_EQ(budget["IsEstimate"].Int(), -1);
    EXPECT_EQ(EstimateOfProject(), "1042");

    // `LineIds` reads the direct lines of the estimate, so the grouped line takes up no index. The
    // dropped "SubTotal" does take one: it is lines[4], "Subtotal 2" is lines[5] and "Nothing yet"
    // is lines[6].
    const std::vector<std::string> lines = LineIds(id);
    // The rate is the amount divided by the quantity, to four decimals: 500 / 4 = 125 and 100 / 3
    // = 33.3333. Without a quantity the units are 1, so 150 stays 150. For "Tiny", 0.01 / 500 =
    // 0.00002 rounds to 0. The carriage return and the line feed become a space each, hence two
    // spaces, and a description is cut at 100 characters: the 8 of "Owner's " and 92 more.
    EXPECT_THAT(
        Lines("1042"),
        ElementsAre("A|DES:|Plans|125|4|" + lines[0], "A|DES:|Two  lines|150|1|" + lines[1],
                    "A|DES:|Tiny||500|" + lines[7], "E|PRINT:|" + WithoutDesc("Printing") + "|33.3333|3|" + lines[2],
                    "E||Owner's " + longText.substr(0, 92) + "|20|1|" + lines[3], "E||Subtotal 2|||" + lines[5],
                    "E|PRINT:|Nothing yet|||" + lines[6], "E|PRINT:|Tiny|0|500|" + lines[8]));

    const Recordset expense = office.Linked("BudgetExpense", lines[2]);
    for (const char* column : {"BEMarkup", "BETax1_Rate", "BETax2_Rate", "BETax3_Rate", "PercentComplete"}) {
        EXPECT_EQ(expense.Text(column), "0") << column;
    }
    EXPECT_EQ(expense["LastUpdated"].Date(), DateTime(2013, 3, 4, 19, 30));
}

// Rows are found again by their link, so a repeated fetch adds none and the key BAID survives an
// update. A line that has gone from the estimate keeps its row in the host.
TEST_P(EstimateImport, ASecondFetchChangesNothingAndLaterOnesUpdateTheRowsInPlace) {
    const std::string id =
        AddEstimate("7", {EstimateLine({{"ItemRef", "Design"}, {"Quantity", 2}, {"Amount", 300}}),
                          EstimateLine({{"ItemRef", "Prints"}, {"Quantity", 5}, {"Amount", 50}}),
                          EstimateLine({{"ItemRef", "Prints"}, {"Desc", "Binding"}, {"Amount", 40}})});
    FetchQuietly();
    const auto counts = Counts();
    const std::vector<std::string> lines = LineIds(id);
    const std::string designKey = office.Linked("BudgetActivity", lines[0]).Text("BAID");

    FetchQuietly();
    EXPECT_EQ(Counts(), counts);

    // QuickBooks raises the design and zeroes the prints; the binding has gone from the estimate.
    company.On("EstimateQueryRq").Rewrite([](std::string answer) {
        // The opening tag belongs to the search text: a bare "50.00" would also match inside the
        // "450.00" that this step has just written.
        answer = Replace(answer, "<Amount>300.00</Amount>", "<Amount>450.00</Amount>");
        answer = Replace(answer, "<Quantity>5</Quantity>", "<Quantity>0</Quantity>");
        answer = Replace(answer, "<Amount>50.00</Amount>", "<Amount>0.00</Amount>");
        // The last line in the answer is the binding because it was added last. The 18 is the
        // length of the closing tag, so that the whole element goes and the XML stays well formed.
        const std::size_t binding = answer.rfind("<EstimateLineRet>");
        return answer.erase(binding, answer.find("</EstimateLineRet>", binding) + 18 - binding);
    });
    FetchQuietly();

    EXPECT_EQ(Counts(), counts);
    EXPECT_EQ(office.Linked("BudgetActivity", lines[0]).Text("BAID"), designKey);
    // The new design rate is 450 / 2 = 225. An existing row is set to 0|0 when quantity and amount
    // fall to zero, whereas a new row for such a line leaves both columns empty, as "Nothing yet"
    // shows in the first test.
    EXPECT_THAT(Lines("7"), ElementsAre("A|DES:|" + WithoutDesc("Design work") + "|225|2|" + lines[0],
                                        "E|PRINT:|" + WithoutDesc("Printing") + "|0|0|" + lines[1],
                                        "E|PRINT:|Binding|40|1|" + lines[2]));
}

// An empty Desc and a missing one are different cases. The empty one takes the description of the
// host's own code on both ways; the missing one does so on the SDK way and stays empty on the
// qbXML way.
TEST_P(EstimateImport, DescribesALineByItsItemWhenItsDescIsEmptyAndOnTheSdkWayWhenItHasNone) {
    const std::string id = AddEstimate("1", {EstimateLine({{"ItemRef", "Design"}, {"Desc", ""}, {"Amount", 10}}),
                                             EstimateLine({{"ItemRef", "Prints"}, {"Desc", ""}, {"Amount", 10}}),
                                             EstimateLine({{"ItemRef", "Design"}, {"Amount", 20}}),
                                             EstimateLine({{"ItemRef", "Prints"}, {"Amount", 20}})});
    FetchQuietly();

    const std::vector<std::string> lines = LineIds(id);
    EXPECT_THAT(
        Lines("1"),
        ElementsAre("A|DES:|Design work|10|1|" + lines[0], "A|DES:|" + WithoutDesc("Design work") + "|20|1|" + lines[2],
                    "E|PRINT:|Printing|10|1|" + lines[1], "E|PRINT:|" + WithoutDesc("Printing") + "|20|1|" + lines[3]));
}

// A missing number, a number of blanks, one that a host budget already has and one used earlier in
// the same fetch all lead to a generated BudgetID. A leading space does not make a number blank,
// and it is kept: " 8" stays " 8".
TEST_P(EstimateImport, NumbersABudgetByItsEstimateUnlessThatIsBlankOrTaken) {
    office.Add("Budget", "BudgetID", {{"BudgetID", "12"}});
    // Fixes the clock, because a generated number is built from it: 2013, 3, 7 and 9 are the year,
    // month, minute and second without padding. The day 4 and the hour 14 do not appear.
    system.SetNow({2013, 3, 4, 14, 7, 9});
    const std::string absent = AddEstimate(kNull);
    const std::string blank = AddEstimate("   ");
    const std::string leading = AddEstimate(" 8");
    const std::string taken = AddEstimate("12");
    const std::string twice = AddEstimate("30");
    const std::string again = AddEstimate("30");
    FetchQuietly();

    for (const std::string& generated : {absent, blank, taken, again}) {
        const std::string budgetId = Budget(generated).Text("BudgetID");
        EXPECT_THAT(budgetId, StartsWith("2013379"
                                         "0."))
            << budgetId;
        // Also shows that the four generated numbers differ, although the clock stands still: two
        // budgets under one number would have two lines between them.
        EXPECT_THAT(Lines(budgetId), SizeIs(1));
    }
    EXPECT_EQ(Budget(leading).Text("BudgetID"), " 8");
    EXPECT_EQ(Budget(twice).Text("BudgetID"), "30");
    // The budget "12" that was there before, plus one for each of the six estimates.
    EXPECT_EQ(office.Count("Budget"), 7);
}

// A new budget is kept if at least one line was imported. Subtotals and grouped lines do not
// count, so the first two estimates leave nothing behind, neither a budget nor a number in the
// project.
TEST_P(EstimateImport, KeepsNoNewBudgetWithoutLinesButKeepsAnOldOne) {
    AddEstimate("1", {});
    AddEstimate("2", {EstimateLine({{"Desc", "subtotal"}}),
                      Line("EstimateLineGroupRet", {EstimateLine({{"ItemRef", "Design"}, {"Amount", 10}})})});
    const std::string old = AddEstimate("3");
    // Linked by hand to the third estimate, so the fetch meets it as an existing budget. It is
    // marked as an estimate, but its own description "Mine" is not replaced by the "From
    // QuickBooks" of a new budget.
    office.Add("Budget", "BudgetID", {{"BudgetID", "OLD"}, {"QBLinkID", old}, {"BudgetGroupDesc", "Mine"}});
    company.Change(old, {EstimateLine({{"Desc", "Subtotal"}})});
    FetchQuietly();

    EXPECT_EQ(office.Count("Budget"), 1);
    EXPECT_EQ(Budget(old).Text("BudgetGroupDesc"), "Mine");
    EXPECT_EQ(Budget(old)["IsEstimate"].Int(), -1);
    EXPECT_EQ(EstimateOfProject(), "");
    EXPECT_EQ(office.Count("BudgetActivity") + office.Count("BudgetExpense"), 0);
}

// The estimate for Acme itself has no project to go to and still becomes a budget. Of the two for
// the job, the first one fetched fills EstimateID, and the later one finds it taken.
TEST_P(EstimateImport, GivesAProjectOnlyItsFirstEstimate) {
    const std::string bare = AddEstimate("1", {EstimateLine({{"ItemRef", "Design"}, {"Amount", 10}})}, "Acme");
    AddEstimate("2");
    AddEstimate("3");
    FetchQuietly();

    EXPECT_EQ(Budget(bare).Text("BudgetID"), "1");
    EXPECT_EQ(EstimateOfProject(), "2");
    EXPECT_EQ(office.Count("Budget"), 3);
}

TEST_P(EstimateImport, LeavesAProjectItsEstimateAndAnOldBudgetItsProject) {
    office.Change(project, {{"EstimateID", "MINE"}});
    AddEstimate("1");
    FetchQuietly();
    EXPECT_EQ(EstimateOfProject(), "MINE");

    // Clearing the column does not bring the number back: the budget exists by now, and a fetch
    // that finds a budget again does not hand it to the project.
    office.Change(project, {{"EstimateID", kNull}});
    FetchQuietly();
    EXPECT_EQ(EstimateOfProject(), "");
}

// The search for a line goes by its TxnLineID, not by its budget. The moved row is therefore found
// and stays under "ELSEWHERE", and the recreated budget "5" is kept although no row carries its
// number.
TEST_P(EstimateImport, FindsALineAgainWhereverItStands) {
    const std::string id = AddEstimate("5");
    FetchQuietly();
    const std::string line = LineIds(id)[0];
    office.db.Execute(Sql{"DELETE FROM Budget"});
    office.db.Execute(Sql{"UPDATE BudgetActivity SET BudgetID = ?", "ELSEWHERE"});

    FetchQuietly();
    EXPECT_EQ(Budget(id).Text("BudgetID"), "5");
    EXPECT_EQ(office.Count("BudgetActivity"), 1);
    EXPECT_EQ(office.Linked("BudgetActivity", line).Text("BudgetID"), "ELSEWHERE");

    // A line whose item has become an expense code is a new expense line; the activity line stays.
    office.db.Execute(Sql{"UPDATE Activity SET QBLinkID = NULL"});
    // Design now leads to the expense code PRINT:, so the line is looked for among the expenses,
    // where it is not found. Both tables then hold a row with the same TxnLineID.
    office.db.Execute(Sql{"UPDATE Expense SET QBLinkID = ?", IdOf(company.Find("ItemService", "Design"))});
    FetchQuietly();
    EXPECT_EQ(office.Count("BudgetActivity"), 1);
    EXPECT_EQ(office.Linked("BudgetExpense", line).Text("ExpID"), "PRINT:");
}

// An existing budget is left alone as a whole: its design line stays at 100 instead of 900, and
// the added Prints line is not imported either. An estimate without a budget still comes in.
TEST_P(EstimateImport, NeverOverwritesWhenToldNot) {
    const std::string id = AddEstimate("1");
    FetchQuietly();
    company.Change(id, {EstimateLine({{"ItemRef", "Design"}, {"Amount", 900}}),
                        EstimateLine({{"ItemRef", "Prints"}, {"Amount", 5}})});
    const std::string fresh = AddEstimate("2");
    SetOptions({{"_OptNever", "True"}, {"_OptMostRecent", "False"}});
    FetchQuietly();

    EXPECT_THAT(Lines("1"), ElementsAre(StartsWith("A|DES:|" + WithoutDesc("Design work") + "|100|1|")));
    EXPECT_THAT(Lines(Budget(fresh).Text("BudgetID")), SizeIs(1));
}

TEST_P(EstimateImport, OverwritesOnlyWhatIsOlderThanTheWholeTimeOfTheChange) {
    const std::string id = AddEstimate("1", {EstimateLine({{"ItemRef", "Design"}, {"Amount", 100}}),
                                             EstimateLine({{"ItemRef", "Prints"}, {"Amount", 10}})});
    FetchQuietly();
    const std::vector<std::string> lines = LineIds(id);

    // QuickBooks changes the estimate at 14:30, 19:30 in UTC; the host, which keeps its dates in UTC, changed the print
    // line at 20:00, the rest at 10:00.
    company.On("EstimateQueryRq").Always().Rewrite([](std::string answer) {
        answer = Replace(answer, "<Amount>100.00</Amount>", "<Amount>200.00</Amount>");
        return Replace(answer, "<Amount>10.00</Amount>", "<Amount>20.00</Amount>");
    });
    office.db.Execute(Sql{"UPDATE Budget SET LastUpdated = ?", DateTime(2013, 3, 4, 10, 0)});
    office.db.Execute(Sql{"UPDATE BudgetActivity SET LastUpdated = ?", DateTime(2013, 3, 4, 10, 0)});
    office.db.Execute(Sql{"UPDATE BudgetExpense SET LastUpdated = ?", DateTime(2013, 3, 4, 20, 0)});
    bridge.SetIsSync(true);
    FetchQuietly();
    EXPECT_THAT(Lines("1"), ElementsAre(StartsWith("A|DES:|" + WithoutDesc("Design work") + "|200|1|"),
                                        StartsWith("E|PRINT:|" + WithoutDesc("Printing") + "|10|1|")));

    // A budget changed since leaves all its lines alone.
    office.db.Execute(Sql{"UPDATE Budget SET LastUpdated = ?", DateTime(2013, 3, 4, 20, 0)});
    // Taken alone, the print line is now older than the change, 10:00 against 19:30, and would go
    // to 20. The budget at 20:00 is newer and is checked for its lines as well, so the 10 stays.
    office.db.Execute(Sql{"UPDATE BudgetExpense SET LastUpdated = ?", DateTime(2013, 3, 4, 10, 0)});
    FetchQuietly();
    EXPECT_THAT(Lines("1"), ElementsAre(StartsWith("A|DES:|" + WithoutDesc("Design work") + "|200|1|"),
                                        StartsWith("E|PRINT:|" + WithoutDesc("Printing") + "|10|1|")));
}

// An estimate is taken back as a unit: the budget and the design line of "2" vanish along with the
// expense line that failed. What was imported before it stays, and "3" is not reached until the
// next fetch.
TEST_P(EstimateImport, TakesBackTheWholeEstimateThatFailsAndEndsTheRun) {
    const std::string first = AddEstimate("1");
    const std::string failing = AddEstimate("2", {EstimateLine({{"ItemRef", "Design"}, {"Amount", 10}}),
                                                  EstimateLine({{"ItemRef", "Prints"}, {"Amount", 10}})});
    const std::string last = AddEstimate("3");
    // Estimate "1" has no expense line, so the failure strikes in "2", after its design line.
    database.FailNext("INTO BudgetExpense");

    EXPECT_FALSE(Fetch(enEstimates));
    EXPECT_THAT(Boxes(), ElementsAre(StartsWith(ErrorBoxStart())));
    EXPECT_EQ(Budget(first).Text("BudgetID"), "1");
    EXPECT_EQ(office.Count("Budget"), 1);
    EXPECT_EQ(office.Count("BudgetActivity"), 1);
    EXPECT_EQ(office.Count("BudgetExpense"), 0);
    EXPECT_EQ(EstimateOfProject(), "1");

    // `FetchQuietly` expects no boxes, so the error box of the failed run has to be cleared first.
    desktop.ClearHistory();
    FetchQuietly();
    EXPECT_THAT(Lines(Budget(failing).Text("BudgetID")), SizeIs(2));
    EXPECT_EQ(Budget(last).Text("BudgetID"), "3");
}

TEST_P(EstimateImport, FailsAnEstimateWhoseLineCannotBePlacedOrFoundAgain) {
    AddEstimate("1");
    // In turn: the item cannot be looked up among the activities, the line cannot be looked up
    // among the budget's activities, and the line comes without a TxnLineID. As a failed round
    // leaves no rows, the next one starts from the same state with the same estimate.
    const std::function<void()> sabotages[] = {
        [&] { database.FailNext("FROM Activity"); },
        [&] { database.FailNext("FROM BudgetActivity"); },
        [&] {
            company.On("EstimateQueryRq").Rewrite([](std::string answer) {
                const std::size_t line = answer.find("<TxnLineID>");
                return answer.erase(line, answer.find("</TxnLineID>") + 12 - line);
            });
        },
    };
    for (const auto& sabotage : sabotages) {
        sabotage();
        EXPECT_FALSE(Fetch(enEstimates));
        EXPECT_THAT(Boxes(), ElementsAre(StartsWith(ErrorBoxStart())));
        EXPECT_EQ(office.Count("Budget"), 0);
        EXPECT_EQ(office.Count("BudgetActivity") + office.Count("BudgetExpense"), 0);
        desktop.ClearHistory();
    }
}

// Unlike a failing line, a failing update of the project neither takes the budget back nor shows a
// box, and the fetch still succeeds.
TEST_P(EstimateImport, KeepsTheBudgetWhenItsProjectCannotTakeIt) {
    const std::string id = AddEstimate("1");
    database.FailNext("UPDATE Project");

    FetchQuietly();
    EXPECT_EQ(Budget(id).Text("BudgetID"), "1");
    EXPECT_EQ(EstimateOfProject(), "");
}

// With its CustomerRef cut out of the answer, the estimate becomes a budget without a project on
// the qbXML way, while on the SDK way it ends the run with a box and leaves no budget.
TEST_P(EstimateImport, TakesAnEstimateWithoutCustomerOnlyOnTheQbxmlWay) {
    const std::string id = AddEstimate("1");
    company.On("EstimateQueryRq").Rewrite([](std::string answer) {
        const std::size_t start = answer.find("<CustomerRef>");
        return answer.erase(start, answer.find("</CustomerRef>") + 14 - start);
    });

    if (IsAustralian()) {
        FetchQuietly();
        EXPECT_EQ(Budget(id).Text("BudgetID"), "1");
    } else {
        EXPECT_FALSE(Fetch(enEstimates));
        EXPECT_THAT(Boxes(), ElementsAre(StartsWith(ErrorBoxStart())));
        EXPECT_EQ(office.Count("Budget"), 0);
    }
    EXPECT_EQ(EstimateOfProject(), "");
}

// An item that a line leaves out, or one that the host does not know, files the line under no code of the host; and an
// estimate without a customer goes to no project. SQL Server would find the rows that are linked to nothing for
// "QBLinkID = NULL" while ANSI_NULLS is off.
TEST_P(EstimateImport, FilesALineWithoutAnItemUnderNoCodeThatIsLinkedToNothing) {
    // These rows and the project below have no QBLinkID. They are what a lookup by a null link
    // could wrongly pick up, and LOOSE:, SPARE: or UNSENT: would then show in the results.
    office.Add("Activity", "ActivityID", {{"ActivityID", "LOOSE:"}, {"ActivityDescription", "Unsent work"}});
    office.Add("Expense", "ExpID", {{"ExpID", "SPARE:"}, {"ExpDescription", "Unsent cost"}});
    const HostRow unsent = office.AddProject(office.AddClient("Nobody"), "Unsent", {{"ProjectID", "UNSENT:"}});
    const std::string id = AddEstimate("7", {EstimateLine({{"ItemRef", "Design"}, {"Desc", "Plans"}, {"Amount", 50}}),
                                             EstimateLine({{"ItemRef", "Prints"}, {"Desc", "Sets"}, {"Amount", 40}}),
                                             EstimateLine({{"ItemRef", "Sundries"}, {"Desc", "Odds"}, {"Amount", 30}}),
                                             EstimateLine({{"Desc", "No item"}, {"Amount", 20}})});
    // Only the qbXML way takes an estimate without a customer.
    const std::string withoutCustomer =
        IsAustralian() ? AddEstimate("8", {EstimateLine({{"Desc", "No item"}, {"Amount", 10}})}) : "";
    company.On("EstimateQueryRq").Rewrite([&](std::string answer) {
        // The search for the CustomerRef starts at the TxnID of estimate "8", so that "7" keeps
        // its customer. On the SDK way there is no such estimate, and the answer passes unchanged.
        const std::size_t estimate = withoutCustomer.empty() ? std::string::npos : answer.find(withoutCustomer);
        if (estimate == std::string::npos) return answer;
        const std::size_t start = answer.find("<CustomerRef>", estimate);
        return answer.erase(start, answer.find("</CustomerRef>", start) + 14 - start);
    });
    // Has to come before the fetch, whose lookups it records for the check below.
    WatchLookupsByNullLink();

    FetchQuietly();

    EXPECT_THAT(lookupsByNullLink, IsEmpty());
    const std::vector<std::string> lines = LineIds(id);
    EXPECT_THAT(Lines("7"), ElementsAre("A|DES:|Plans|50|1|" + lines[0], "E|PRINT:|Sets|40|1|" + lines[1],
                                        "E||Odds|30|1|" + lines[2], "E||No item|20|1|" + lines[3]));
    EXPECT_EQ(EstimateOfProject(), "7");
    if (IsAustralian()) {
        EXPECT_THAT(Lines("8"), ElementsAre("E||No item|10|1|" + LineIds(withoutCustomer)[0]));
        EXPECT_EQ(office.Read(unsent).Text("EstimateID"), "");
    }
}

// An estimate without a number leaves the text of the one before it in the progress display, so
// "Estimate No. 1" appears twice for two different estimates.
TEST_P(EstimateImport, ShowsEachEstimateByItsNumberAndOneWithoutAsThePreviousOne) {
    AddEstimate("1");
    AddEstimate(kNull);
    AddEstimate("3");
    FetchQuietly();
    EXPECT_THAT(desktop.Progress().items, ElementsAre("Estimate No. 1", "Estimate No. 1", "Estimate No. 3"));
}

// The cancel brings up the question, but the run still handles both estimates and reports success.
// `FetchQuietly` would not do here, since it accepts no box.
TEST_P(EstimateImport, GoesOnAfterCancel) {
    AddEstimate("1");
    AddEstimate("2");
    desktop.CancelAtItem("Estimate No. 1");

    EXPECT_TRUE(Fetch(enEstimates));
    EXPECT_THAT(Boxes(), ElementsAre("Are you sure you want to Cancel?"));
    EXPECT_EQ(office.Count("Budget"), 2);
}

}  // namespace
}  // namespace plqb
