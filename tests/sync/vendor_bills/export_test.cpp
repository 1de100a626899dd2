/*
 * Checks how host vendor bills, with their time and expense lines, are added to QuickBooks, and
 * what is left behind when that fails. Tests build bills with AddBill, AddTime and AddExpense, run
 * Send, and compare the requests with the links written back: a bill takes the transaction's ID, a
 * row the ID of its line. The SDK way reads the line IDs from the answer to the add, the qbXML way
 * from a query after it, so failures are staged at different requests. Where line IDs are not read
 * back, a later Fetch has to find them.
 */
#include <fmt/core.h>

#include "support/bridge_test.h"

namespace plqb {
namespace {

// Holds the time of the last full send. It stays empty after a narrowed run and after one that
// broke off, which makes it the tests' sign of a completed run.
constexpr std::string_view kLastSend = "QBSEND__Vendor Bill_LastSendAt";

/// A vendor, a job, a service item and an other-charge item that both sides know, linked in the older tables.
class VendorBillSend : public BothWaysTest {
protected:
    VendorBillSend() {
        // The lines find their project by ProjectID, which is made equal to the row's own key
        // here.
        office.Change(project, {{"ProjectID", project.key}, {"QBLinkID", job}});
        // In the older tables the vendor is an Employee row with IsSub set, under the same key as
        // the vendor itself.
        office.Add("Employee", "EmployeeID", {{"EmployeeID", vendor}, {"IsSub", -1}, {"QBLinkID", vendorLink}});
        office.Add("Activity", "ActivityID", {{"ActivityID", drafting}, {"QBLinkID", draftingLink}});
        office.Add("Expense", "ExpID", {{"ExpID", printing}, {"QBLinkID", printingLink}});
    }

    // The due date is 30 days after the bill date. Entries in columns replace these defaults.
    HostRow AddBill(std::string_view number, Assignments columns = {}) {
        return office.Add("VendorBill", "VendorBillID",
                          {{"VendorID", vendor},
                           {"BillNumber", number},
                           {"BillDate", DateTime(2013, 2, 20)},
                           {"BillDueDate", DateTime(2013, 3, 22)},
                           {"LastUpdated", kNow}},
                          columns);
    }

    // The line's amount is hours times cost rate, here 2.5 * 40 = 100.00; a TEBill of -1 makes it
    // billable.
    HostRow AddTime(const HostRow& bill, std::string_view description, Assignments columns = {}) {
        return office.Add("TimeEntry", "TEID",
                          {{"VendorBillID", bill.key},
                           {"ProjectID", project.key},
                           {"ActivityID", drafting},
                           {"TEDescription", description},
                           {"TEHours", 2.5},
                           {"TECostRate", 40_money},
                           {"TEBill", -1}},
                          columns);
    }

    // The amount is units times cost, here 3 * 12.50 = 37.50, and the line is not billable.
    HostRow AddExpense(const HostRow& bill, std::string_view description, Assignments columns = {}) {
        return office.Add("ExpenseLog", "ELID",
                          {{"VendorBillID", bill.key},
                           {"ProjectID", project.key},
                           {"ExpID", printing},
                           {"ELDescription", description},
                           {"ELUnits", 3},
                           {"ELCost", 12.5_money},
                           {"ELBillable", 0}},
                          columns);
    }

    /// A bill with one line, each of them sent on its own.
    std::vector<HostRow> AddThreeBills() {
        std::vector<HostRow> bills;
        // The number serves as the line's description too, so a line can be told by its bill.
        for (const char* number : {"B-1", "B-2", "B-3"}) AddTime(bills.emplace_back(AddBill(number)), number);
        return bills;
    }

    std::vector<std::string> RefNumbers() { return TextsOf(company.All("Bill"), "RefNumber"); }

    // Takes the lines as they were requested, not as the company stored them. A request that was
    // not sent makes at throw and so fails the test.
    std::vector<Element> LinesSent(std::size_t request = 0) {
        return company.Sent("BillAddRq").at(request)["BillAdd"].Children("ItemLineAdd");
    }

