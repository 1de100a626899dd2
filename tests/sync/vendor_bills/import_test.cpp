/*
 * Runs the fetch of QuickBooks vendor bills between a simulated company file and a host database,
 * and checks the rows, slips, log text and message boxes that it leaves. A test puts bills into
 * company, calls Fetch, and finds the result in office through QBLinkID, which holds the
 * QuickBooks id of a bill or line. The fixtures build on one another: BillImport seeds linked
 * records, BillLineEdit adds a bill whose money can be totalled on both sides, and WhoMadeIt adds
 * what the host's user enters or changes. The suites run for both ways of talking to QuickBooks,
 * and IsAustralian() picks the expected result where the qbXML way differs from the SDK way.
 */
#include <fmt/core.h>

#include <algorithm>

#include "support/bridge_test.h"

namespace plqb {
namespace {

using sandbox::RecordField;
using sandbox::RecordFields;

/// A QuickBooks with a vendor, a job and two items, all known to the host's older tables.
class BillImport : public BothWaysTest {
protected:
    // The test of a line that cannot be saved expects this day in the log as 2/20/2013, so a
    // change here has to be made there too.
    static constexpr DateTime kBilledOn{2013, 2, 20};

    // The ids used here are members with initialisers, which run before this body, so each host
    // row can be linked to a QuickBooks record that already exists.
    BillImport() {
        office.AddClient("Acme", {{"QBLinkID", acme}});
        office.Add("Employee", "EmployeeID", {{"EmployeeID", "BEST"}, {"IsSub", -1}, {"QBLinkID", supplier}});
        // The host calls the project "Tower block" while QuickBooks calls the job "Tower", so a
        // row that reads "Tower block" shows that the name came from the host's project.
        office.Add("Project", "project_id",
                   {{"ProjectID", "TOWER:"}, {"ProjectName", "Tower block"}, {"QBLinkID", tower}});
        // The code's id differs from the item's name in QuickBooks, so a time entry can reach
        // DRAFT: through the link but not by matching names.
        office.Add("Activity", "ActivityID",
                   {{"ActivityID", "DRAFT:"}, {"ActivityDescription", "Drafting"}, {"QBLinkID", drafting}});
        office.Add("Expense", "ExpID", {{"ExpID", "PRINT:"}, {"ExpDescription", "Prints"}, {"QBLinkID", printing}});
    }

    // A null vendor stands for the supplier that the host knows, so this helper cannot make a bill
    // that has no vendor at all. The returned element carries the ids that QuickBooks gave the
    // bill and its lines, which the tests then look up in the host.
    Element AddBill(RecordFields fields, const Value& vendor = {}) {
        fields.push_back({"VendorRef", vendor.IsNull() ? Value(supplier) : vendor});
        return company.Add("Bill", fields);
    }

    // The two references go in front of the caller's fields. A null job is handed on as a null
    // CustomerRef, which is how the tests make a line that names no customer.
    static RecordField Item(const Value& item, const Value& job, RecordFields fields = {}) {
        fields.insert(fields.begin(), {{"ItemRef", item}, {"CustomerRef", job}});
        return Line("ItemLineRet", std::move(fields));
    }

    // An expense line names an account and no item, so there is no item code to look up for it.
    // The tests expect such a line under the host's code FROMQB: when the vendor bill fetch writes
    // it.
    static RecordField Expense(const Value& job, Currency amount, RecordFields fields = {}) {
        fields.insert(fields.begin(), {{"AccountRef", "Other Income"}, {"CustomerRef", job}, {"Amount", amount}});
        return Line("ExpenseLineRet", std::move(fields));
    }

    // The position counts from 0 among the lines of one kind, so the first expense line is 0 even
    // when item lines stand before it. A position past the end throws from at(). The id is read
    // from the element passed in, and after a company.Change the tests still use the old element
    // to get the ids of lines that were replaced.
    static std::string LineId(const Element& bill, std::string_view kind, std::size_t position = 0) {
        return TextsOf(bill.Children(kind), "TxnLineID").at(position);
    }

    /// Compares as text, so that the type of a column does not matter.
    static void ExpectRow(const Recordset& row, Assignments expected) {
        // Columns that are not listed go unchecked, and a mismatch prints the column's name.
        for (const Assignment& each : expected) EXPECT_EQ(row.Text(each.column), each.value.Text()) << each.column;
    }

    // At most one of the two options ends up on: "_OptNever" turns that one on and the other off,
    // and an empty string turns both off. The call also makes the bridge use the saved
    // preferences, and nothing here turns that back.
    void SetOption(std::string_view option) {
        bridge.SetUsePreferencesKX(true);
        // The loop variable is a std::string so that it can be appended to the literal with +.
        // Both settings are written on each call, so a choice from an earlier case cannot linger.
        for (const std::string each : {"_OptNever", "_OptMostRecent"}) {
            office.SetSetting("QBGET__Vendor Bill(QB)" + each, each == option ? "True" : "False");
        }
    }

