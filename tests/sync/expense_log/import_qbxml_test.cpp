/*
 * Fetches QuickBooks checks, bills and card charges into the ExpenseLog table of an "AU" host and
 * checks what becomes of each line. A test books transactions with Pay, runs Fetch, then reads the
 * rows back through the id of the QuickBooks line and compares columns, row counts and the log.
 * Whether a line becomes a row depends on links: its job must be a linked Project, and its payee
 * either a linked Employee or, for checks, someone whose rows the project's manager can take.
 * Several tests fetch again over the same data, because a later run must find its earlier rows
 * rather than add more.
 */
#include "sync/expense_log/fixture.h"

namespace plqb {
namespace {

// The host rows differ on purpose. TOWER: names a manager, ANN, who can take rows that have no
// linked payee, while TOWER:ROOF names none, so such a line on the roof has no owner and is passed
// over.
class ExpenseImportQbxml : public ExpenseFetchTest {
protected:
    ExpenseImportQbxml() : ExpenseFetchTest("AU") {
        office.Add("Project", "project_id", {{"ProjectID", "TOWER:"}, {"EmployeeID", "ANN"}, {"QBLinkID", tower}});
        office.Add("Project", "project_id", {{"ProjectID", "TOWER:ROOF"}, {"QBLinkID", roof}});
        // In this host the supplier is an Employee row, so its transactions are booked to BEST.
        // Nothing is linked to `stranger`, which is what makes the fallback to the manager
        // visible.
        office.Add("Employee", "EmployeeID", {{"EmployeeID", "BEST"}, {"IsSub", -1}, {"QBLinkID", supplier}});
        office.Add("Expense", "ExpID", {{"ExpID", "PRINT:"}, {"ExpDescription", "Prints"}, {"QBLinkID", printing}});
    }