    std::string vendor = office.AddVendor("Harbor Reprographics").key;
    std::string vendorLink = IdOf(company.Add("Vendor", {{"Name", "Harbor Reprographics"}}));
    std::string job = IdOf(company.Add("Customer", {{"Name", "Acme"}}));
    HostRow project = office.AddProject(office.AddClient("Acme"), "Tower");
    std::string drafting = "{0000000D-0000-0000-0000-000000000000}";
    std::string draftingLink = IdOf(company.Add("ItemService", {{"Name", "Drafting"}}));
    std::string printing = "{0000000E-0000-0000-0000-000000000000}";
    std::string printingLink = IdOf(company.Add("ItemOtherCharge", {{"Name", "Printing"}}));
};

INSTANTIATE_TEST_SUITE_P(, VendorBillSend, kBothWays, CountryName);

TEST_P(VendorBillSend, AddsEachBillWithItsLinesAndLinksThemSoThatNoneGoesTwice) {
    // BillRef is filled but must not show: without the mapping setting, BillNumber is what goes
    // out as RefNumber.
    const HostRow bill = AddBill("H-204", {{"BillRef", "INV 7731"}});
    const HostRow time = AddTime(bill, "Plotting");
    const HostRow expense = AddExpense(bill, "Prints");
    const HostRow other = AddBill("H-205");
    AddTime(other, "More plotting");

    EXPECT_TRUE(Send(enVendorBill));

    ASSERT_THAT(RefNumbers(), ElementsAre("H-204", "H-205"));
    const Element added = company.All("Bill").at(0);
    EXPECT_EQ(added.Text("VendorRef/ListID"), vendorLink);
    EXPECT_EQ(added.Text("TxnDate"), "2013-02-20");
    EXPECT_EQ(added.Text("DueDate"), "2013-03-22");
    EXPECT_EQ(office.LinkOf(bill), IdOf(added));
    const std::vector<Element> lines = added.Children("ItemLineRet");
    // Time rows come before expense rows in the bill, and the links are compared in that same
    // order.
    EXPECT_THAT(TextsOf(lines, "Desc"), ElementsAre("Plotting", "Prints"));
    EXPECT_THAT(TextsOf(lines, "ItemRef/ListID"), ElementsAre(draftingLink, printingLink));
    EXPECT_THAT(TextsOf(lines, "CustomerRef/ListID"), ElementsAre(job, job));
    EXPECT_THAT(TextsOf(lines, "TxnLineID"), ElementsAre(office.LinkOf(time), office.LinkOf(expense)));
    EXPECT_THAT(Boxes(), IsEmpty());

    EXPECT_TRUE(Send(enVendorBill));
    // Neither a full send nor one narrowed to the linked bill may add it again, so the count of
    // add requests stays at 2.
    CPLQBBridge::SetPassedID(bill.key);
    EXPECT_TRUE(Send(enVendorBill));
    EXPECT_THAT(company.Sent("BillAddRq"), SizeIs(2));
}

TEST_P(VendorBillSend, KeepsTheHostsOwnReferenceWhenTheBillComesBack) {
    const HostRow bill = AddBill("H-204", {{"BillRef", "INV 7731"}});
    AddTime(bill, "Plotting");
    ASSERT_TRUE(Send(enVendorBill));

    // The bill comes back with H-204 as its number; the fetch must know it by its link and leave
    // BillRef alone.
    ASSERT_TRUE(Fetch(enVendorBill));
    EXPECT_EQ(office.Count("VendorBill"), 1);
    EXPECT_EQ(office.db.Scalar(Sql{"SELECT BillRef FROM VendorBill WHERE VendorBillID = ?", bill.key}).Text(),
              "INV 7731");
}

// As an expense-log send of one bill leaves PassedID; beside saved filters, the bills' keys are the first filter's.
TEST_P(VendorBillSend, SendsNothingAndCompletesWhenPassedIdNamesNoBill) {
    const HostRow bill = AddBill("H-1");
    AddTime(bill, "a");
    // With saved filters on, PassedID has to be combined with them, which is the harder case for
    // an ID that matches no bill.
    bridge.SetUsePreferencesKX(true);
    for (const enTables table : {enVendorBill, enAll}) {
        SCOPED_TRACE(table);
        CPLQBBridge::SetPassedID("'80000001-1362407400'");

        EXPECT_TRUE(Send(table));

        EXPECT_THAT(company.Sent("BillAddRq"), IsEmpty());
        EXPECT_THAT(Boxes(), IsEmpty());
        // The ID is used up even though it matched nothing. If it stayed, the full send at the end
        // would be narrowed as well and would miss the bill.
        EXPECT_EQ(CPLQBBridge::PassedID(), "");
        EXPECT_EQ(office.Setting(kLastSend), "") << "the run was narrowed";
    }
    EXPECT_TRUE(Send(enVendorBill));
    EXPECT_NE(office.LinkOf(bill), "");
}

TEST_P(VendorBillSend, FillsEachLineFromItsOwnRowAlone) {
    const std::string classId = IdOf(company.Add("Class", {{"Name", "Civic"}}));
    // The class belongs to the project, so a line gets it through its ProjectID, and the line
    // without a project has none.
    office.Change(project, {{"QBClassID", classId}});
    const HostRow bill = AddBill("H-1");
    AddTime(bill, "plain");
    // 1.5 * 10.333 = 15.4995, which is sent as 15.50.
    AddTime(bill, "rounded", {{"TEHours", 1.5}, {"TECostRate", 10.333_money}, {"TEBill", 0}});
    AddTime(bill, "no rate", {{"TECostRate", kNull}, {"TEBill", 1}});
    // Stands between filled rows on purpose: values kept from the line before would show up in
    // this one, and the expense after it must be complete again.
    AddTime(bill, "bare", {{"TEHours", kNull}, {"ProjectID", kNull}, {"ActivityID", kNull}, {"TEBill", kNull}});
    AddExpense(bill, "expense");

    EXPECT_TRUE(Send(enVendorBill));

    const std::vector<Element> lines = LinesSent();
    EXPECT_THAT(TextsOf(lines, "Desc"), ElementsAre("plain", "rounded", "no rate", "bare", "expense"));
    // Missing hours leave the quantity out, while the amount is still sent as 0.00.
    EXPECT_THAT(TextsOf(lines, "Quantity"), ElementsAre("2.50", "1.50", "2.50", "", "3.00"));
    EXPECT_THAT(TextsOf(lines, "Amount"), ElementsAre("100.00", "15.50", "0.00", "0.00", "37.50"));
    EXPECT_THAT(TextsOf(lines, "ItemRef/ListID"),
                ElementsAre(draftingLink, draftingLink, draftingLink, "", printingLink));
    EXPECT_THAT(TextsOf(lines, "CustomerRef/ListID"), ElementsAre(job, job, job, "", job));
    EXPECT_THAT(TextsOf(lines, "ClassRef/ListID"), ElementsAre(classId, classId, classId, "", classId));
    // -1 gives Billable and 0 gives NotBillable, as does the row with 1 and no rate. An empty
    // TEBill sends no status.
    EXPECT_THAT(TextsOf(lines, "BillableStatus"),
                ElementsAre("Billable", "NotBillable", "NotBillable", "", "NotBillable"));
}

TEST_P(VendorBillSend, TakesTheDatesAndTheNumberThatTheHostGivesOrTheDefaults) {
    // With the mapping on, BillRef is the number; if it is empty, BillNumber takes its place, and
    // without either no number is sent. A missing due date becomes 2013-04-03, which is 30 days
    // after 2013-03-04, the day that also replaces a missing bill date, and not 30 days after the
    // bill's own date.
    const struct {
        Assignments columns;
        std::string mapsReference;
        std::string txnDate, dueDate, refNumber;
    } kCases[] = {
        {{{"BillRef", "R-9"}}, "0", "2013-02-20", "2013-03-22", "N-1"},
        {{{"BillRef", "R-9"}}, "1", "2013-02-20", "2013-03-22", "R-9"},
        {{{"BillRef", kNull}}, "1", "2013-02-20", "2013-03-22", "N-1"},
        {{{"BillRef", kNull}, {"BillNumber", kNull}}, "1", "2013-02-20", "2013-03-22", ""},
        {{{"BillDate", kNull}}, "0", "2013-03-04", "2013-03-22", "N-1"},
        {{{"BillDueDate", kNull}}, "0", "2013-02-20", "2013-04-03", "N-1"},
    };
    for (const auto& [columns, mapsReference, txnDate, dueDate, refNumber] : kCases) {
        SCOPED_TRACE(txnDate + dueDate + refNumber + mapsReference);
        office.SetSetting("QBSEND__Vendor Bill_chkMapReftoRef", mapsReference);
        AddTime(AddBill("N-1", columns), "line");
        // Bills of earlier rounds are linked and do not go again, so with the record cleared the
        // first request is that of this round.
        company.ClearSent();

        EXPECT_TRUE(Send(enVendorBill));

        const Element billAdd = company.Sent("BillAddRq").at(0)["BillAdd"];
        EXPECT_EQ(billAdd.Text("TxnDate"), txnDate);
        EXPECT_EQ(billAdd.Text("DueDate"), dueDate);
        EXPECT_EQ(billAdd.Text("RefNumber"), refNumber);
        // An absent element and an empty one both read as empty text, so its presence is checked
        // apart.
        EXPECT_EQ(billAdd.Has("RefNumber"), !refNumber.empty());
    }
}

TEST_P(VendorBillSend, LeavesOutWholeABillThatNamesWhatQuickBooksLacks) {
    // Used in two ways: as an activity that exists but has no link, and as an expense code for
    // which there is no row at all.
    const std::string unlinked = "{0000000F-0000-0000-0000-000000000000}";
    office.Add("Activity", "ActivityID", {{"ActivityID", unlinked}});
    const HostRow otherProject = office.AddProject(office.AddClient("Elsewhere"), "Shed");
    // A known project in the host, but without a QBLinkID.
    office.Change(otherProject, {{"ProjectID", otherProject.key}});

    const struct {
        std::string number;
        std::function<void(const HostRow& bill)> lines;
        Assignments columns;
        std::string reason;
    } kCases[] = {
        {"no vendor link", [&](const HostRow& bill) { AddTime(bill, "a"); }, {{"VendorID", "nobody"}}, "its vendor"},
        {"no vendor", [&](const HostRow& bill) { AddTime(bill, "a"); }, {{"VendorID", kNull}}, "its vendor"},
        {"no lines", [](const HostRow&) {}, {}, "it has no lines"},
        {"third project",
         [&](const HostRow& bill) {
             AddTime(bill, "a");
             AddExpense(bill, "b");
             AddTime(bill, "c", {{"ProjectID", otherProject.key}});
         },
         {},
         "the project of a line (" + otherProject.key + ")"},
        {"activity",
         [&](const HostRow& bill) {
             AddTime(bill, "a", {{"ActivityID", unlinked}});
         },
         {},
         "the activity of a line"},
        {"expense code",
         [&](const HostRow& bill) {
             AddExpense(bill, "a", {{"ExpID", unlinked}});
         },
         {},
         "the expense code of a line"},
        {"empty project",
         [&](const HostRow& bill) {
             AddTime(bill, "a", {{"ProjectID", ""}});
         },
         {},
         "the project of a line ()"},
    };
    for (const auto& each : kCases) each.lines(AddBill(each.number, each.columns));
    AddTime(AddBill("fine"), "fine");

    // Bills left out for their data are reported in the log alone: the run succeeds, shows no box
    // and counts as complete.
    EXPECT_TRUE(Send(enVendorBill));

    EXPECT_THAT(RefNumbers(), ElementsAre("fine"));
    EXPECT_THAT(Boxes(), IsEmpty());
    for (const auto& each : kCases) {
        EXPECT_THAT(Log(),
                    HasSubstr("Bill " + each.number + " was not transferred to QuickBooks, because " + each.reason))
            << each.number;
    }
    EXPECT_THAT(Log(), HasSubstr("7 Bill(s) were not transferred to QuickBooks."));
    EXPECT_NE(office.Setting(kLastSend), "");
    // Four of the faulty bills have one time row, the third-project bill has two and the good one
    // has one, which makes 7. Sending must not add or remove any, and just the good bill's row may
    // be linked.
    EXPECT_EQ(office.Count("TimeEntry"), 7);
    EXPECT_EQ(office.db.Open(Sql{"SELECT TEID FROM TimeEntry WHERE QBLinkID IS NOT NULL"}).RecordCount(), 1);
}

TEST_P(VendorBillSend, StampsTheLinesOfABillThatHasNoDateOfChange) {
    // Without a date of change on the bill, its lines get today's date in UTC as theirs, while the
    // bill itself stays without one.
    const HostRow undated = AddBill("H-1", {{"LastUpdated", kNull}});
    const HostRow time = AddTime(undated, "a");
    const HostRow expense = AddExpense(undated, "b");
    const HostRow dated = AddBill("H-2");
    const HostRow untouched = AddTime(dated, "c", {{"LastUpdated", kNow}});

    EXPECT_TRUE(Send(enVendorBill));

    // The local time is 5 hours behind UTC in this test, so the UTC day is that of the local time
    // plus 5 hours.
    const DateTime todayInUtc = (kNow + std::chrono::hours(5)).Date();
    EXPECT_EQ(office.Read(time)["LastUpdated"], todayInUtc);
    EXPECT_EQ(office.Read(expense)["LastUpdated"], todayInUtc);
    EXPECT_EQ(office.Read(undated)["LastUpdated"], Value());
    // The line of a dated bill keeps its full time stamp, not merely the same day.
    EXPECT_EQ(office.Read(untouched)["LastUpdated"], kNow);
}

TEST_P(VendorBillSend, ARefusedBillStaysUnlinkedAndOnlyNoOrAnInvalidReferenceFailsTheSend) {
    // The user's answer decides after 3180. After 3140 the box asks nothing, and the run stops
    // even with Yes as the default answer.
    const struct {
        int status;
        Button answer;
        std::string box;
        bool goesOn;
    } kCases[] = {
        {3180, Button::Yes, "Do you want to continue?", true},
        {3180, Button::No, "Do you want to continue?", false},
        {3140, Button::Yes, "Sync Settings Form.", false},
    };
    for (const auto& [status, answer, box, goesOn] : kCases) {
        SCOPED_TRACE(status);
        office.db.Execute(Sql{"DELETE FROM VendorBill"});
        desktop.ClearHistory();
        desktop.AnswerByDefault(answer);
        const std::vector<HostRow> bills = AddThreeBills();
        // The middle bill is refused, so one bill before it and one after it show whether the run
        // went on.
        company.On("BillAddRq").Nth(2).Answer(status, "Not so.");

        EXPECT_EQ(Send(enVendorBill), goesOn);

        EXPECT_THAT(Boxes(), ElementsAre(AllOf(HasSubstr("Not so."), EndsWith(box))));
        EXPECT_NE(office.LinkOf(bills[0]), "");
        EXPECT_EQ(office.LinkOf(bills[1]), "");
        // The third bill is linked exactly when the run went on.
        EXPECT_EQ(office.LinkOf(bills[2]).empty(), !goesOn);
        // Bills are only added, and an unlinked one goes out with the next send whenever the last one was.
        EXPECT_EQ(office.Setting(kLastSend).empty(), !goesOn);
        // A completed round has filled the setting; it must be empty again for the next round's
        // check.
        office.SetSetting(kLastSend, "");
    }
}

TEST_P(VendorBillSend, FailsWithoutALinkWhenNoAnswerComesBack) {
    const std::vector<HostRow> bills = AddThreeBills();
    // An exception in place of an answer, unlike a refusal with a status: the bill stays unlinked
    // and the run fails, yet the bill after it is still sent.
    company.On("BillAddRq").Nth(2).Raise(errors::kUnspecified);

    EXPECT_FALSE(Send(enVendorBill));

    EXPECT_EQ(office.LinkOf(bills[1]), "");
    EXPECT_THAT(RefNumbers(), ElementsAre("B-1", "B-3"));
    if (IsAustralian()) {
        EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("MoveTOQB_UsingQBXML")));
    } else {
        EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("associated Vendors, Expense Codes and Projects")));
        EXPECT_THAT(Log(), HasSubstr("because its amount is zero. ELID = " + bills[1].key));
    }
}