    // Members are initialised in the order of their declaration. Acme has to come before Tower,
    // which names it as its parent.
    std::string acme = IdOf(company.Add("Customer", {{"Name", "Acme"}}));
    std::string tower = IdOf(company.Add("Customer", {{"Name", "Tower"}, {"ParentRef", "Acme"}}));
    std::string supplier = IdOf(company.Add("Vendor", {{"Name", "Best Supply"}}));
    std::string drafting = IdOf(company.Add("ItemService", {{"Name", "Drafting"}}));
    std::string printing = IdOf(company.Add("ItemOtherCharge", {{"Name", "Printing"}}));
};

// Checks the columns that a bill, a time entry and two kinds of expense row receive, then fetches
// again to show that a bill already held is matched and not added a second time.
TEST_P(BillImport, WritesTheBillWithItsItemAndExpenseLinesOnce) {
    const Element bill = AddBill({{"RefNumber", "B-100"},
                                  {"TxnDate", kBilledOn},
                                  {"DueDate", kBilledOn + std::chrono::days(30)},
                                  {"Memo", "February"},
                                  Item(drafting, tower, {{"Desc", "Sections"}, {"Quantity", 3}, {"Cost", 40}}),
                                  Item(printing, tower, {{"Quantity", 2}, {"Cost", 7.5}}),
                                  Expense(tower, 200, {{"Memo", std::string(150, 'm')}})});

    EXPECT_TRUE(Fetch(enVendorBill));

    const Recordset row = office.Linked("VendorBill", IdOf(bill));
    // The bill's own key is kept for two uses: the rows of the lines must carry it in
    // VendorBillID, and the second fetch must leave it as it is.
    const std::string key = row.Text("VendorBillID");
    // The key has the form of a GUID in braces: 32 digits, 4 hyphens and 2 braces make 38
    // characters.
    EXPECT_THAT(key, AllOf(StartsWith("{"), EndsWith("}"), SizeIs(38)));
    // The bill's LastUpdated comes from the time of change in QuickBooks, moved by five hours to
    // UTC. The options that compare dates depend on that, as a stamp of the fetch's own time would
    // make the host look newer than it is.
    ExpectRow(row, {{"BillNumber", "B-100"},
                    {"BillDate", kBilledOn},
                    {"BillDueDate", kBilledOn + std::chrono::days(30)},
                    {"VendorID", "BEST"},
                    {"BillMemo", "February"},
                    {"BillRef", "From QuickBooks"},
                    {"LastUpdated", bill.Get("TimeModified").Date() + std::chrono::hours(5)}});
    // The line's Desc takes the place of the activity's description. Its cost of 40 is used as
    // cost rate and as bill rate. Unlike the bill, the time entry is stamped with the time of the
    // fetch.
    ExpectRow(office.Linked("TimeEntry", LineId(bill, "ItemLineRet")), {{"VendorBillID", key},
                                                                        {"EmployeeID", "BEST"},
                                                                        {"ProjectID", "TOWER:"},
                                                                        {"ProjectName", "Tower block"},
                                                                        {"ActivityID", "DRAFT:"},
                                                                        {"TEDescription", "Sections"},
                                                                        {"TEHours", 3},
                                                                        {"aHours", 3},
                                                                        {"TECostRate", 40},
                                                                        {"TEBillRate", 40},
                                                                        {"TEDate", kBilledOn},
                                                                        {"TEBill", -1},
                                                                        {"TEBillStatus", "N"},
                                                                        {"ApprovedBy", "SUPERVISOR"},
                                                                        {"ApprovalStatus", 2},
                                                                        {"isSub", -1},
                                                                        {"LastUpdated", kNow + std::chrono::hours(5)}});
    // This line has no Desc, so the description falls back to the one of the host's expense code.
    // The charge is the quantity times the cost: 2 x 7.5 = 15.
    ExpectRow(office.Linked("ExpenseLog", LineId(bill, "ItemLineRet", 1)), {{"VendorBillID", key},
                                                                            {"ExpID", "PRINT:"},
                                                                            {"ELDescription", "Prints"},
                                                                            {"ELUnits", 2},
                                                                            {"ELCost", 7.5},
                                                                            {"ELChgAmt", 15},
                                                                            {"ELBilled", "N"},
                                                                            {"ELBillable", -1},
                                                                            {"ExpType", 0}});
    // An expense line has an amount but no quantity, so it becomes 1 unit at 200. Its memo of 150
    // characters is cut to the first 100.
    ExpectRow(office.Linked("ExpenseLog", LineId(bill, "ExpenseLineRet")), {{"VendorBillID", key},
                                                                            {"ExpID", "FROMQB:"},
                                                                            {"ELDescription", std::string(100, 'm')},
                                                                            {"ELUnits", 1},
                                                                            {"ELCost", 200},
                                                                            {"ELChgAmt", 200},
                                                                            {"ELDate", kBilledOn}});

    // The row counts catch an added or deleted row, and the unchanged key catches a bill that was
    // deleted and inserted anew, which would leave the counts equal.
    const auto rows = simulation.RowCounts();
    EXPECT_TRUE(Fetch(enVendorBill));
    EXPECT_EQ(simulation.RowCounts(), rows);
    EXPECT_EQ(office.Linked("VendorBill", IdOf(bill)).Text("VendorBillID"), key);
    EXPECT_THAT(Boxes(), IsEmpty());
}

// QuickBooks may leave out a line's quantity, cost or both, and the fetch then works them out from
// the amount. The two ways agree on the cost and the tax, and differ in the quantity they assume.
TEST_P(BillImport, FillsWhatALineLeavesOutByTheWay) {
    // A line without a quantity counts as 0 hours on the qbXML way and as 1 hour on the SDK way.
    const double absentQuantity = IsAustralian() ? 0 : 1;
    // The cost is the amount over the quantity, 100 / 4 = 25, or the amount itself when the
    // quantity is 0 or absent. The tax is a percentage of the amount: 9 of 90 is 10, 10 of 80 is
    // 12.5, and 10 of 300 is rounded to 3.33. With a negative amount the tax is 0, although 10
    // over -30 would give about -33.33.
    const struct {
        RecordFields given;
        double hours;
        Currency cost;
        double taxPercent;
    } kCases[] = {
        {{{"Quantity", 4}, {"Amount", 100}}, 4, 25, 0},
        {{{"Quantity", 0}, {"Amount", 90}, {"Tax1Amount", 9}}, 0, 90, 10},
        {{{"Amount", 80}, {"Tax1Amount", 10}}, absentQuantity, 80, 12.5},
        {{{"Amount", 300}, {"Tax1Amount", 10}, {"Cost", 300}}, absentQuantity, 300, 3.33},
        {{{"Amount", -30}, {"Tax1Amount", 10}, {"Cost", -30}}, absentQuantity, -30, 0},
        {{}, absentQuantity, 0, 0},  // QuickBooks gives an amount of 0
    };
    RecordFields lines;
    // The cases share one bill and are added in order, so that line i of the bill belongs to
    // kCases[i].
    for (const auto& each : kCases) lines.push_back(Item(drafting, tower, each.given));
    const Element bill = AddBill(lines);

    EXPECT_TRUE(Fetch(enVendorBill));

    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(i);
        const Recordset row = office.Linked("TimeEntry", LineId(bill, "ItemLineRet", i));
        ExpectRow(row, {{"TEHours", kCases[i].hours}, {"TECostRate", kCases[i].cost}, {"TEBillRate", kCases[i].cost}});
        // The comparison is of doubles, so an unrounded 3.3333 would not pass for 3.33.
        EXPECT_DOUBLE_EQ(row["TETax1"].Double(), kCases[i].taxPercent);
    }
}

// A line needs a code for its item and a project for its customer, and a bill needs a known vendor
// and at least one line that can be placed. Where one of these is missing, the fetch passes over
// the line or bill without an error.
TEST_P(BillImport, PassesOverWhatTheHostCannotPlaceAndDropsABillLeftEmpty) {
    // The stranger, the item and the job are added to QuickBooks alone: no Employee, Activity or
    // Project row in the host links to them.
    const std::string stranger = IdOf(company.Add("Vendor", {{"Name", "Stranger"}}));
    const std::string unknownItem = IdOf(company.Add("ItemService", {{"Name", "Survey"}}));
    const std::string unknownJob = IdOf(company.Add("Customer", {{"Name", "Annex"}, {"ParentRef", "Acme"}}));
    // Of these six lines the last alone has both a known code and a known project. The others lack
    // the item's code, the customer, or the project of the customer.
    const Element kept = AddBill({Item(unknownItem, tower), Item(drafting, kNull), Item(drafting, unknownJob),
                                  Expense(kNull, 5), Expense(unknownJob, 6), Expense(tower, 7)});
    // Each of these lines fails for one reason, so nothing is left to hang on the bill, and the
    // bill itself must not stay behind as an empty row.
    const Element dropped = AddBill({Item(unknownItem, tower), Expense(kNull, 5), Expense(unknownJob, 6)});
    // The line could be placed, so it is the unknown vendor that keeps this bill out.
    AddBill({Expense(tower, 8)}, stranger);

    EXPECT_TRUE(Fetch(enVendorBill));

    EXPECT_EQ(office.Count("VendorBill"), 1);
    // Only the bill that the fetch added is written down as its, and the one that it dropped is not.
    const auto isWrittenDown = [&](const Element& bill) {
        // A fetched bill is recorded in PLSTable under QBFETCHEDBILL_ followed by its id.
        return office.db.Exists(Sql{"SELECT * FROM PLSTable WHERE ParamName = ?", "QBFETCHEDBILL_" + IdOf(bill)});
    };
    EXPECT_TRUE(isWrittenDown(kept));
    EXPECT_FALSE(isWrittenDown(dropped));
    // Position 2 is the third expense line, the one for 7 on the known project.
    EXPECT_EQ(office.Linked("VendorBill", IdOf(kept)).Text("VendorBillID"),
              office.Linked("ExpenseLog", LineId(kept, "ExpenseLineRet", 2)).Text("VendorBillID"));
    EXPECT_EQ(office.Count("ExpenseLog"), 1);
    EXPECT_EQ(office.Count("TimeEntry"), 0);
    // Passing over a line is an ordinary result: no message box opens and the log has no "Error",
    // although two bills are missing.
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_THAT(Log(), Not(HasSubstr("Error")));
}

// What a fetch writes down of a bill in PLSTable, that it added the bill or the lines that sent slips went out as, is
// written in the bill's own transaction: where it cannot be written, the bill is not kept, the fetch fails with the
// error box, and the next fetch brings the bill whole.
TEST_P(BillImport, KeepsNoBillWhoseRecordCannotBeWritten) {
    // One pass strikes the record that the fetch added the bill, and the other the record of the
    // lines that sent slips went out as.
    for (const std::string_view row : {"QBFETCHEDBILL_", "QBSENTLINES_"}) {
        SCOPED_TRACE(row);
        const Element bill = AddBill({Item(printing, tower, {{"Quantity", 1}, {"Cost", 4}}), Expense(tower, 5)});
        // This record concerns lines that already went out from the host as a slip, so the pass
        // needs such a slip, marked with flag_approved 1, on the item line before the bill is
        // fetched.
        if (row == "QBSENTLINES_") {
            office.Add("time_expense", "time_expense_id",
                       {{"time_expense_id", "{00000000-0000-0000-0000-00000000005E}"},
                        {"QBLinkID", LineId(bill, "ItemLineRet")},
                        {"flag_approved", 1}});
        }
        // PLSTable keys its records by a prefix and the bill's id, so this name picks out the
        // write for this bill alone.
        const std::string name = std::string(row) + IdOf(bill);
        bool struck = false;
        // The hook sees the statements that the fetch runs and fails the one write that binds the
        // record's name as a value. It captures locals of this pass by reference, so it has to be
        // taken off again before the pass ends.
        database.SetHook([&](const sandbox::Statement& statement) {
            if (!statement.writes || struck ||
                std::ranges::none_of(statement.values, [&](const Value& value) { return value.Text() == name; })) {
                return;
            }
            // The flag is set before the throw, so the failure happens once and whatever the fetch
            // writes afterwards, such as its log, is not struck as well.
            struck = true;
            throw Error(errors::kUnspecified, sandbox::SqliteDatabase::kFailure);
        });

        EXPECT_FALSE(Fetch(enVendorBill));
        // The second fetch below has to run without the failure.
        database.SetHook({});

        // Without this check the test could pass on a fetch that failed for another reason, or
        // that never tried to write the record.
        ASSERT_TRUE(struck);
        // The boxes of both passes pile up in one list, so the last one is the one to read.
        EXPECT_THAT(Boxes().back(), StartsWith("Error in 'MoveVendorBillToPL()' :- \rThe record was not saved because "
                                               "a part of it failed."));
        if (row == "QBSENTLINES_") {
            EXPECT_THAT(Log(), HasSubstr("Move Vendor Bills to PL: The lines of the bill with TxnID = '" + IdOf(bill) +
                                         "' that slips went out as could not be written down"));
        }
        // The bill and the row of its expense line must both be gone. Either of them left behind
        // would show that the record was written outside the bill's transaction.
        EXPECT_FALSE(office.db.Exists(Sql{"SELECT * FROM VendorBill WHERE QBLinkID = ?", IdOf(bill)}));
        EXPECT_FALSE(
            office.db.Exists(Sql{"SELECT * FROM ExpenseLog WHERE QBLinkID = ?", LineId(bill, "ExpenseLineRet")}));

        // With the hook gone the same bill is imported in full, which shows that the failed run
        // left nothing that makes the fetch take the bill for one it already has.
        EXPECT_TRUE(Fetch(enVendorBill));
        EXPECT_TRUE(office.db.Exists(Sql{"SELECT * FROM VendorBill WHERE QBLinkID = ?", IdOf(bill)}));
        EXPECT_TRUE(
            office.db.Exists(Sql{"SELECT * FROM ExpenseLog WHERE QBLinkID = ?", LineId(bill, "ExpenseLineRet")}));
        EXPECT_TRUE(office.db.Exists(Sql{"SELECT * FROM PLSTable WHERE ParamName = ?", name}));
        // The bill leaves QuickBooks, so that the fetches of the next pass deal with that pass's
        // bill alone.
        company.Remove(IdOf(bill));
    }
}

// A bill finds what earlier fetches wrote down of it by its keys in PLSTable, which gains rows with every bill and
// line that a fetch adds: what the fetch of a bill costs does not grow with them.
TEST_P(BillImport, WalksNoTableWholeForABill) {
    // Adds one bill and returns how many full scan steps its fetch took.
    const auto stepsOfAFetch = [&] {
        AddBill({Item(drafting, tower, {{"Quantity", 1}, {"Cost", 4}}), Expense(tower, 5)});
        // The counter is read after the bill is added, so the cost of adding it does not count.
        const std::int64_t before = database.FullScanSteps();
        EXPECT_TRUE(Fetch(enVendorBill));
        return database.FullScanSteps() - before;
    };
    // The first fetch runs while PLSTable has few rows and gives the figure to compare with.
    const std::int64_t first = stepsOfAFetch();
    // Stands in for the records of earlier fetches: 200 lines, with i / 4 giving four lines to
    // each of 50 bills, so L-0 to L-3 belong to T-0 and L-4 starts T-1.
    for (int i = 0; i < 200; ++i) {
        office.db.Execute(Sql{"INSERT INTO PLSTable (ParamName, ParamValue) VALUES (?, ?)",
                              fmt::format("QBFETCHEDLINE_L-{}", i), fmt::format("T-{}", i / 4)});
    }
    // Walking the 200 added rows even once would go past the allowance of 50, which leaves room
    // for the small extra work of a second bill.
    EXPECT_LT(stepsOfAFetch(), first + 50);
}

// SQL Server takes "QBLinkID = NULL" for true of every unlinked row while ANSI_NULLS is off, so a line without an item
// must not ask for the code linked to nothing.
TEST_P(BillImport, LooksUpNoCodeForALineWithoutAnItem) {
    // These two codes have no QBLinkID. They are what a lookup by a null link would wrongly find.
    office.Add("Activity", "ActivityID", {{"ActivityID", "LOOSE:"}, {"ActivityDescription", "Unlinked"}});
    office.Add("Expense", "ExpID", {{"ExpID", "SPARE:"}, {"ExpDescription", "Unlinked"}});
    // The first line has no ItemRef and so no code. The second is complete and shows that the bill
    // is still imported around the line that is passed over.
    const Element bill = AddBill({Line("ItemLineRet", {{"CustomerRef", tower}, {"Desc", "No item"}, {"Amount", 9}}),
                                  Item(printing, tower, {{"Quantity", 1}, {"Cost", 4}})});
    // The watch has to start before the fetch, whose lookups it records in lookupsByNullLink.
    WatchLookupsByNullLink();

    EXPECT_TRUE(Fetch(enVendorBill));

    // The lookups are checked as well as the rows, because a database that treats "= NULL" as
    // unknown finds nothing and would hide a wrong lookup.
    EXPECT_THAT(lookupsByNullLink, IsEmpty());
    EXPECT_EQ(office.Count("TimeEntry"), 0);
    EXPECT_EQ(office.Linked("ExpenseLog", LineId(bill, "ItemLineRet", 1)).Text("ExpID"), "PRINT:");
    EXPECT_EQ(office.Count("ExpenseLog"), 1);
}

// A line's customer may be left out, or be a job that the host lacks; neither books the line to a project that was
// never sent, which SQL Server would find for "QBLinkID = NULL" while ANSI_NULLS is off.
TEST_P(BillImport, BooksALineWithoutACustomerToNoProjectThatIsLinkedToNothing) {
    // This project has no QBLinkID. A line booked to UNSENT: would show that a null customer was
    // looked up after all.
    office.Add("Project", "project_id", {{"ProjectID", "UNSENT:"}, {"ProjectName", "Never sent"}});
    // Annex is a job in QuickBooks without a project in the host, so its id is real but finds
    // nothing there.
    const std::string annex = IdOf(company.Add("Customer", {{"Name", "Annex"}, {"ParentRef", "Acme"}}));
    // The item lines have to stand before the expense lines in this table, because the ids are
    // gathered in that order further on and matched by index.
    const struct {
        RecordField line;
        std::string_view project;  ///< empty when the line is passed over
    } kCases[] = {
        {Item(drafting, tower), "TOWER:"},
        {Item(printing, tower), "TOWER:"},
        {Line("ItemLineRet", {{"ItemRef", drafting}, {"Quantity", 1}, {"Cost", 4}}), ""},
        {Line("ItemLineRet", {{"ItemRef", printing}, {"Quantity", 1}, {"Cost", 4}}), ""},
        {Item(printing, annex), ""},
        {Expense(tower, 5), "TOWER:"},
        {Expense(kNull, 6), ""},
        {Expense(annex, 7), ""},
    };
    RecordFields lines;
    for (const auto& each : kCases) lines.push_back(each.line);
    const Element bill = AddBill(lines);
    WatchLookupsByNullLink();

    EXPECT_TRUE(Fetch(enVendorBill));

    EXPECT_THAT(lookupsByNullLink, IsEmpty());
    // The ids of the five item lines come first and those of the three expense lines after them,
    // so that ids[i] belongs to kCases[i].
    std::vector<std::string> ids = TextsOf(bill.Children("ItemLineRet"), "TxnLineID");
    for (const Element& line : bill.Children("ExpenseLineRet")) ids.push_back(line.Text("TxnLineID"));
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(i);
        // A line may have become a time entry or an expense row, so both tables are asked. A line
        // that was passed over is in neither, and the empty result reads as the empty project of
        // its case.
        const Value project = office.db.Scalar(
            Sql{"SELECT ProjectID FROM TimeEntry WHERE QBLinkID = ? UNION SELECT ProjectID FROM ExpenseLog WHERE "
                "QBLinkID = ?",
                ids[i], ids[i]});
        EXPECT_EQ(project.Text(), kCases[i].project);
    }
}