    // Rows are linked by the id of the line, not of the transaction. `line` counts from 0 through
    // the list given to Pay, item and expense lines together.
    Recordset Row(const Element& transaction, std::size_t line = 0) {
        return office.Linked("ExpenseLog", LineId(transaction, line));
    }
};

TEST_F(ExpenseImportQbxml, ImportsEachLineOfACheckByItself) {
    // Six lines, of which the first three become rows. The other three name no job, a job that the
    // host does not hold, and the roof, which has no manager to stand in for the unlinked payee.
    const Element check =
        Pay("Check", stranger,
            {Item(tower, {{"Quantity", 3}, {"Cost", 10}, {"BillableStatus", "HasBeenBilled"}}),
             Item(tower, {{"ClassRef", travel}, {"Desc", "Taxi"}, {"Amount", 8}}),
             Expense(tower, 20, {{"BillableStatus", "NotBillable"}, {"AccountRef", "PLUnearnedRetAccount"}}),
             Expense(kNull, 1), Expense(elsewhere, 1), Expense(roof, 1)});
    const Element cash = Pay("Check", kNull, {Expense(tower, 5)});

    EXPECT_TRUE(Fetch(enExpenseLog));

    // The charge is quantity times cost, 3 * 10 = 30. The payee is unlinked, so the manager ANN
    // owns the row, and HasBeenBilled arrives as ELBilled "P".
    ExpectRow(Row(check, 0), {{"EmployeeID", "ANN"},
                              {"ProjectID", "TOWER:"},
                              {"ExpID", "PRINT:"},
                              {"ELDescription", "Prints"},
                              {"ELChgAmt", 30},
                              {"ELCost", 10},
                              {"ELUnits", 3},
                              {"ELMarkup", 0},
                              {"ELDate", kPaidOn},
                              {"LastUpdated", kNow + std::chrono::hours(5)},
                              {"ELBillable", -1},
                              {"ELBilled", "P"}});
    // With an Amount and no quantity or cost, the amount becomes the charge, the units are 1 and
    // the cost stays 0. No Expense row is linked to the class, so the code falls back to FROMQB:.
    ExpectRow(Row(check, 1),
              {{"ExpID", "FROMQB:"}, {"ELDescription", "Taxi"}, {"ELChgAmt", 8}, {"ELCost", 0}, {"ELUnits", 1}});
    // A line that is not billable keeps its 20 as cost and charges 0.
    ExpectRow(Row(check, 2),
              {{"ELDescription", "Stranger"}, {"ELChgAmt", 0}, {"ELCost", 20}, {"ELBillable", 0}, {"ELBilled", "N"}});
    ExpectRow(Row(cash), {{"ELDescription", "FROMQB"}, {"ELBillable", -1}});
    // The fallback code is not part of the set-up; the import has to create it before rows can
    // refer to it.
    ExpectRow(office.Read({"Expense", "ExpID", "FROMQB:"}), {{"ExpDescription", "From QuickBooks"}});
    // Three rows from the first check and one from the second.
    EXPECT_EQ(office.Count("ExpenseLog"), 4);
    EXPECT_THAT(Log(),
                AllOf(HasSubstr(elsewhere + " - Acme:Elsewhere' has not been transferred from QuickBooks to  Plandrel"),
                      HasSubstr("Employee ID not found in the Projects table where QBLinkID = '" + roof + "'")));

    // Equal row counts after a second fetch show that existing rows are found by their link, and
    // that the fallback code is not created again.
    const auto rows = simulation.RowCounts();
    EXPECT_TRUE(Fetch(enExpenseLog));
    EXPECT_EQ(simulation.RowCounts(), rows);
    ExpectRow(Row(check, 1), {{"ELChgAmt", 8}});
}

TEST_F(ExpenseImportQbxml, TakesOnlyTheExpenseLinesOfBillsAndCardCharges) {
    // The same five lines go into a bill and two card charges, so differences between the rows
    // come from the kind of transaction and its payee. Position 0 is the item line, hence the
    // expense lines start at 1.
    const RecordFields lines = {
        Item(tower, {{"Amount", 1}}),
        Expense(tower, 100, {{"ClassRef", travel}, {"Memo", "Train"}, {"BillableStatus", "NotBillable"}}),
        Expense(tower, 2, {{"Memo", std::string(120, 'x')}}),
        Expense(tower, 3, {{"AccountRef", "PLUnearnedRetAccount"}}), Expense(kNull, 4)};
    const Element bill = Pay("Bill", supplier, lines);
    const Element charge = Pay("CreditCardCharge", supplier, lines);
    Pay("CreditCardCharge", stranger, lines);

    EXPECT_TRUE(Fetch(enExpenseLog));

    // On a bill the class name wins over the memo "Train" as description, and NotBillable moves
    // the 100 from charge to cost.
    ExpectRow(
        Row(bill, 1),
        {{"EmployeeID", "BEST"}, {"ELDescription", "Travel"}, {"ELChgAmt", 0}, {"ELCost", 100}, {"ELBilled", "N"}});
    // A memo of 120 characters is cut to 100.
    ExpectRow(Row(bill, 2), {{"ELDescription", std::string(100, 'x')}, {"ELChgAmt", 2}});
    // The same line on a card charge is described by the payee's name and keeps its charge of 100
    // although it is marked NotBillable.
    ExpectRow(Row(charge, 1),
              {{"ELDescription", "Best Supply"}, {"ELChgAmt", 100}, {"ELBillable", 0}, {"ELBilled", kNull}});
    ExpectRow(Row(charge, 3), {{"ELChgAmt", 3}});
    // Fifteen lines were sent and five rows remain.
    EXPECT_EQ(office.Count("ExpenseLog"), 5);
    EXPECT_THAT(Log(), HasSubstr("the job with List ID = '' has not been transferred"));
}

TEST_F(ExpenseImportQbxml, RewritesOnlyRowsThatAreNeitherBilledNorProtected) {
    const Element bill = Pay("Bill", supplier, {Expense(tower, 100)});
    const Element charge = Pay("CreditCardCharge", supplier, {Expense(tower, 100)});
    // Makes the fetch obey the options stored in the host's settings, which the cases below
    // switch.
    bridge.SetUsePreferencesKX(true);
    EXPECT_TRUE(Fetch(enExpenseLog));
    // What the most-recent option compares with: the local midnight of the day QuickBooks created them, in UTC.
    constexpr DateTime kDayBegan = kNow.Date() + std::chrono::hours(5);

    // The boundary is inclusive: a row changed exactly at kDayBegan is still rewritten, one
    // changed a second later is kept. A billed mark protects a row in lower case too, and OptNever
    // protects it whatever its date.
    const struct {
        bool never;
        DateTime changed;
        std::string_view billed;
        bool isRewritten;
    } kCases[] = {
        {false, kDayBegan, "N", true},  {false, kDayBegan + std::chrono::seconds(1), "N", false},
        {false, kDayBegan, "b", false}, {false, kDayBegan, "P", false},
        {true, kDayBegan, "N", false},
    };
    for (const auto& [never, changed, billed, isRewritten] : kCases) {
        office.SetSetting("QBGET__Expense Log (QB)_OptNever", never ? "True" : "False");
        // There is no WHERE, so the bill's and the charge's row both start each case with the
        // marker amount 1, which survives only if the fetch leaves the row alone.
        office.db.Execute(
            Sql{"UPDATE ExpenseLog SET ELChgAmt = 1, ELMarkup = 10, ELTax1 = 5, ELTax2 = 5, "
                "LastUpdated = ?, ELBilled = ?",
                changed, billed});

        EXPECT_TRUE(Fetch(enExpenseLog));

        SCOPED_TRACE(changed.ToIso() + std::string(billed));
        // 100 plus 10% markup is 110; both 5% taxes are taken on that 110, so 110 + 5.5 + 5.5 =
        // 121. Compounding the taxes would give 121.275.
        ExpectRow(Row(bill), {{"ELChgAmt", isRewritten ? 121 : 1}, {"ELMarkup", 10}});
        // A rewritten card charge ignores the host's markup and taxes: the amount goes back to 100
        // and the markup to 0.
        ExpectRow(Row(charge), {{"ELChgAmt", isRewritten ? 100 : 1}, {"ELMarkup", isRewritten ? 0 : 10}});
    }
}

// Whatever a user leaves out of a check or a card charge, its rows go to the payee and the job that it names, and never
// to a host row that is linked to nothing, which SQL Server finds for "QBLinkID = NULL" while ANSI_NULLS is off.
TEST_F(ExpenseImportQbxml, GivesALineWithoutAJobOrAPayeeToNoRowThatIsLinkedToNothing) {
    // A project and an employee without a QBLinkID serve as bait: a lookup by a null link could
    // find them and book a line to LOOSE.
    office.Add("Project", "project_id", {{"ProjectID", "UNSENT:"}, {"EmployeeID", "LOOSE"}});
    office.Add("Employee", "EmployeeID", {{"EmployeeID", "LOOSE"}, {"IsSub", -1}});
    // A check without a linked payee falls back to the manager ANN, but a card charge without a
    // payee is passed over. A line without a linked job is passed over in both kinds.
    const struct {
        std::string_view kind;
        Value payee;
        Value job;
        std::string_view owner;  ///< empty when the line is passed over
    } kCases[] = {
        {"Check", supplier, tower, "BEST"},
        {"Check", kNull, tower, "ANN"},
        {"Check", stranger, tower, "ANN"},
        {"Check", supplier, kNull, ""},
        {"Check", kNull, kNull, ""},
        {"Check", supplier, elsewhere, ""},
        {"CreditCardCharge", supplier, tower, "BEST"},
        {"CreditCardCharge", supplier, kNull, ""},
        {"CreditCardCharge", kNull, tower, ""},
    };
    std::vector<Element> paid;
    for (const auto& each : kCases) paid.push_back(Pay(each.kind, each.payee, {Expense(each.job, 5)}));
    WatchLookupsByNullLink();

    EXPECT_TRUE(Fetch(enExpenseLog));

    EXPECT_THAT(lookupsByNullLink, IsEmpty());
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(i);
        // Asks by the line's link alone, so a row booked to the wrong project would show up here
        // instead of looking absent.
        const Recordset row =
            office.db.Open(Sql{"SELECT EmployeeID, ProjectID FROM ExpenseLog WHERE QBLinkID = ?", LineId(paid[i])});
        EXPECT_EQ(row.Eof(), kCases[i].owner.empty());
        if (!row.Eof()) ExpectRow(row, {{"EmployeeID", kCases[i].owner}, {"ProjectID", "TOWER:"}});
    }
}

TEST_F(ExpenseImportQbxml, WaitsForAPayeeWhoseImportFailedRatherThanGiveItsRowsToTheManager) {
    const std::string employee = IdOf(company.Add("Employee", {{"FirstName", "Bob"}, {"LastName", "Roy"}}));
    const Element check = Pay("Check", employee, {Expense(tower, 1)});
    // The failed insert leaves Bob without a host row although QuickBooks knows him as an
    // employee. That differs from `stranger`, whose rows do go to the manager.
    database.FailNext("INSERT INTO Employee");
    Fetch(enEmployees);

    // Waiting is not an error: the fetch succeeds and writes nothing, so the line stays free for a
    // later run to book to Bob.
    EXPECT_TRUE(Fetch(enExpenseLog));
    EXPECT_EQ(office.Count("ExpenseLog"), 0);

    EXPECT_TRUE(Fetch(enEmployees));
    EXPECT_TRUE(Fetch(enExpenseLog));
    ExpectRow(Row(check), {{"EmployeeID", office.Linked("Employee", employee)["EmployeeID"]}});
}

TEST_F(ExpenseImportQbxml, AnErrorEndsItsKindAndTheFetchFails) {
    const Element check = Pay("Check", supplier, {Expense(tower, 1), Expense(tower, 2), Expense(tower, 3)});
    const Element bill = Pay("Bill", supplier, {Expense(tower, 4)});
    // The first line of the check is written and the second fails. The third is then not tried,
    // but the bill, being another kind, is still imported.
    database.FailNth(2, "INSERT INTO ExpenseLog");

    EXPECT_FALSE(Fetch(enExpenseLog));

    EXPECT_THAT(Boxes(), ElementsAre(StartsWith("Error in 'MoveExpenseLogToPL()' :- \r")));
    // The row written before the error stays; lines already booked are not undone.
    ExpectRow(Row(check), {{"ELChgAmt", 1}});
    ExpectRow(Row(bill), {{"ELChgAmt", 4}});
    EXPECT_EQ(office.Count("ExpenseLog"), 2);
}

}  // namespace
}  // namespace plqb