TEST_P(VendorBillSend, StopsAndLogsBothIdsWhenALinkCannotBeWritten) {
    // Each entry breaks another step after the add: the bill's link, an expense row's link, or the
    // line IDs in the answer. With TxnLineID renamed, the answer arrives but has no line IDs to
    // read.
    std::vector<std::function<void()>> failures = {
        [&] { database.FailNext("UPDATE VendorBill SET QBLinkID"); },
        [&] { database.FailNext("UPDATE ExpenseLog SET QBLinkID"); },
        [&] { company.On(IsAustralian() ? "BillQueryRq" : "BillAddRq").Replace("TxnLineID", "Id"); },
    };
    // Applies to the qbXML way alone, because there the lines come from a separate query that can
    // be refused.
    if (IsAustralian()) failures.emplace_back([&] { company.On("BillQueryRq").Answer(1); });

    for (const auto& fail : failures) {
        office.db.Execute(Sql{"DELETE FROM VendorBill"});
        desktop.ClearHistory();
        const HostRow bill = AddBill("H-1");
        AddTime(bill, "a");
        AddExpense(bill, "b");
        AddTime(AddBill("H-2"), "never sent");
        const std::size_t before = company.Count("Bill");
        // Set up last, right before the send, so that the failure meets the send and not the
        // preparation.
        fail();

        EXPECT_FALSE(Send(enVendorBill));

        // The bill is in QuickBooks although the send failed, and the second bill was not tried.
        // Hence the log must give both IDs, so that the pair can still be matched.
        ASSERT_EQ(company.Count("Bill"), before + 1);
        const std::string txnId = IdOf(company.All("Bill").back());
        EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("procedure: MoveVendorBillToQB.")));
        EXPECT_THAT(Log(), HasSubstr("Host ID = " + bill.key + ", QuickBooks ID = " + txnId));
        EXPECT_THAT(Log(), HasSubstr("Error tranfering Bill to QB. ID = " + bill.key));
    }
}