// A bill without a number is given one, which later fetches must keep. A bill without dates takes
// the time at which QuickBooks created it.
TEST_P(BillImport, NumbersABillWithoutOneOnceAndDatesItByItsCreation) {
    const Element bill = AddBill({{"TxnDate", kNull}, {"DueDate", kNull}, Expense(tower, 5)});
    // This number consists of blanks: it is present but says nothing, and the two ways treat it
    // differently.
    const Element blank = AddBill({{"RefNumber", "  "}, Expense(tower, 5)});
    const DateTime created = bill.Get("TimeCreated").Date();

    EXPECT_TRUE(Fetch(enVendorBill));

    const std::string blankNumber = office.Linked("VendorBill", IdOf(blank)).Text("BillNumber");
    // The qbXML way keeps the blanks as the number, while the SDK way numbers the bill as if it
    // had none.
    if (IsAustralian()) {
        EXPECT_EQ(blankNumber, "  ");
    } else {
        EXPECT_THAT(blankNumber, StartsWith("2013330"));
    }

    const std::string number = office.Linked("VendorBill", IdOf(bill)).Text("BillNumber");
    EXPECT_THAT(number, StartsWith("2013330"));  // year, month, minute and second, then the random fraction
    // The qbXML way drops the time of day from the date of creation, and the SDK way keeps it. The
    // bill and its expense line must agree in this.
    const DateTime expected = IsAustralian() ? created.Date() : created;
    ExpectRow(office.Linked("VendorBill", IdOf(bill)), {{"BillDate", expected}, {"BillDueDate", expected}});
    ExpectRow(office.Linked("ExpenseLog", LineId(bill, "ExpenseLineRet")), {{"ELDate", expected}});

    // A minute passes so that the edit has a later time of change than the first version of the
    // bill.
    system.Advance(std::chrono::minutes(1));
    company.Change(IdOf(bill), {{"Memo", "Changed"}});
    EXPECT_TRUE(Fetch(enVendorBill));
    // The number has a random part, so a second draw would almost surely differ. The memo shows
    // that the row was in fact updated and not just passed over.
    ExpectRow(office.Linked("VendorBill", IdOf(bill)), {{"BillNumber", number}, {"BillMemo", "Changed"}});
}

// The host may hold rows for the lines before it holds the bill. They are tied to the new bill in
// each case, but their values are replaced only while they are unbilled and the options permit it.
TEST_P(BillImport, ALineAlreadyInTheHostJoinsTheBillButKeepsItsBilling) {
    const Element bill = AddBill({Item(drafting, tower, {{"Quantity", 5}, {"Cost", 10}}),
                                  Item(printing, tower, {{"Quantity", 5}, {"Cost", 10}})});
    const std::string timeLine = LineId(bill, "ItemLineRet", 0);
    const std::string printLine = LineId(bill, "ItemLineRet", 1);
    // The first case alone rewrites the rows, from 1 to 5. Status B or P protects a row with no
    // option set, and the never option protects one that is not billed.
    const struct {
        std::string_view option;
        std::string_view billed;
        bool isRewritten;
    } kCases[] = {
        {"", "N", true},
        {"", "B", false},
        {"", "P", false},
        {"_OptNever", "N", false},
    };
    for (const auto& [option, billed, isRewritten] : kCases) {
        SCOPED_TRACE(std::string(option) + std::string(billed));
        // Each case starts without the bill, so the fetch adds it anew and has to take in rows
        // that stand there already.
        office.db.Execute(Sql{"DELETE FROM VendorBill"});
        office.db.Execute(Sql{"DELETE FROM TimeEntry"});
        office.db.Execute(Sql{"DELETE FROM ExpenseLog"});
        // ANN is neither what a fetch writes for a new time entry, SUPERVISOR, nor empty, so her
        // name shows whether the approval was left alone.
        office.Add("TimeEntry", "TEID",
                   {{"QBLinkID", timeLine}, {"TEHours", 1}, {"TEBillStatus", billed}, {"ApprovedBy", "ANN"}});
        office.Add("ExpenseLog", "ELID",
                   {{"QBLinkID", printLine}, {"ELUnits", 1}, {"ELBilled", billed}, {"ApprovedBy", "ANN"}});
        SetOption(option);

        EXPECT_TRUE(Fetch(enVendorBill));

        const std::string key = office.Linked("VendorBill", IdOf(bill)).Text("VendorBillID");
        // VendorBillID is set even where the hours stay at 1. The approval and the billing status
        // stay in the rewritten case too.
        ExpectRow(
            office.Linked("TimeEntry", timeLine),
            {{"VendorBillID", key}, {"TEHours", isRewritten ? 5 : 1}, {"TEBillStatus", billed}, {"ApprovedBy", "ANN"}});
        ExpectRow(
            office.Linked("ExpenseLog", printLine),
            {{"VendorBillID", key}, {"ELUnits", isRewritten ? 5 : 1}, {"ELBilled", billed}, {"ApprovedBy", "ANN"}});
    }
}

// An option that protects the bill protects its lines along with it: either the bill is brought up
// to date with its new lines, or nothing in it changes.
TEST_P(BillImport, TheOptionsProtectTheBillWithItsLines) {
    const Element bill = AddBill({{"Memo", "First"}, Item(drafting, tower, {{"Quantity", 2}}), Expense(tower, 5)});
    EXPECT_TRUE(Fetch(enVendorBill));
    // QuickBooks' times, in UTC as the host keeps its dates.
    const DateTime changed = bill.Get("TimeModified").Date() + std::chrono::hours(5);
    // The lines are given without their TxnLineID, so QuickBooks makes new ones with new ids. The
    // bill element fetched before still has the old ids, and again below has the new ones.
    company.Change(IdOf(bill), {{"Memo", "Second"}, Item(drafting, tower, {{"Quantity", 3}}), Expense(tower, 6)});
    const Element again = company.Find("Bill", IdOf(bill));

    // Under most recent, a host change one hour later keeps the host's values, and a host change
    // at the very time of QuickBooks' change lets QuickBooks win. The case that rewrites has to
    // stay last, because it adds rows that the count of 2 in the others does not allow for.
    const struct {
        std::string_view option;
        DateTime hostChanged;
        bool isRewritten;
    } kCases[] = {
        {"_OptNever", changed, false},
        {"_OptMostRecent", changed + std::chrono::hours(1), false},
        {"_OptMostRecent", again.Get("TimeModified").Date() + std::chrono::hours(5), true},
    };
    for (const auto& [option, hostChanged, isRewritten] : kCases) {
        SCOPED_TRACE(option);
        // Each case sets its values and stamps on all rows of the three tables, so nothing depends
        // on what the case before it left.
        office.db.Execute(Sql{"UPDATE VendorBill SET LastUpdated = ?, BillMemo = 'Host'", hostChanged});
        office.db.Execute(Sql{"UPDATE TimeEntry SET LastUpdated = ?, TEHours = 1", hostChanged});
        office.db.Execute(Sql{"UPDATE ExpenseLog SET LastUpdated = ?, ELCost = 1", hostChanged});
        SetOption(option);

        EXPECT_TRUE(Fetch(enVendorBill));

        ExpectRow(office.Linked("VendorBill", IdOf(bill)), {{"BillMemo", isRewritten ? "Second" : "Host"}});
        // The change replaced the lines. The rows of the old ones, which the host changed, stay: QuickBooks' values win
        // on a row, but deleting it would lose the host's. The new lines charge otherwise, and come in beside them.
        EXPECT_EQ(office.Count("TimeEntry") + office.Count("ExpenseLog"), isRewritten ? 4 : 2);
        ExpectRow(office.Linked("TimeEntry", LineId(bill, "ItemLineRet")), {{"TEHours", 1}});
        ExpectRow(office.Linked("ExpenseLog", LineId(bill, "ExpenseLineRet")), {{"ELCost", 1}});
        if (isRewritten) {
            ExpectRow(office.Linked("TimeEntry", LineId(again, "ItemLineRet")), {{"TEHours", 3}});
            ExpectRow(office.Linked("ExpenseLog", LineId(again, "ExpenseLineRet")), {{"ELCost", 6}});
        }
    }
}