TEST_P(VendorBillSend, ABillWhoseLinesCannotBeReadBackHasThemFoundByTheNextFetch) {
    std::vector<std::function<void()>> failures = {
        [&] { company.On(IsAustralian() ? "BillQueryRq" : "BillAddRq").Replace("TxnLineID", "Id"); },
    };
    if (IsAustralian()) failures.emplace_back([&] { company.On("BillQueryRq").Raise(errors::kUnspecified); });

    for (const auto& fail : failures) {
        const HostRow bill = AddBill("H-1");
        const HostRow time = AddTime(bill, "a", {{"TEHours", 1}});
        const HostRow later = AddTime(bill, "b", {{"TEHours", 2}});
        const HostRow expense = AddExpense(bill, "c");
        const auto rows = [&] { return database.RowCount("TimeEntry") + database.RowCount("ExpenseLog"); };
        const std::size_t before = rows();
        fail();

        EXPECT_FALSE(Send(enVendorBill));

        const Element added = company.All("Bill").back();
        // Until the line IDs are known, the rows hold the bill's own ID as their link. That marks
        // them as sent and lets the fetch see which rows still need a line.
        for (const HostRow& row : {time, later, expense}) EXPECT_EQ(office.LinkOf(row), IdOf(added));
        // The bill was linked in spite of the failure, so this send adds nothing; the fetch then
        // puts the real line IDs in place.
        EXPECT_TRUE(Send(enVendorBill));
        EXPECT_TRUE(Fetch(enVendorBill));

        const std::vector<Element> lines = added.Children("ItemLineRet");
        EXPECT_THAT(TextsOf(lines, "TxnLineID"),
                    ElementsAre(office.LinkOf(time), office.LinkOf(later), office.LinkOf(expense)));
        EXPECT_EQ(office.Read(later)["TEHours"].Double(), 2);
        // A line that found no held row would come in as a new row and raise this count.
        EXPECT_EQ(rows(), before) << "no line is taken for a new one";
    }
    // One add per round, so the second send of a round has not repeated the bill.
    EXPECT_EQ(company.Sent("BillAddRq").size(), failures.size());
}