// First the saved date range and vendors decide which bills come in, then a single bill named by
// its id is fetched past those filters.
TEST_P(BillImport, FollowsTheSavedFiltersOrTheOneBillNamed) {
    for (const std::string_view name : {"Second", "Third"}) {
        const std::string link = IdOf(company.Add("Vendor", {{"Name", name}}));
        office.Add("Employee", "EmployeeID", {{"EmployeeID", name}, {"IsSub", -1}, {"QBLinkID", link}});
    }
    // Adds a bill for the vendor of that name and returns its id. The amount is the same
    // throughout, so the bills differ in vendor and date alone.
    const auto addBill = [&](std::string_view vendor, DateTime date) {
        return IdOf(AddBill({{"TxnDate", date}, Expense(tower, 5)}, IdOf(company.Find("Vendor", std::string(vendor)))));
    };
    const std::string chosen = addBill("Best Supply", {2013, 2, 10});
    const std::string second = addBill("Second", {2013, 2, 12});
    const std::string third = addBill("Third", {2013, 2, 12});
    // This bill has a vendor that the filter names but a date before 2/1/2013, so it tests the
    // date range by itself.
    addBill("Best Supply", {2013, 1, 5});
    // The settings use the names under which the host saves the choices for this fetch: dates from
    // 2/1/2013 to 2/20/2013, and the vendors Best Supply and Second.
    for (const auto& [key, value] : {std::pair{"_optFromDate", "True"},
                                     {"_ssdtFrom", "2/1/2013"},
                                     {"_ssdtTo", "2/20/2013"},
                                     {"_OptFilter1b", "True"},
                                     {"_cmbFilter1a", "Best Supply"},
                                     {"_cmbFilter1b", "Second"}}) {
        office.SetSetting(std::string("QBGET__Vendor Bill(QB)") + key, value);
    }
    const auto links = [&] {
        std::vector<std::string> found;
        for (const Recordset& row : office.db.Open(Sql{"SELECT QBLinkID FROM VendorBill"})) {
            found.push_back(row.Text("QBLinkID"));
        }
        return found;
    };

    bridge.SetUsePreferencesKX(true);
    EXPECT_TRUE(Fetch(enVendorBill));
    // The bill of Third lies within the dates but its vendor is not among those chosen, and the
    // January bill fails on its date.
    EXPECT_THAT(links(), UnorderedElementsAre(chosen, second));
    // The first query names one vendor alone, although the bills of two come in.
    EXPECT_THAT(TextsOf(company.Sent("BillQueryRq").at(0).Children("EntityFilter"), "FullName"),
                ElementsAre("Best Supply"));

    // The queries sent so far are forgotten, so that at(0) below is the query of the second fetch.
    company.ClearSent();
    // With the preferences off, the id passed next decides what is fetched. Third was kept out by
    // the filters a moment ago.
    bridge.SetUsePreferencesKX(false);
    CPLQBBridge::SetPassedID(third);
    EXPECT_TRUE(Fetch(enVendorBill));
    // Fetching one bill adds it to those held and removes none of the others.
    EXPECT_THAT(links(), UnorderedElementsAre(chosen, second, third));
    const Element query = company.Sent("BillQueryRq").at(0);
    // The query consists of the bill's id and one flag, with no date or vendor filter beside them.
    // The flag is written as 1 on the qbXML way and as true on the SDK way.
    EXPECT_THAT(TextsOf(query.Children(), ""), ElementsAre(third, IsAustralian() ? "1" : "true"));
}

// A failure to save a time entry is counted against its bill: the whole bill is dropped, the run
// goes on with the next bill, and a later fetch can bring the dropped one.
TEST_P(BillImport, AnItemLineThatCannotBeSavedCostsItsBillWhole) {
    // The line that fails is the second, so a row for the first has already been written when the
    // failure comes and has to be taken back.
    const Element failing = AddBill({{"RefNumber", "B-1"},
                                     {"TxnDate", kBilledOn},
                                     Item(printing, tower, {{"Quantity", 1}}),
                                     Item(drafting, tower, {{"Quantity", 2}}),
                                     Expense(tower, 5)});
    const Element next = AddBill({Item(drafting, tower, {{"Quantity", 3}})});
    // Fails the first insert into TimeEntry, which belongs to the drafting line of B-1.
    database.FailNth(1, "INTO TimeEntry");

    // The fetch reports success even though a bill was dropped. The box and the log are what tell
    // the user of it.
    EXPECT_TRUE(Fetch(enVendorBill));

    EXPECT_THAT(Boxes(), ElementsAre("There were 1 bills that did not transfer properly. Please\r\nreview the log "
                                     "file for additional details or try resending."));
    // The log counts the lines of a bill from 1, so the drafting line is row number 2.
    EXPECT_THAT(Log(), HasSubstr("Error getting Bill No. B-1 and row number 2 to QB. Vendor = BEST BIll Date "
                                 "2/20/2013 Error Number = "));
    EXPECT_EQ(office.Count("VendorBill"), 1);
    // The prints line had been saved before the failure, and went with its bill.
    EXPECT_EQ(office.Count("ExpenseLog"), 0);
    ExpectRow(office.Linked("TimeEntry", LineId(next, "ItemLineRet")), {{"TEHours", 3}});

    EXPECT_TRUE(Fetch(enVendorBill));
    EXPECT_EQ(office.Count("VendorBill"), 2);
    // The failing bill now adds two expense rows and one time entry to the one time entry of the
    // next bill, which makes 4.
    EXPECT_EQ(office.Count("ExpenseLog") + office.Count("TimeEntry"), 4);
    ExpectRow(office.Linked("TimeEntry", LineId(failing, "ItemLineRet", 1)), {{"TEHours", 2}});
}

// Unlike a failed time entry, a failed expense row ends the whole run. Bills finished before it
// stay, the one being written is taken back, and the rest are not reached.
TEST_P(BillImport, AnyOtherFailureEndsTheRunAndLeavesNoHalfBill) {
    const Element first = AddBill({Expense(tower, 1)});
    AddBill({Item(drafting, tower), Expense(tower, 2)});
    AddBill({Expense(tower, 3)});
    // The first insert into ExpenseLog is that of the first bill, so the second falls in the
    // middle of the second bill, after its time entry has been written.
    database.FailNth(2, "INTO ExpenseLog");

    EXPECT_FALSE(Fetch(enVendorBill));

    EXPECT_THAT(Boxes(), ElementsAre(StartsWith("Error in 'MoveVendorBillToPL()' :- \r")));
    EXPECT_EQ(office.Linked("VendorBill", IdOf(first)).Text("VendorBillID"),
              office.Linked("ExpenseLog", LineId(first, "ExpenseLineRet")).Text("VendorBillID"));
    // One bill and one expense row remain, both of the first bill. The missing time entry shows
    // that the second was undone, and the third would have added an expense row of its own.
    EXPECT_EQ(office.Count("VendorBill"), 1);
    EXPECT_EQ(office.Count("TimeEntry"), 0);
    EXPECT_EQ(office.Count("ExpenseLog"), 1);
}

TEST_P(BillImport, AQueryThatQuickBooksRefusesImportsNothing) {
    AddBill({Expense(tower, 1)});
    // QuickBooks answers the query with an error status in place of bills.
    company.On("BillQueryRq").Answer(3000, "Not so.");

    EXPECT_FALSE(Fetch(enVendorBill));

    EXPECT_EQ(office.Count("VendorBill"), 0);
    // Both ways report failure to the caller, but the SDK way alone also shows the error to the
    // user.
    if (IsAustralian()) {
        EXPECT_THAT(Boxes(), IsEmpty());
    } else {
        EXPECT_THAT(Boxes(), ElementsAre(StartsWith("QuickBooks has reported the following error:")));
    }
}

// A customer that no contact in the host links to is fetched along with the bills, and however
// many lines name it, QuickBooks is not asked again within the run.
TEST_P(BillImport, PullsACustomerThatNoContactHasOnceARun) {
    const std::string newcomer = IdOf(company.Add("Customer", {{"Name", "Newcomer"}}));
    // The newcomer stands on three lines of two bills. Acme stands on one, and the host already
    // has it as a client.
    AddBill({Expense(newcomer, 1), Expense(acme, 2), Item(drafting, newcomer)});
    AddBill({Expense(newcomer, 3)});

    EXPECT_TRUE(Fetch(enVendorBill));

    // Counts the customer queries that asked for this one id, so that queries for other customers
    // cannot blur the result.
    const auto asked = [&](std::string_view listId) {
        return std::ranges::count_if(company.Sent("CustomerQueryRq"),
                                     [&](const Element& query) { return query.Text("ListID") == listId; });
    };
    // Asking anew for each line would give more than these two.
    EXPECT_EQ(asked(newcomer), 2);  // as a client and as a project
    EXPECT_EQ(asked(acme), 0);
    EXPECT_EQ(office.Count("VendorBill"), 0);  // the pull fills the current tables, not the older ones
}

// A line whose row is to stay as it is needs nothing from its customer, so the fetch must not ask
// QuickBooks for one or add a contact.
TEST_P(BillImport, PullsNoCustomerForALineThatTheOptionsKeepAsTheHostHasIt) {
    const std::string newcomer = IdOf(company.Add("Customer", {{"Name", "Newcomer"}}));
    const Element bill = AddBill({Item(drafting, newcomer), Expense(newcomer, 2)});
    // The host's rows are a day newer than the bill, so most recent leaves them alone. Under
    // never, their being there is enough.
    const DateTime later = bill.Get("TimeModified").Date() + std::chrono::hours(24);
    office.Add("TimeEntry", "TEID", {{"QBLinkID", LineId(bill, "ItemLineRet")}, {"LastUpdated", later}});
    office.Add("ExpenseLog", "ELID", {{"QBLinkID", LineId(bill, "ExpenseLineRet")}, {"LastUpdated", later}});

    // The last case imports the lines, and so pulls their customer.
    for (const std::string_view option : {"_OptNever", "_OptMostRecent", ""}) {
        SCOPED_TRACE(option);
        SetOption(option);
        EXPECT_TRUE(Fetch(enVendorBill));

        const bool isImported = option.empty();
        // The sent queries add up over the loop. The count stays at 0 through the first two cases,
        // so the 2 belongs to the last.
        EXPECT_THAT(company.Sent("CustomerQueryRq"), SizeIs(isImported ? 2 : 0));
        // The one contact at the start is Acme, added by the fixture. The pull adds the newcomer.
        EXPECT_EQ(database.RowCount("contact"), isImported ? 2 : 1);
    }
}

// A line's date is moved along with its bill only while it is still the bill's old date. A date
// that the host set stays.
TEST_P(BillImport, LinesFollowTheBillsDateUnlessTheHostDatedThemOtherwise) {
    const Element bill = AddBill(
        {{"TxnDate", kBilledOn}, Item(drafting, tower, {{"Quantity", 3}}), Item(printing, tower, {{"Quantity", 2}})});
    ASSERT_TRUE(Fetch(enVendorBill));
    // The host dates its time entry by the day of the work.
    const DateTime workedOn{2013, 2, 18};
    // Only the time entry gets a date of its own, 18 February. The expense row keeps the bill's
    // date of the 20th.
    office.db.Execute(Sql{"UPDATE TimeEntry SET TEDate = ?", workedOn});

    const DateTime rebilledOn{2013, 2, 22};
    company.Change(IdOf(bill), {{"TxnDate", rebilledOn}});
    ASSERT_TRUE(Fetch(enVendorBill));
    // The bill moves from the 20th to the 22nd. The expense row, still on the 20th, follows it,
    // while the time entry on the 18th stays.
    EXPECT_EQ(office.db.Scalar(Sql{"SELECT TEDate FROM TimeEntry"}).Date(), workedOn);
    EXPECT_EQ(office.db.Scalar(Sql{"SELECT ELDate FROM ExpenseLog"}).Date(), rebilledOn);
    EXPECT_EQ(office.db.Scalar(Sql{"SELECT BillDate FROM VendorBill"}).Date(), rebilledOn);
}

// Runs each test of this fixture for the values in kBothWays. Tests are registered by fixture, so
// a class derived from this one needs a line like this of its own, or its tests do not run.
INSTANTIATE_TEST_SUITE_P(, BillImport, kBothWays, CountryName);

/// A bill of prints, drafting and a courier, fetched once, with the slip that a fetch of the expense log made of its
/// prints. Then the user edits the prints line in QuickBooks, and the bill comes again.
class BillLineEdit : public BillImport {
protected:
    // The prints line in money: 12 prints at 3.5 make 42.
    static constexpr Currency kPrints = 42;

    // With a lineId the line on the bill keeps its identity, and without one QuickBooks gives it a
    // new id, which makes it a copy. The caller's fields come after the defaults, so a Quantity of
    // 10 follows the default of 12. A null item means the prints item.
    RecordField Prints(std::string_view lineId = {}, RecordFields fields = {}, const Value& item = {}) {
        fields.insert(fields.begin(), {{"Desc", "Plan prints"}, {"Quantity", 12}, {"Cost", 3.5}});
        if (!lineId.empty()) fields.insert(fields.begin(), {"TxnLineID", std::string(lineId)});
        return Item(item.IsNull() ? Value(printing) : item, tower, std::move(fields));
    }