// SQL Server need not give rows back in the order they were written, so the fetch gets them in reverse.
TEST_P(VendorBillSend, ARowWhoseLineWasNotReadBackTakesTheLineItWentOutAsInWhateverOrderTheRowsCome) {
    const struct {
        std::string_view name;
        Assignments change;  ///< of the first row, after the send
    } kCases[] = {
        {"as sent", {}},
        {"changed since", {{"TEDescription", "changed"}, {"TEHours", 4}}},
    };
    for (const auto& [name, change] : kCases) {
        SCOPED_TRACE(name);
        const HostRow bill = AddBill("H-1");
        // Two rows share the description b and differ in hours alone, 2 and 3, so the description
        // is not enough to tell their lines apart.
        const std::vector<HostRow> rows = {AddTime(bill, "a", {{"TEHours", 1}}), AddTime(bill, "b", {{"TEHours", 2}}),
                                           AddTime(bill, "b", {{"TEHours", 3}}), AddExpense(bill, "c"),
                                           AddExpense(bill, "d", {{"ELUnits", 5}})};
        company.On(IsAustralian() ? "BillQueryRq" : "BillAddRq").Replace("TxnLineID", "Id");
        EXPECT_FALSE(Send(enVendorBill));
        // The change comes after the send, so the first row no longer looks like its line and has
        // to be matched by something else than its content.
        if (change.size() > 0) office.Change(rows[0], change);

        database.ReverseUnorderedRows();
        EXPECT_TRUE(Fetch(enVendorBill));
        // Restored before the next round, whose send should see the rows in the usual order.
        database.ReverseUnorderedRows(false);

        const Element added = company.All("Bill").back();
        std::vector<std::string> links;
        for (const HostRow& row : rows) links.push_back(office.LinkOf(row));
        EXPECT_EQ(TextsOf(added.Children("ItemLineRet"), "TxnLineID"), links);
        // Had the two b rows been swapped, the fetch would have put the other line's 2 hours here.
        EXPECT_EQ(office.Read(rows[2])["TEHours"].Double(), 3);
    }
}