    /// The courier's expense line, in `courierClass` when there is one.
    RecordField Courier(RecordFields fields = {}) const {
        // The class is read from the member at the time of the call, so a test has to set
        // courierClass before it builds the bill or the replacement line.
        fields.insert(fields.begin(), {"Memo", "Courier"});
        if (!courierClass.empty()) fields.insert(fields.begin(), {"ClassRef", courierClass});
        return Expense(tower, 48.6_money, std::move(fields));
    }

    // The bill comes to 170.6: 42 for the prints, 2 x 40 = 80 for the drafting and 48.6 for the
    // courier. The prints are the first item line, which is why printLine needs no position.
    void AddBillOfPrints() {
        bill = AddBill(
            {{"RefNumber", "B-7"}, Prints(), Item(drafting, tower, {{"Quantity", 2}, {"Cost", 40}}), Courier()});
        printLine = LineId(bill, "ItemLineRet");
    }

    void AddFetchedBill() {
        AddBillOfPrints();
        ASSERT_TRUE(Fetch(enVendorBill));
        // The slip is entered by hand, so that these tests do not depend on the other fetch. It is
        // linked to the line and not yet approved.
        office.Add("time_expense", "time_expense_id",
                   {{"slip_type_id", 2}, {"flag_approved", 0}, {"total", kPrints}, {"QBLinkID", printLine}});
    }

    /// The bill with these lines in place of its prints line, the others kept as they are.
    void ChangePrints(RecordFields prints) {
        // The drafting and courier lines are sent with their TxnLineID, so they remain the same
        // lines. The prints come after them, and an empty list takes the prints off the bill.
        RecordFields lines{Item(drafting, tower, {{"TxnLineID", LineId(bill, "ItemLineRet", 1)}}),
                           Courier({{"TxnLineID", LineId(bill, "ExpenseLineRet")}})};
        lines.insert(lines.end(), prints.begin(), prints.end());
        company.Change(IdOf(bill), lines);
    }

    /// Each line's money, as QuickBooks has it on all bills.
    Currency HeldByQuickBooks() const {
        Currency total;
        for (const Element& each : company.All("Bill")) {
            // Children of a bill that carry no readable Amount, such as its memo, count as 0.
            for (const Element& line : each.Children()) total += Currency::Parse(line.Text("Amount")).value_or(0);
        }
        return total;
    }

    // An expense row holds its charge as one sum, while a time entry is worth its rate times its
    // hours, 40 x 2 = 80 for the drafting. SUM over no rows gives null, which Or(0) turns into
    // nothing held.
    Currency HeldByHost() {
        Currency total = office.db.Scalar(Sql{"SELECT SUM(ELChgAmt) FROM ExpenseLog"}).Or(0).Money();
        for (const Recordset& row : office.db.Open(Sql{"SELECT TEHours, TECostRate FROM TimeEntry"})) {
            total += row["TECostRate"].Money() * row["TEHours"].Double();
        }
        return total;
    }

    /// What the rows of the older tables, and the slips, hold of that line.
    Currency RowsHold(const std::string& lineId) {
        Currency total =
            office.db.Scalar(Sql{"SELECT SUM(ELChgAmt) FROM ExpenseLog WHERE QBLinkID = ?", lineId}).Or(0).Money();
        for (const Recordset& row :
             office.db.Open(Sql{"SELECT TEHours, TECostRate FROM TimeEntry WHERE QBLinkID = ?", lineId})) {
            total += row["TECostRate"].Money() * row["TEHours"].Double();
        }
        return total;
    }
    // Slips are totalled apart from the rows: both describe the same money, so adding them
    // together would count it twice.
    Currency SlipsHold(const std::string& lineId) {
        return office.db.Scalar(Sql{"SELECT SUM(total) FROM time_expense WHERE QBLinkID = ?", lineId}).Or(0).Money();
    }

    // Empties the bills, their lines and the slips on both sides, so that totals and counts start
    // from zero in each case. The seeded projects and codes stay, and so do the records in
    // PLSTable.
    void ClearAll() {
        for (const Element& each : company.All("Bill")) company.Remove(IdOf(each));
        for (const Sql& clear : {Sql{"DELETE FROM VendorBill"}, Sql{"DELETE FROM TimeEntry"},
                                 Sql{"DELETE FROM ExpenseLog"}, Sql{"DELETE FROM time_expense"}}) {
            office.db.Execute(clear);
        }
    }

    /// How many rows of the older tables hold that line.
    int RowsOf(const std::string& lineId) {
        // Adds the counts of both tables, so 2 means either a double row or a line held as time
        // and as expense at once.
        const Sql query{
            "SELECT (SELECT COUNT(*) FROM TimeEntry WHERE QBLinkID = ?) + "
            "(SELECT COUNT(*) FROM ExpenseLog WHERE QBLinkID = ?)",
            lineId, lineId};
        return static_cast<int>(office.db.Scalar(query).Double());
    }

    // The bill as it was when it was added. Later edits are read with company.Find, while this
    // element still gives the ids of the lines before the edit.
    Element bill;
    std::string printLine;
    std::string courierClass;
};

// Whatever the user does to a line, each line's money is held once: the row of a line that has left the bill goes,
// with the slip of that line, unless it must stay; and then the line that took its place is not added beside it.
TEST_P(BillLineEdit, HoldsEachLinesMoneyOnceWhateverTheUserDoesToIt) {
    // What becomes of the old row of the prints. KeptOut means that it stays and the line in its
    // place gets no row. Stays means that it remains although nothing replaced it, so the host
    // then holds 42 more than QuickBooks.
    enum class Logged { Nothing, Deleted, KeptOut, Stays };
    // Prints() without an id makes a new line that charges the same as the old one. To the fetch
    // this looks like one line gone and another added.
    const std::function<void()> replace = [&] { ChangePrints({Prints()}); };
    const std::function<void()> remove = [&] { ChangePrints({}); };
    // A statement that changes nothing, so that a case without a host change can run through the
    // same steps.
    const Sql nothing{"SELECT 1"};
    // The table pairs a change in the host with an edit in QuickBooks. The reason in why is
    // matched against the log word for word, and its opening words also decide further on whether
    // the slip should be gone.
    const struct {
        std::string_view name;
        Sql inHost;  ///< what the host did to the line's row or slip before the edit
        std::string_view option;
        std::function<void()> edit;
        Logged logged;
        std::string_view why = "";
    } kEdits[] = {
        {"unchanged", nothing, "", [] {}, Logged::Nothing},
        {"renumbered", nothing, "",
         [&] {
             company.Change(IdOf(bill), {{"RefNumber", "B-7a"}});
         },
         Logged::Nothing},
        {"recounted", nothing, "",
         [&] {
             // The line keeps its id, so its row is updated in place: 10 x 3.5 = 35 takes the
             // place of 42.
             ChangePrints({Prints(printLine, {{"Quantity", 10}})});
         },
         Logged::Nothing},
        {"removed", nothing, "", remove, Logged::Deleted, "the line is no longer on the bill in QuickBooks"},
        {"replaced", nothing, "", replace, Logged::Deleted, "the line is no longer on the bill in QuickBooks"},
        {"copied beside it", nothing, "",
         [&] {
             // The old line is still on the bill, so the copy is a second charge in its own right,
             // and both count.
             ChangePrints({Prints(printLine), Prints()});
         },
         Logged::Nothing},
        {"moved to another bill", nothing, "",
         [&] {
             // The line on B-8 has a new id, so the row of the old line goes and one for the new
             // line is added under the other bill.
             remove();
             AddBill({{"RefNumber", "B-8"}, Prints()});
         },
         Logged::Deleted, "the line is no longer on the bill in QuickBooks"},
        {"made a service", nothing, "", [&] { ChangePrints({Prints(printLine, {}, drafting)}); }, Logged::Deleted,
         "the line's item now makes it a time entry"},
        {"replaced, its row invoiced", Sql{"UPDATE ExpenseLog SET TransactionID = 'INV-1'"}, "", replace,
         Logged::KeptOut, "is on an invoice"},
        {"replaced, its row billed", Sql{"UPDATE ExpenseLog SET ELBilled = 'B'"}, "", replace, Logged::KeptOut,
         "is on an invoice"},
        {"replaced, its slip invoiced",
         Sql{"UPDATE time_expense SET invoice_id = '{00000009-0000-0000-0000-000000000000}'"}, "", replace,
         Logged::KeptOut, "is on an invoice"},
        {"replaced, its slip sent from the host", Sql{"UPDATE time_expense SET flag_approved = 1"}, "", replace,
         Logged::KeptOut, "went out from the host as a slip"},
        {"replaced, its row changed in the host since",
         Sql{"UPDATE ExpenseLog SET LastUpdated = ?", kNowInUTC + std::chrono::hours(24)}, "_OptMostRecent", replace,
         Logged::KeptOut, "is to stay as it is by the options of the run"},
        {"made a service, its row invoiced", Sql{"UPDATE ExpenseLog SET TransactionID = 'INV-1'"}, "",
         [&] { ChangePrints({Prints(printLine, {}, drafting)}); }, Logged::KeptOut, "is on an invoice"},
        {"removed, its row invoiced", Sql{"UPDATE ExpenseLog SET TransactionID = 'INV-1'"}, "", remove, Logged::Stays,
         "is on an invoice"},
    };
    for (const auto& [name, inHost, option, edit, logged, why] : kEdits) {
        SCOPED_TRACE(name);
        ClearAll();
        SetOption(option);
        AddFetchedBill();
        office.db.Execute(inHost);

        // A minute passes, so the edit is newer than what the first fetch saw. Under most recent
        // it would otherwise not count as a change.
        system.Advance(std::chrono::minutes(1));
        edit();
        ASSERT_TRUE(Fetch(enVendorBill));

        // A row that is on an invoice stays, even when its line is gone and nothing took its place.
        const Currency onlyInHost = logged == Logged::Stays ? kPrints : 0;
        // The totals catch both errors: a line held twice makes the host's sum too large, and a
        // line lost makes it too small.
        EXPECT_EQ(HeldByHost(), HeldByQuickBooks() + onlyInHost) << "the money of each line is held once";
        for (const Element& each : company.All("Bill")) {
            for (const std::string& lineId : TextsOf(each.Children(), "TxnLineID")) {
                // A line may have no row, as when its copy was kept out, but never two.
                EXPECT_LE(RowsOf(lineId), 1) << lineId;
            }
        }
        // The old row is gone in the Deleted cases alone. Where the copy is kept out, it is the
        // old row that goes on holding the money.
        const bool isRowKept = logged != Logged::Deleted;
        EXPECT_EQ(office.db.Scalar(Sql{"SELECT COUNT(*) FROM ExpenseLog WHERE QBLinkID = ?", printLine}).Double(),
                  isRowKept ? 1 : 0);
        // The slip goes only when its line has left the bill. A line made a service loses its
        // expense row but is still on the bill under the same id, so its slip stays.
        const bool isSlipKept = isRowKept || !why.starts_with("the line is no longer");
        EXPECT_EQ(office.Count("time_expense"), isSlipKept ? 1 : 0)
            << "the slip of a line that has left goes with its row";

        const std::string row = "The ExpenseLog row with QBLinkID = '" + printLine + "'";
        const std::string said = Log();
        switch (logged) {
            // An ordinary update is not worth a line in the log, so the id of the prints line must
            // not turn up there.
            case Logged::Nothing: EXPECT_THAT(said, Not(HasSubstr(printLine))); break;
            case Logged::Deleted:
                // The words about the slip are expected only where the slip goes too.
                EXPECT_THAT(said, HasSubstr(row + " of Bill No. B-7 is deleted" +
                                            (isSlipKept ? "" : ", with any slip of its line") + ", because " +
                                            std::string(why)));
                break;
            case Logged::KeptOut:
                // The message has to name the row that blocks the line and give the reason, as the
                // user sees no box for it.
                EXPECT_THAT(said, AllOf(HasSubstr("Move Vendor Bills to PL: Skipping the line with TxnLineID = '"),
                                        HasSubstr(" of Bill No. B-7, because the ExpenseLog row with QBLinkID = '" +
                                                  printLine + "', whose place it takes, " + std::string(why) +
                                                  ", and the two would count the same money twice")));
                break;
            case Logged::Stays:
                EXPECT_THAT(said, HasSubstr(row + " of Bill No. B-7 stays, because it " + std::string(why) +
                                            ", although the line is no longer on the bill in QuickBooks"));
                break;
        }

        // The state after the edit has to be stable: a kept-out copy must not slip in on the next
        // fetch, nor a deleted row come back.
        const auto rows = simulation.RowCounts();
        ASSERT_TRUE(Fetch(enVendorBill));
        EXPECT_EQ(simulation.RowCounts(), rows) << "a second fetch finds nothing more to do";
    }
    EXPECT_THAT(Boxes(), IsEmpty());
}

// The slips that a fetch of the expense log makes of a bill's item and expense lines hold each line's money once as
// well: the copy of a line whose row and slip stay is no slip beside the old line's, whichever fetch comes first; the
// copy of a line whose row goes is a slip. A fetch of the expense log alone deletes the old line's slip where it may
// go, and the copy's slip then holds the line, also once the old row has to stay. The qbXML way makes no slips, but its
// fetch of the expense log writes the rows of a bill's expense lines, and holds their money once in them by the same
// rule.
TEST_P(BillLineEdit, GivesNoSlipToTheCopyOfALineWhoseRowStaysWhicheverFetchComesFirst) {
    // The qbXML fetch of the expense log gives a row the owner of its project, and skips a line whose project has none.
    // It books an expense line to the expense code of the line's class, where the fetch of the vendor bill does not.
    office.db.Execute(Sql{"UPDATE Project SET EmployeeID = 'BEST'"});
    // The host has an expense code linked to this class. On the qbXML way the two fetches then
    // book the same courier line to different codes, and the copy must still be recognised as
    // taking the old line's place.
    const std::string courier = IdOf(company.Add("Class", {{"Name", "Courier"}}));
    office.Add("Expense", "ExpID", {{"ExpID", "COURIER:"}, {"ExpDescription", "Courier"}, {"QBLinkID", courier}});
    // The result has to be the same whether the slips or the rows are fetched first, or both
    // within a fetch of everything.
    const struct {
        std::string_view name;
        std::vector<enTables> fetches;
    } kOrders[] = {{"expense log first", {enExpenseLog, enVendorBill}},
                   {"vendor bills first", {enVendorBill, enExpenseLog}},
                   {"all", {enAll}}};
    // Courier() has no TxnLineID here, so the courier line is replaced by a new one that charges
    // the same 48.6.
    const std::function<void()> replaceCourier = [&] { company.Change(IdOf(bill), {Courier()}); };
    const struct {
        std::string_view kind;
        Currency money;
        std::function<void()> replace;
        std::string_view inClass = "";
    } kLines[] = {{"ItemLineRet", kPrints, [&] { ChangePrints({Prints()}); }},
                  {"ExpenseLineRet", 48.6_money, replaceCourier},
                  {"ExpenseLineRet", 48.6_money, replaceCourier, courier}};
    // Where the invoice is recorded: on the row as a TransactionID, or on the slip as an
    // invoice_id. Either is enough to hold the old line in place.
    enum class Invoiced { Nothing, Row, Slip };
    const struct {
        std::string_view name;
        Invoiced invoiced;
        bool isInvoicedLate = false;  ///< only after a fetch of the expense log alone had made a slip of the copy
    } kEdits[] = {
        {"replaced", Invoiced::Nothing},
        {"replaced, its row invoiced", Invoiced::Row},
        {"replaced, its slip invoiced", Invoiced::Slip},
        {"replaced, its row invoiced once its copy had a slip", Invoiced::Row, true},
    };
    for (const auto& [order, fetches] : kOrders) {
        for (const auto& [kind, money, replace, inClass] : kLines) {
            for (const auto& [name, invoiced, isInvoicedLate] : kEdits) {
                SCOPED_TRACE(std::string(order) + ", " + std::string(kind) + (inClass.empty() ? "" : " in a class") +
                             ": " + std::string(name));
                // Set before the bill is built, since both the courier line and its replacement
                // read it.
                courierClass = inClass;
                const auto fetch = [&] {
                    // An ASSERT that fails leaves this lambda alone, so the checks after the call
                    // still run.
                    for (const enTables each : fetches) ASSERT_TRUE(Fetch(each));
                };
                ClearAll();
                AddBillOfPrints();
                const std::string old = LineId(bill, kind);
                // Marks the old line as invoiced. On the qbXML way there is no slip to mark, so
                // the Slip case changes nothing there and behaves like a plain replacement.
                const auto invoice = [&] {
                    if (invoiced == Invoiced::Row) {
                        office.db.Execute(Sql{"UPDATE ExpenseLog SET TransactionID = 'INV-1' WHERE QBLinkID = ?", old});
                    }
                    if (invoiced == Invoiced::Slip) {
                        office.db.Execute(
                            Sql{"UPDATE time_expense SET invoice_id = '{00000009-0000-0000-0000-000000000000}' WHERE "
                                "QBLinkID = ?",
                                old});
                    }
                };
                fetch();
                if (!isInvoicedLate) invoice();

                system.Advance(std::chrono::minutes(1));
                replace();
                // The fetch of the expense log deals with the replacement while the old row is
                // still free to go. The invoice is entered after that, too late to keep the copy
                // out of what this fetch has already given it.
                if (isInvoicedLate) {
                    ASSERT_TRUE(Fetch(enExpenseLog));
                    invoice();
                }
                fetch();

                // Each edit leaves the copy last among the lines of its kind.
                const std::string copy = TextsOf(company.Find("Bill", IdOf(bill)).Children(kind), "TxnLineID").back();
                // The copy is kept out when the old line is on an invoice. An invoiced slip counts
                // on the SDK way alone, where slips exist.
                const bool isKeptOut = invoiced == Invoiced::Row || (invoiced == Invoiced::Slip && !IsAustralian());
                // A fetch of the expense log alone, before the old row had to stay, gave the copy the line's place in
                // what it holds: on the SDK way the slips, with whose line's row go, and on the qbXML way the rows of
                // expense lines.
                const bool isRowTaken = isInvoicedLate && (!IsAustralian() || kind == "ExpenseLineRet");
                // Names the line whose row should hold the money. With the row invoiced in time it
                // is the old line. With it invoiced late it is the copy on the SDK way, but for an
                // item line on the qbXML way still the old line, since that fetch of the expense
                // log had left its row alone.
                const std::string& holder = isKeptOut && !isRowTaken ? old : copy;
                // Slips follow a simpler rule than rows: a copy that got its slip before the
                // invoice keeps it, whatever happens to the row.
                const std::string& slipHolder = isKeptOut && !isInvoicedLate ? old : copy;
                const Currency slipped = IsAustralian() ? 0 : money;
                // Both lines are checked, so money found on the wrong one is reported as well as
                // money missing from the right one.
                for (const std::string& link : {old, copy}) {
                    SCOPED_TRACE(link == old ? "the line that is gone" : "its copy");
                    EXPECT_EQ(RowsHold(link), link == holder ? money : 0);
                    EXPECT_EQ(SlipsHold(link), link == slipHolder ? slipped : 0);
                }
                EXPECT_EQ(HeldByHost(), HeldByQuickBooks()) << "the bill's rows hold each line's money once";
                EXPECT_EQ(office.db.Scalar(Sql{"SELECT SUM(total) FROM time_expense"}).Or(0).Money(),
                          IsAustralian() ? 0 : HeldByQuickBooks())
                    << "the slips hold each line's money once";
                if (isKeptOut && !isRowTaken) {
                    EXPECT_THAT(Log(), HasSubstr("Skipping the line with TxnLineID = '" + copy +
                                                 "' of Bill No. B-7, because the ExpenseLog row with QBLinkID = '" +
                                                 old + "', whose place it takes, is on an invoice"));
                }

                // The whole round is repeated in the same order, and both the rows and the holder
                // of the money must stay as they were.
                const auto rows = simulation.RowCounts();
                fetch();
                EXPECT_EQ(simulation.RowCounts(), rows) << "a second round finds nothing more to do";
                EXPECT_EQ(RowsHold(holder), money);
                EXPECT_EQ(HeldByHost(), HeldByQuickBooks());
                EXPECT_EQ(SlipsHold(slipHolder), slipped);
                // The qbXML fetch of the expense log reads no item lines of bills.
                if (isKeptOut && !isInvoicedLate && (kind == "ExpenseLineRet" || !IsAustralian())) {
                    EXPECT_THAT(Log(), HasSubstr("Move Expenses to PL: Skipping the line with TxnLineID = '" + copy +
                                                 "' of Bill No. B-7"));
                }
            }
        }
    }
    // The bare customers of this QuickBooks stop the fetch of the customers within a fetch of all, not of the bills.
    EXPECT_THAT(Boxes(), Each(Not(AnyOf(HasSubstr("Bill"), HasSubstr("Expense")))));
}

INSTANTIATE_TEST_SUITE_P(, BillLineEdit, kBothWays, CountryName);

/// Who made or touched the prints line's row and its slip before the fetches. The host's changes of the row that a
/// fetch made come before QuickBooks' edit, so that under most recent QuickBooks' is the newer.
enum class Who {
    Fetch,
    HostEntered,
    HostSentSlip,
    HostChangedSlip,
    HostApprovedSlip,
    HostInvoicedSlip,
    HostChangedCost,
    HostChangedQuantity,
    HostChangedAmount,
    HostChangedDate,
    HostChangedMarkup,
};

// Works by the order of the enum: the five changes to the row stand last, from HostChangedCost on,
// so HostInvoicedSlip gives false and HostChangedCost true. A new case about the slip has to be
// added before HostChangedCost.
bool IsRowChange(Who who) {
    return who >= Who::HostChangedCost;
}

// Adds what the host's user can do: enter a bill and send it, or change a row or slip that a fetch
// made. The edits on the QuickBooks side here rebuild the lines from what the company holds at
// that moment, so they also work on a bill that came from the host.
class WhoMadeIt : public BillLineEdit {
protected:
    static constexpr std::string_view kHostUser = "{0000000A-0000-0000-0000-000000000000}";
    // Differs from kBilledOn, so a row whose date was overwritten with the bill's can be told from
    // one that kept its own.
    static constexpr DateTime kOwnDate{2013, 2, 11};