// However many lines the bill has, and however many rows were changed since, its held rows are read once.
TEST_P(VendorBillSend, RowsWhoseLinesWereNotReadBackAreReadOnceForTheBill) {
    const HostRow bill = AddBill("H-1");
    std::vector<HostRow> rows;
    for (int i = 0; i < 8; ++i) rows.push_back(AddTime(bill, fmt::format("line {}", i)));
    company.On(IsAustralian() ? "BillQueryRq" : "BillAddRq").Replace("TxnLineID", "Id");
    EXPECT_FALSE(Send(enVendorBill));
    // Rows 1, 3, 5 and 7 are changed; the even ones still match their lines.
    for (std::size_t i = 1; i < rows.size(); i += 2) office.Change(rows[i], {{"TEDescription", "changed"}});
    int heldReads = 0;
    // Installed after the send, so that just the fetch's reads are counted. The sort by TEID is
    // what marks the read of the held rows.
    database.SetHook([&](const sandbox::Statement& statement) {
        if (statement.Contains("ORDER BY TEID")) ++heldReads;
    });

    EXPECT_TRUE(Fetch(enVendorBill));

    EXPECT_EQ(heldReads, 1);
    const std::vector<std::string> lineIds = TextsOf(company.All("Bill").back().Children("ItemLineRet"), "TxnLineID");
    std::vector<std::string> links;
    for (const HostRow& row : rows) links.push_back(office.LinkOf(row));
    // Every row must get a line of its own, but a changed row may take that of another changed
    // one, so the order is left open here. The unchanged rows are checked for their exact line
    // below.
    EXPECT_THAT(links, UnorderedElementsAre(lineIds[0], lineIds[1], lineIds[2], lineIds[3], lineIds[4], lineIds[5],
                                            lineIds[6], lineIds[7]));
    for (std::size_t i = 0; i < rows.size(); i += 2) EXPECT_EQ(links[i], lineIds[i]) << i;
}