    /// The bill of prints and drafting, entered in the host with a date of its own on the prints line, and sent.
    void SendHostBill() {
        // The rows of the lines carry this bill's key, which ties them to it before QuickBooks
        // knows any of them. The stamps lie a day back, so that what QuickBooks does later is
        // newer.
        const HostRow held = office.Add("VendorBill", "VendorBillID",
                                        {{"VendorID", "BEST"},
                                         {"BillNumber", "B-7"},
                                         {"BillDate", kBilledOn},
                                         {"BillDueDate", kBilledOn + std::chrono::days(30)},
                                         {"LastUpdated", kNowInUTC - std::chrono::days(1)}});
        // The row's own key is kept, because the test has to find this very row again and not
        // another one linked to the same line.
        hostRow = office
                      .Add("ExpenseLog", "ELID",
                           {{"VendorBillID", held.key},
                            {"EmployeeID", "BEST"},
                            {"ProjectID", "TOWER:"},
                            {"ExpID", "PRINT:"},
                            {"ELDescription", "Plan prints"},
                            {"ELUnits", 12},
                            {"ELCost", 3.5_money},
                            {"ELBillable", -1},
                            {"ELBilled", "N"},
                            {"ELDate", kOwnDate},
                            {"LastUpdated", kNowInUTC - std::chrono::days(1)}})
                      .key;
        office.Add("TimeEntry", "TEID",
                   {{"VendorBillID", held.key},
                    {"EmployeeID", "BEST"},
                    {"ProjectID", "TOWER:"},
                    {"ActivityID", "DRAFT:"},
                    {"TEDescription", "Drafting"},
                    {"TEHours", 2},
                    {"TECostRate", 40_money},
                    {"TEBill", -1},
                    {"TEBillStatus", "N"}});
        ASSERT_TRUE(Send(enVendorBill));
        // Takes the first bill in QuickBooks, so ClearAll has to have run before and this must be
        // the one bill sent.
        bill = company.All("Bill").at(0);
        for (const Element& line : bill.Children("ItemLineRet")) {
            // The line is found by its description, so nothing is assumed about the order in which
            // the bill's lines were sent.
            if (line.Text("Desc") == "Plan prints") printLine = line.Text("TxnLineID");
        }
    }

    /// Each line of the bill again as QuickBooks holds it; the prints line as `prints` makes it, or not at all.
    void EditPrints(const std::function<std::optional<RecordField>(const Element&)>& prints) {
        // The callback is given the prints line as it stands now and returns what to put there, or
        // nothing to take the line off. The other lines are sent back with their ids, so for
        // QuickBooks they remain the same lines.
        RecordFields lines;
        for (const Element& line : company.Find("Bill", IdOf(bill)).Children()) {
            if (!line.Name().ends_with("LineRet")) continue;
            if (line.Text("TxnLineID") == printLine) {
                if (std::optional<RecordField> made = prints(line)) lines.push_back(std::move(*made));
                continue;
            }
            lines.push_back(Again(line, true));
        }
        company.Change(IdOf(bill), lines);
    }

    // Copies a line into a form that can be given to QuickBooks again. Without its id it becomes a
    // new line with the same content. The fields in changed replace those of the line, as Quantity
    // 10 does for 12, but references are not checked against them and so should not be passed
    // there.
    static RecordField Again(const Element& line, bool keepsId, RecordFields changed = {}) {
        RecordFields fields = std::move(changed);
        const auto isChanged = [&](std::string_view name) {
            return std::ranges::any_of(fields, [&](const RecordField& each) { return each.path == name; });
        };
        for (const std::string reference : {"ItemRef", "AccountRef", "CustomerRef", "ClassRef"}) {
            if (line.Has(reference)) fields.push_back({reference, line.Text(reference + "/ListID")});
        }
        for (const std::string_view field : {"Desc", "Memo", "Quantity", "Cost", "Amount"}) {
            // A changed field is skipped here, so that it does not stand on the line twice with
            // two values.
            if (line.Has(field) && !isChanged(field)) fields.push_back({std::string(field), line.Get(field)});
        }
        if (keepsId) fields.push_back({"TxnLineID", line.Text("TxnLineID")});
        return Line(std::string(line.Name()), std::move(fields));
    }

    /// What the host's user does to the slip, stamped with the user and, in UTC as a fetch stamps it, the time.
    void Touch(Who who) {
        const Value user(kHostUser);
        const DateTime now = system.Now() + std::chrono::hours(5);
        switch (who) {
            case Who::HostSentSlip:
                // Sent and approved slips both have flag_approved 1. Here the user is also the
                // slip's creator, which marks it as made in the host and not by a fetch.
                office.db.Execute(
                    Sql{"UPDATE time_expense SET flag_approved = 1, created_by_id = ?, modify_date = ? "
                        "WHERE time_expense_id = ?",
                        user, now, slipKey});
                break;
            case Who::HostChangedSlip:
                // The figures agree with each other, 14 x 3.5 = 49, and differ from the 12 and 42
                // on the bill. The note has no counterpart in QuickBooks, so nothing could bring
                // it back if it were lost.
                office.db.Execute(
                    Sql{"UPDATE time_expense SET hours = 14, total = 49, notes = 'checked with the "
                        "printer', modified_by_id = ?, modify_date = ? WHERE time_expense_id = ?",
                        user, now, slipKey});
                break;
            case Who::HostApprovedSlip:
                office.db.Execute(
                    Sql{"UPDATE time_expense SET flag_approved = 1, modified_by_id = ?, modify_date = ? "
                        "WHERE time_expense_id = ?",
                        user, now, slipKey});
                break;
            case Who::HostInvoicedSlip:
                office.db.Execute(
                    Sql{"UPDATE time_expense SET invoice_id = '{00000009-0000-0000-0000-000000000000}', "
                        "modified_by_id = ?, modify_date = ? WHERE time_expense_id = ?",
                        user, now, slipKey});
                break;
            case Who::HostChangedCost:
            case Who::HostChangedQuantity:
            case Who::HostChangedAmount:
            case Who::HostChangedDate:
            case Who::HostChangedMarkup: {
                const Value line(printLine);
                // A change of cost or quantity carries the charge along, 12 x 3 = 36 and 10 x 3.5
                // = 35. The other three change one column each, so that every such column is shown
                // to count as a change by itself.
                const Sql update =
                    who == Who::HostChangedCost
                        ? Sql{"UPDATE ExpenseLog SET ELCost = 3, ELChgAmt = 36, LastUpdated = ? WHERE QBLinkID = ?",
                              now, line}
                    : who == Who::HostChangedQuantity
                        ? Sql{"UPDATE ExpenseLog SET ELUnits = 10, ELChgAmt = 35, LastUpdated = ? WHERE QBLinkID = ?",
                              now, line}
                    : who == Who::HostChangedAmount
                        ? Sql{"UPDATE ExpenseLog SET ELChgAmt = 50, LastUpdated = ? WHERE QBLinkID = ?", now, line}
                    : who == Who::HostChangedDate
                        ? Sql{"UPDATE ExpenseLog SET ELDate = ?, LastUpdated = ? WHERE QBLinkID = ?", kOwnDate, now,
                              line}
                        : Sql{"UPDATE ExpenseLog SET ELMarkup = 10, LastUpdated = ? WHERE QBLinkID = ?", now, line};
                office.db.Execute(update);
                break;
            }
            case Who::Fetch:
            case Who::HostEntered: break;
        }
    }

    /// What the host's change of the row left in it.
    void ExpectRowChange(Who who) {
        // Finds the row by the old line's id, so it also fails when the row was deleted or tied to
        // another line.
        const Recordset row = office.db.Open(Sql{"SELECT * FROM ExpenseLog WHERE QBLinkID = ?", printLine});
        ASSERT_FALSE(row.Eof());
        switch (who) {
            case Who::HostChangedCost: EXPECT_EQ(row["ELCost"].Money(), 3); break;
            case Who::HostChangedQuantity: EXPECT_EQ(row["ELUnits"].Double(), 10); break;
            case Who::HostChangedAmount: EXPECT_EQ(row["ELChgAmt"].Money(), 50); break;
            case Who::HostChangedDate: EXPECT_EQ(row["ELDate"].Date(), kOwnDate); break;
            case Who::HostChangedMarkup: EXPECT_EQ(row["ELMarkup"].Double(), 10); break;
            default: break;
        }
    }

    // Set by SendHostBill alone, and so of use only in the cases where the host entered the row.
    std::string hostRow;
    // Empty on the qbXML way, where no slip is made.
    std::string slipKey;
};