TEST_P(VendorBillSend, DoesNotHearCancel) {
    AddThreeBills();
    // The user cancels after the first bill. The question appears, but the two remaining bills are
    // still sent and the run succeeds.
    desktop.CancelAfterItems(1);

    EXPECT_TRUE(Send(enVendorBill));

    EXPECT_THAT(Boxes(), ElementsAre("Are you sure you want to Cancel?"));
    EXPECT_THAT(company.All("Bill"), SizeIs(3));
}

TEST_P(VendorBillSend, KeysABillAsAGuidOnJet) {
    database.SetProvider("Microsoft.Jet.OLEDB.4.0");
    const HostRow bill = AddBill("guid");
    AddTime(bill, "a");
    // On this provider a bill's key has to be a GUID; B-77 is not one, so the bill is skipped with
    // a log entry and does not fail the run.
    AddBill("not a guid", {{"VendorBillID", "B-77"}});

    EXPECT_TRUE(Send(enVendorBill));

    EXPECT_THAT(RefNumbers(), ElementsAre("guid"));
    EXPECT_THAT(Log(), HasSubstr("Bill not a guid was not transferred to QuickBooks, because its ID is not a GUID."));
}

/// Only the send query itself walks the bills; every bill's lines and links are found by their keys.
TEST_P(VendorBillSend, OpensNoTableWholeForABill) {
    // Returns how many steps of full table scans one send of that many bills costs, as the
    // difference of a running counter.
    const auto stepsFor = [&](int bills) {
        // The time rows of an earlier call stay behind, so reading TimeEntry whole would cost more
        // steps than there are bills.
        office.db.Execute(Sql{"DELETE FROM VendorBill"});
        for (int i = 0; i < bills; ++i) AddTime(AddBill("H"), "a");
        const auto before = database.FullScanSteps();
        Send(enVendorBill);
        return database.FullScanSteps() - before;
    };
    // The limit is one step per bill. The larger run shows that the cost grows with the bills and
    // not with bills times rows.
    EXPECT_LE(stepsFor(4), 4);
    EXPECT_LE(stepsFor(40), 40);
}