// A fetch deletes the row and slip of a line that has left its bill only where a fetch made them, nobody in the host
// changed them since (the row's cost, quantity, amount, date or markup, or the slip), and the options let QuickBooks'
// change reach them. Whoever made or touched them, whichever
// fetches the host runs and in whatever order, each line is then held by one row and one slip at most, nothing that the
// host made or changed is lost, and a further round changes nothing.
TEST_P(WhoMadeIt, DecidesWhetherTheRowAndSlipOfALineThatLeftItsBillGo) {
    office.db.Execute(Sql{"UPDATE Project SET EmployeeID = 'BEST'"});
    const struct {
        std::string_view name;
        Who who;
    } kWho[] = {{"a fetch made them", Who::Fetch},
                {"the host entered the row", Who::HostEntered},
                {"the host sent the slip", Who::HostSentSlip},
                {"the host changed the slip", Who::HostChangedSlip},
                {"the host approved the slip", Who::HostApprovedSlip},
                {"the host invoiced the slip", Who::HostInvoicedSlip},
                {"the host changed the row's cost", Who::HostChangedCost},
                {"the host changed the row's quantity", Who::HostChangedQuantity},
                {"the host changed the row's amount", Who::HostChangedAmount},
                {"the host changed the row's date", Who::HostChangedDate},
                {"the host changed the row's markup", Who::HostChangedMarkup}};
    // Replace and Remove both take the old line off the bill, and differ in whether a copy takes
    // its place. InPlace keeps the line, so its row and slip must not go.
    enum class Edit { Replace, Remove, InPlace };
    const struct {
        std::string_view name;
        Edit edit;
    } kEdits[] = {{"replaced", Edit::Replace}, {"removed", Edit::Remove}, {"edited in place", Edit::InPlace}};
    const struct {
        std::string_view name;
        std::vector<enTables> fetches;
    } kFetches[] = {{"vendor bills alone", {enVendorBill}},
                    {"expense log alone", {enExpenseLog}},
                    {"vendor bills, then the expense log", {enVendorBill, enExpenseLog}},
                    {"the expense log, then vendor bills", {enExpenseLog, enVendorBill}}};
    for (const auto& [whoName, who] : kWho) {
        // The qbXML way makes no slips.
        if (IsAustralian() && who != Who::Fetch && who != Who::HostEntered && !IsRowChange(who)) continue;
        for (const std::string_view option : {"", "_OptMostRecent", "_OptNever"}) {
            for (const auto& [fetchName, fetches] : kFetches) {
                for (const auto& [editName, edit] : kEdits) {
                    SCOPED_TRACE(fmt::format("{}; options {}; {}; {}", whoName, option.empty() ? "off" : option,
                                             fetchName, editName));
                    ClearAll();
                    // The options are off for both fetches while the starting rows and the slip
                    // are made. One left on from the case before could keep the fetches from
                    // making them.
                    SetOption("");
                    office.SetSetting("QBGET__Expense Log (QB)_OptNever", "False");
                    office.SetSetting("QBGET__Expense Log (QB)_OptMostRecent", "False");
                    if (who == Who::HostEntered) {
                        SendHostBill();
                    } else {
                        AddBillOfPrints();
                    }
                    ASSERT_TRUE(Fetch(enVendorBill));
                    // Runs after the vendor bills, so the row is there first and the slip of the
                    // same line is added to it.
                    ASSERT_TRUE(Fetch(enExpenseLog));
                    slipKey =
                        office.db.Scalar(Sql{"SELECT time_expense_id FROM time_expense WHERE QBLinkID = ?", printLine})
                            .Text();
                    // Exactly one of the two holds: the slip exists on the SDK way, and there is
                    // none on the qbXML way. The checks on slips further on would mean nothing
                    // otherwise.
                    ASSERT_NE(slipKey.empty(), !IsAustralian());
                    ASSERT_EQ(RowsOf(printLine), 1);

                    // The ids before the edit, against which the copy is recognised afterwards.
                    const std::vector<std::string> lineIds = TextsOf(bill.Children("ItemLineRet"), "TxnLineID");
                    if (IsRowChange(who)) Touch(who);
                    system.Advance(std::chrono::minutes(1));
                    switch (edit) {
                        case Edit::Replace: EditPrints([](const Element& line) { return Again(line, false); }); break;
                        case Edit::Remove: EditPrints([](const Element&) { return std::nullopt; }); break;
                        case Edit::InPlace:
                            EditPrints([](const Element& line) { return Again(line, true, {{"Quantity", 10}}); });
                            break;
                    }
                    system.Advance(std::chrono::minutes(1));
                    // The slip is touched a minute after the edit, so this change is the newer
                    // one, while a change of the row was made before the edit and is the older
                    // one.
                    if (!IsRowChange(who)) Touch(who);
                    SetOption(option);
                    for (const std::string each : {"_OptNever", "_OptMostRecent"}) {
                        // The fetch of the expense log has settings of its own, so the option is
                        // written there as well.
                        office.SetSetting("QBGET__Expense Log (QB)" + each, each == option ? "True" : "False");
                    }
                    // Stays empty when the prints were removed or edited in place, as no new line
                    // then appears.
                    std::string copy;
                    for (const std::string& lineId :
                         TextsOf(company.Find("Bill", IdOf(bill)).Children("ItemLineRet"), "TxnLineID")) {
                        if (std::ranges::find(lineIds, lineId) == lineIds.end()) copy = lineId;
                    }
                    const auto fetch = [&] {
                        for (const enTables each : fetches) ASSERT_TRUE(Fetch(each));
                    };
                    fetch();

                    // The old row and slip may go only if nobody in the host had a hand in them
                    // and the never option is off. Most recent does not stop it, since the edit is
                    // newer than the fetch.
                    const bool isFree = who == Who::Fetch && option != "_OptNever";
                    const bool isBillFetched = std::ranges::find(fetches, enVendorBill) != fetches.end();
                    const bool isLogFetched = std::ranges::find(fetches, enExpenseLog) != fetches.end();
                    const auto slips = [&](const std::string& link) {
                        return office.db.Scalar(Sql{"SELECT COUNT(*) FROM time_expense WHERE QBLinkID = ?", link})
                            .Double();
                    };
                    for (const Element& each : company.All("Bill")) {
                        for (const std::string& lineId : TextsOf(each.Children(), "TxnLineID")) {
                            EXPECT_LE(RowsOf(lineId), 1) << lineId;
                            EXPECT_LE(slips(lineId), 1) << lineId;
                        }
                    }
                    // On the SDK way the fetch of the expense log removes the row with the slip of its line.
                    const bool isRowGone = edit != Edit::InPlace && isFree && (isBillFetched || !IsAustralian());
                    EXPECT_EQ(RowsOf(printLine), isRowGone ? 0 : 1) << "the row of the old line";
                    if (edit == Edit::Replace) {
                        // The copy gets its row from the fetch of the vendor bills, and only where
                        // the old row made way for it.
                        EXPECT_EQ(RowsOf(copy), isRowGone && isBillFetched ? 1 : 0) << "the row of its copy";
                    }
                    if (!IsAustralian()) {
                        const bool isSlipGone = edit != Edit::InPlace && isFree;
                        EXPECT_EQ(slips(printLine), isSlipGone ? 0 : 1) << "the slip of the old line";
                        if (edit == Edit::Replace) {
                            // The copy's slip comes from the fetch of the expense log, and not
                            // while the old slip still holds the money.
                            EXPECT_EQ(slips(copy), isSlipGone && isLogFetched ? 1 : 0) << "the slip of its copy";
                        }
                        if (isSlipGone) {
                            EXPECT_THAT(Log(), HasSubstr("The slip with time_expense_id = '" + slipKey +
                                                         "' and QBLinkID = '" + printLine +
                                                         "' of Bill No. B-7 is "
                                                         "deleted, because the line is no longer on the bill"));
                        }
                    }
                    // With never-overwrite on, a fetch of vendor bills passes over a bill that the host holds.
                    if (edit == Edit::Replace && !isFree && isBillFetched && option != "_OptNever") {
                        EXPECT_THAT(Log(), HasSubstr("Move Vendor Bills to PL: Skipping the line with TxnLineID = '" +
                                                     copy + "' of Bill No. B-7"));
                    }

                    // Nothing that the host made or changed is lost.
                    if (who == Who::HostEntered) {
                        // Looked up by its own key, so a row deleted and written again from
                        // QuickBooks would not pass for the host's.
                        const Recordset row = office.db.Open(Sql{"SELECT * FROM ExpenseLog WHERE ELID = ?", hostRow});
                        ASSERT_FALSE(row.Eof());
                        EXPECT_EQ(row["ELDate"].Date(), kOwnDate);
                    }
                    // Where the line stays, QuickBooks' values may win on the row; deleting it is no such win.
                    const bool isOverwritten = edit == Edit::InPlace && option != "_OptNever" && isBillFetched &&
                                               who != Who::HostChangedDate && who != Who::HostChangedMarkup;
                    // Date and markup are left out of the overwriting because an edit of the
                    // quantity does not reach them, so the host's values must survive even there.
                    if (IsRowChange(who) && !isOverwritten) ExpectRowChange(who);
                    if (who != Who::Fetch && who != Who::HostEntered && !IsRowChange(who)) {
                        const Recordset slip =
                            office.db.Open(Sql{"SELECT * FROM time_expense WHERE time_expense_id = ?", slipKey});
                        ASSERT_FALSE(slip.Eof());
                        if (who == Who::HostChangedSlip) {
                            EXPECT_EQ(slip.Text("notes"), "checked with the printer");
                            // With the line edited in place, no option on and the expense log
                            // fetched, QuickBooks' quantity may replace the 14 hours. The note
                            // must survive that too.
                            if (edit != Edit::InPlace || !option.empty() || !isLogFetched) {
                                EXPECT_EQ(slip["hours"].Double(), 14);
                            }
                        }
                        if (who == Who::HostSentSlip || who == Who::HostApprovedSlip) {
                            EXPECT_EQ(slip["flag_approved"].Int(), 1);
                        }
                        if (who == Who::HostInvoicedSlip) {
                            EXPECT_FALSE(slip.IsNull("invoice_id"));
                        }
                    }

                    const auto rows = simulation.RowCounts();
                    fetch();
                    EXPECT_EQ(simulation.RowCounts(), rows) << "a further round changes nothing";
                }
            }
        }
    }
}

// A row that the host changed after a fetch made it stays when QuickBooks' user replaces its line, and the copy, which
// charges what the line did, is kept out. That holds whichever fetch made the row: on the qbXML way the fetch of the
// expense log makes the row of an expense line before the host holds the bill, or of a line added to a bill that the
// host holds while the options keep the fetch of vendor bills from it, and writes down what the line charged.
TEST_P(WhoMadeIt, KeepsOutTheCopyOfALineWhoseRowTheHostChangedWhicheverFetchMadeIt) {
    // The qbXML fetch of the expense log skips a line whose project has no owner, and would then
    // make no row to test.
    office.db.Execute(Sql{"UPDATE Project SET EmployeeID = 'BEST'"});
    // The fetches in made create the row, and those in after run once the host has changed it and
    // QuickBooks' user has replaced its line.
    const struct {
        std::string_view name;
        bool isAddedToHeldBill;
        std::vector<enTables> made, after;
    } kFetches[] = {
        {"the expense log made it; vendor bills, then the expense log",
         false,
         {enExpenseLog},
         {enVendorBill, enExpenseLog}},
        {"the expense log made it; the expense log, then vendor bills",
         false,
         {enExpenseLog},
         {enExpenseLog, enVendorBill}},
        {"the expense log made it; the expense log alone", false, {enExpenseLog}, {enExpenseLog}},
        {"the expense log made it on a held bill; vendor bills, then the expense log",
         true,
         {enExpenseLog},
         {enVendorBill, enExpenseLog}},
        {"the expense log made it on a held bill; the expense log alone", true, {enExpenseLog}, {enExpenseLog}},
        {"vendor bills made it; the expense log, then vendor bills",
         false,
         {enVendorBill},
         {enExpenseLog, enVendorBill}},
    };
    for (const auto& [name, isAddedToHeldBill, made, after] : kFetches) {
        for (const std::string_view option : {"", "_OptMostRecent", "_OptNever"}) {
            SCOPED_TRACE(fmt::format("{}; options {}", name, option.empty() ? "off" : option));
            ClearAll();
            SetOption(option);
            AddBillOfPrints();
            // Brings about a line that the host has never seen on a bill it already holds: the
            // bill is fetched, the never option shields it, and then a line for scans at 30 is
            // added in QuickBooks.
            if (isAddedToHeldBill) {
                ASSERT_TRUE(Fetch(enVendorBill));
                SetOption("_OptNever");
                system.Advance(std::chrono::minutes(1));
                RecordFields lines;
                for (const Element& line : company.Find("Bill", IdOf(bill)).Children()) {
                    if (line.Name().ends_with("LineRet")) lines.push_back(Again(line, true));
                }
                lines.push_back(Expense(tower, 30, {{"Memo", "Scans"}}));
                company.Change(IdOf(bill), lines);
            }
            // The last expense line is the courier's on the plain bill and the scans on the held
            // one.
            const std::string line =
                TextsOf(company.Find("Bill", IdOf(bill)).Children("ExpenseLineRet"), "TxnLineID").back();
            for (const enTables each : made) ASSERT_TRUE(Fetch(each));
            // The SDK fetch of the expense log makes slips alone.
            if (RowsOf(line) == 0) continue;
            // The row now charges 25, while its line charged 48.6 or 30. To see that the copy
            // takes this line's place, the fetch needs what the line charged when the row was
            // made, as the row no longer tells.
            office.db.Execute(
                Sql{"UPDATE ExpenseLog SET ELCost = 25, ELChgAmt = 25, LastUpdated = ? WHERE QBLinkID = ?", kNowInUTC,
                    line});
            SetOption(option);

            system.Advance(std::chrono::minutes(1));
            RecordFields lines;
            for (const Element& each : company.Find("Bill", IdOf(bill)).Children()) {
                // Every line goes back with its id except the one under test, which becomes a copy
                // with the same charge.
                if (each.Name().ends_with("LineRet")) lines.push_back(Again(each, each.Text("TxnLineID") != line));
            }
            company.Change(IdOf(bill), lines);
            const std::string copy =
                TextsOf(company.Find("Bill", IdOf(bill)).Children("ExpenseLineRet"), "TxnLineID").back();
            // If the id had survived, the line would not have been replaced and the checks below
            // would test nothing.
            ASSERT_NE(copy, line);
            for (const enTables each : after) ASSERT_TRUE(Fetch(each));

            // The host's 25 stands under each option, the one with all options off included.
            ExpectRow(office.Linked("ExpenseLog", line), {{"ELCost", 25}});
            EXPECT_EQ(RowsOf(copy), 0) << "the copy is kept out";
            EXPECT_EQ(office.db.Scalar(Sql{"SELECT COUNT(*) FROM time_expense WHERE QBLinkID = ?", copy}).Double(), 0);
            // Either fetch may be the one that reports the skipped line, so the text leaves out
            // which of them it was.
            EXPECT_THAT(Log(), HasSubstr("Skipping the line with TxnLineID = '" + copy + "'"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, WhoMadeIt, kBothWays, CountryName);

}  // namespace
}  // namespace plqb