/// The SDK way asks whether QuickBooks still has a linked bill; the qbXML way takes any link for a yes.
TEST_P(VendorBillSend, TellsALinkedBillByAskingOnlyOnTheSdkWay) {
    // This bill is made without a number, which is why an empty text leads the list of numbers
    // below.
    const std::string kept = IdOf(company.Add(
        "Bill", {{"VendorRef", vendorLink}, Line("ItemLineRet", {{"ItemRef", draftingLink}, {"Amount", 5}})}));
    const HostRow inBooks = AddBill("in the books", {{"QBLinkID", kept}});
    AddTime(inBooks, "a");
    const HostRow gone = AddBill("gone", {{"QBLinkID", "GONE-1"}});
    AddTime(gone, "b");
    // An empty link is still a link on the qbXML way, so nothing is sent there. The SDK way takes
    // it for none and adds the bill without a query.
    const HostRow blank = AddBill("blank", {{"QBLinkID", ""}});
    AddTime(blank, "c");

    EXPECT_TRUE(Send(enVendorBill));

    EXPECT_EQ(office.LinkOf(inBooks), kept);
    if (IsAustralian()) {
        EXPECT_THAT(company.Sent("BillQueryRq"), IsEmpty());
        EXPECT_THAT(company.Sent("BillAddRq"), IsEmpty());
    } else {
        EXPECT_THAT(RefNumbers(), ElementsAre("", "gone", "blank"));
        // The dead link is replaced by the ID of the newly added bill.
        EXPECT_EQ(office.LinkOf(gone), IdOf(company.All("Bill").at(1)));
        // Two queries for three bills: one for the kept link and one for the dead link.
        EXPECT_THAT(company.Sent("BillQueryRq"), SizeIs(2));
    }
}

// A suite of its own for what exists on the SDK way alone; tests of the base suite are not run
// again through it.
class VendorBillSdkSend : public VendorBillSend {};
INSTANTIATE_TEST_SUITE_P(, VendorBillSdkSend, testing::Values("US"), CountryName);

TEST_P(VendorBillSdkSend, AddsNothingWhenItCannotTellWhetherQuickBooksHasTheBill) {
    const HostRow linked = AddBill("linked", {{"QBLinkID", "ABC-1"}});
    AddTime(linked, "a");
    AddTime(AddBill("new"), "b");
    // An error that leaves open whether the bill exists. Adding it again could double it, so it is
    // left out and keeps its link, while the new bill still goes and the run reports failure.
    company.On("BillQueryRq").Answer(1000);

    EXPECT_FALSE(Send(enVendorBill));

    EXPECT_THAT(RefNumbers(), ElementsAre("new"));
    EXPECT_EQ(office.LinkOf(linked), "ABC-1");
    EXPECT_THAT(Boxes(), Contains(HasSubstr("Error Code: 1000")));
}

}  // namespace
}  // namespace plqb
