/*
 * Checks that approved expense slips go from the host's database to QuickBooks as vendor bills,
 * and that later fetches tie those bills back to the slips instead of adding rows for the same
 * money. A test writes slips with AddSlip, may arrange a failure on company, database or desktop,
 * runs SendSlips, and then compares the bills in company with the links and columns in office.
 * Each test runs once per parameter of kBothWays, and IsAustralian() picks the expectation where
 * the two ways differ. The passed ID is static state of CPLQBBridge: a send leaves the quoted ids
 * of its new bills there, so the tests see that it is empty again before they fetch.
 */
#include "support/bridge_test.h"

namespace plqb {
namespace {

// The question that ends a send which made a bill, except in the Australian way. It is no sign of
// trouble, so Complaints takes it out.
constexpr std::string_view kReview = "Would you like to review the transferred Bill?";

/// A linked project, expense code and vendor, in the current tables and in the older ones, and two employees.
class ExpenseSend : public BothWaysTest {
protected:
    // The body runs after the member initialisers at the end of the class, so project, printing
    // and item are already filled. It gives the older tables the same keys as the current ones:
    // one project key and one expense code key serve both.
    ExpenseSend() {
        office.Change(project, {{"ProjectID", project.key}});
        office.Add("Expense", "ExpID", {{"ExpID", printing.key}, {"QBLinkID", item}});
    }

    // The link goes into the column the caller names, because a vendor may be linked through
    // either QB_ID or QBLinkID. The Employee row repeats the key and the link, so a test that
    // wants the vendor unlinked has to empty all of these places.
    HostRow AddVendor(const std::string& name, std::string_view linkColumn, Assignments columns = {}) {
        const std::string link = IdOf(company.Add("Vendor", {{"Name", name}}));
        HostRow contact = office.AddVendor(name, columns);
        office.Change(contact, {{linkColumn, link}});
        office.Add("Employee", "EmployeeID", {{"EmployeeID", contact.key}, {"IsSub", -1}, {"QBLinkID", link}});
        return contact;
    }

    // Without other columns a slip is approved, billable and worth 2 x 10 = 20. A charge_status_id
    // of 1 goes out as Billable and -1 as NotBillable, while null leaves the status out.
    HostRow AddSlip(const HostRow& owner, std::string_view description, Assignments columns = {}) {
        HostRow slip = office.Add("time_expense", "time_expense_id",
                                  {{"slip_type_id", 2},
                                   {"flag_approved", 1},
                                   {"user_id", owner.key},
                                   {"project_id", project.key},
                                   {"account_code_id", printing.key},
                                   {"description", description},
                                   {"hours", 2},
                                   {"bill_rate", 10},
                                   {"charge_status_id", 1},
                                   {"slip_date", DateTime(2013, 3, 1)},
                                   {"modify_date", kNow}},
                                  columns);
        // The twin shares the slip's key and has nothing else filled in, which is enough to see
        // whether a send links it. KeepTwin fills the rest for tests that compare its columns.
        office.Add("ExpenseLog", "ELID", {{"ELID", slip.key}});
        return slip;
    }

    /// The twin of the slip, filled as an Australian host keeps it.
    HostRow KeepTwin(const HostRow& slip) {
        // Reads the slip back from the database, so the twin also follows columns that the caller
        // of AddSlip set differently. With the usual slip ELChgAmt becomes 10 x 2 = 20.
        const Recordset made = office.Read(slip);
        const HostRow twin{"ExpenseLog", "ELID", slip.key};
        office.Change(twin, {{"EmployeeID", made["user_id"]},
                             {"ProjectID", project.key},
                             {"ExpID", made["account_code_id"]},
                             {"ELDescription", made["description"]},
                             {"ELUnits", made["hours"]},
                             {"ELCost", made["bill_rate"]},
                             {"ELChgAmt", made["bill_rate"].Money() * made["hours"].Double()},
                             {"ELTax1", 0},
                             {"ELDate", made["slip_date"]},
                             {"ELBilled", "N"},
                             {"LastUpdated", made["modify_date"]}});
        return twin;
    }

    /// One slip each, so three bills.
    std::vector<HostRow> AddThreeRuns() {
        // A bill ends where the owner changes, so the third slip does not join the first although
        // both have the same owner. Giving two neighbours one owner would break every test that
        // counts on a second and a third bill.
        return {AddSlip(ann, "first"), AddSlip(bob, "second"), AddSlip(ann, "third")};
    }

    // Empty keys send whatever slips are still due, and a key limits the send to that slip. The
    // passed ID is overwritten each time, so the bill ids that an earlier send left there are not
    // taken for slips.
    bool SendSlips(std::string keys = {}) {
        CPLQBBridge::SetPassedID(std::move(keys));
        return Send(enExpenseLog);
    }

    /// For each bill the descriptions of its lines.
    std::vector<std::vector<std::string>> Bills() {
        // Follows the order of company.All, as BillId does, so a position here and the same
        // position there mean the same bill. Bills of earlier rounds in a loop are included.
        std::vector<std::vector<std::string>> bills;
        for (const Element& bill : company.All("Bill")) bills.push_back(TextsOf(bill.Children("ItemLineRet"), "Desc"));
        return bills;
    }

    // With the review question gone, one expectation can serve both ways. Tests that care about
    // the question itself look at Boxes.
    std::vector<std::string> Complaints() {
        std::vector<std::string> boxes = Boxes();
        std::erase(boxes, kReview);
        return boxes;
    }

    std::string BillId(std::size_t position) { return IdOf(company.All("Bill").at(position)); }

    /// Each column with its value, as the slip has them now.
    std::vector<std::string> Columns(const HostRow& slip, std::span<const std::string_view> columns) {
        // Puts the column's name before its value, as in "hours 3", so a failed comparison names
        // the column that moved. Taken before and after a fetch, two such lists show whether the
        // fetch touched the row.
        const Recordset row = office.Read(slip);
        std::vector<std::string> values;
        for (const std::string_view column : columns) values.push_back(std::string(column) + " " + row.Text(column));
        return values;
    }

    /// What the host made of a slip that it sent; an import would give it another owner, phase and description.
    static constexpr std::string_view kHostsOwn[] = {"user_id",
                                                     "flag_approved",
                                                     "description",
                                                     "completion_image",
                                                     "clc_completion_image",
                                                     "phase_id",
                                                     "account_code_id",
                                                     "charge_status_id",
                                                     "slip_date",
                                                     "clc_display_user_name",
                                                     "tax1",
                                                     "flag_tax1",
                                                     "tax_method",
                                                     "markup"};
    /// What a sent slip takes from its line when the line was changed in QuickBooks.
    static constexpr std::string_view kCharge[] = {
        "hours",      "clc_exp_qty", "bill_rate", "total", "total_with_tax", "clc_exp_total", "clc_display_slip_value",
        "modify_date"};

    // Members are initialised in the order they are declared, and the later ones use the earlier:
    // project needs job, printing needs item. Moving a user above what it uses would read a string
    // that is not yet constructed.
    std::string job = IdOf(company.Add("Customer", {{"Name", "Acme"}}));
    std::string item = IdOf(company.Add("ItemOtherCharge", {{"Name", "Printing"}}));
    HostRow project = office.AddProject(office.AddClient("Acme"), "Tower", {{"QBLinkID", job}});
    HostRow printing = office.AddAccountCode("Printing", {{"QBLinkID", item}});
    HostRow vendor = AddVendor("Petty Cash", "QB_ID", {{"contact_id", "{00000002-0000-0000-0000-000000000000}"}});
    HostRow ann = office.AddEmployee("Ann", "Lee");
    HostRow bob = office.AddEmployee("Bob", "Roy");
};

INSTANTIATE_TEST_SUITE_P(, ExpenseSend, kBothWays, CountryName);

// The slips come as a1, one without an item, a2, b1, one not approved, a3. The slip without an
// item is skipped without ending the run, so a1 and a2 share a bill, whereas b1 stands between a2
// and a3 and forces a third bill.
TEST_P(ExpenseSend, MakesABillOfEachRunOfOneOwnerAndNeverASecond) {
    const HostRow unlinkedCode = office.AddAccountCode("Travel");
    const HostRow first = AddSlip(ann, "a1");
    const HostRow leftOut = AddSlip(ann, "no item", {{"account_code_id", unlinkedCode.key}});
    const HostRow second = AddSlip(ann, "a2");
    AddSlip(bob, "b1");
    AddSlip(bob, "not approved", {{"flag_approved", 0}});
    AddSlip(ann, "a3");

    EXPECT_TRUE(SendSlips());

    ASSERT_THAT(Bills(), ElementsAre(ElementsAre("a1", "a2"), ElementsAre("b1"), ElementsAre("a3")));
    EXPECT_EQ(CPLQBBridge::PassedID(), "'" + BillId(0) + "','" + BillId(1) + "','" + BillId(2) + "'");
    EXPECT_THAT(TextsOf(company.All("Bill")[0].Children("ItemLineRet"), "TxnLineID"),
                ElementsAre(office.LinkOf(first), office.LinkOf(second)));
    EXPECT_EQ(office.LinkOf(leftOut), "");
    // Only the Australian way writes the line's id to the twin in ExpenseLog as well. The other
    // way leaves the twin alone and instead opens the first of the new bills on screen.
    EXPECT_EQ(office.LinkOf({"ExpenseLog", "ELID", second.key}), IsAustralian() ? office.LinkOf(second) : "");
    EXPECT_EQ(company.Displayed(), IsAustralian() ? std::vector<std::string>() : std::vector{BillId(0)});
    EXPECT_THAT(Complaints(), IsEmpty());

    // Sent slips carry a link, so neither a general send nor one that names a sent slip finds
    // anything to do. The substr drops the opening brace and keeps the 36 characters of the id.
    // Both sends succeed, the count of requests stays at 3, and the passed ID ends up empty.
    EXPECT_TRUE(SendSlips());
    EXPECT_TRUE(SendSlips(first.key.substr(1, 36)));
    EXPECT_THAT(company.Sent("BillAddRq"), SizeIs(3));
    EXPECT_EQ(CPLQBBridge::PassedID(), "");
}

// The bare slip follows two full ones in the same bill, so a quantity, customer, class or status
// left over from the line before would show up in its place.
TEST_P(ExpenseSend, FillsEachLineFromItsOwnSlipAlone) {
    const std::string classId = IdOf(company.Add("Class", {{"Name", "Civic"}}));
    office.Change(project, {{"QBClassID", classId}});
    AddSlip(ann, "rounded", {{"hours", 1.5}, {"bill_rate", 10.333_money}, {"slip_date", DateTime(2009, 3, 5)}});
    AddSlip(ann, "large",
            {{"hours", 1}, {"bill_rate", 1234.5_money}, {"charge_status_id", -1}, {"slip_date", DateTime(2009, 3, 2)}});
    AddSlip(ann, "bare", {{"hours", kNull}, {"project_id", kNull}, {"charge_status_id", kNull}, {"slip_date", kNull}});
    AddSlip(bob, "undated", {{"slip_date", kNull}});

    EXPECT_TRUE(SendSlips());

    const std::vector<Element> requests = company.Sent("BillAddRq");
    // The Australian way dates the bill by its first slip, 5 March, and the other way by the
    // second, 2 March. A bill without any dated slip gets 1990-01-01. The due date is 30 days
    // later in each case, so 5 March gives 4 April.
    EXPECT_THAT(TextsOf(requests, "BillAdd/TxnDate"),
                ElementsAre(IsAustralian() ? "2009-03-05" : "2009-03-02", "1990-01-01"));
    EXPECT_THAT(TextsOf(requests, "BillAdd/DueDate"),
                ElementsAre(IsAustralian() ? "2009-04-04" : "2009-04-01", "1990-01-31"));
    const std::vector<Element> lines = requests.at(0)["BillAdd"].Children("ItemLineAdd");
    EXPECT_THAT(TextsOf(lines, "Quantity"), ElementsAre("1.50", "1.00", ""));
    // 1.5 x 10.333 is 15.4995, which rounds to 15.50. The large amount has no thousands separator,
    // and null hours give an empty quantity but an amount of 0.00.
    EXPECT_THAT(TextsOf(lines, "Amount"), ElementsAre("15.50", "1234.50", "0.00"));
    EXPECT_THAT(TextsOf(lines, "ItemRef/ListID"), ElementsAre(item, item, item));
    EXPECT_THAT(TextsOf(lines, "CustomerRef/ListID"), ElementsAre(job, job, ""));
    EXPECT_THAT(TextsOf(lines, "ClassRef/ListID"), ElementsAre(classId, classId, ""));
    EXPECT_THAT(TextsOf(lines, "BillableStatus"), ElementsAre("Billable", "NotBillable", ""));
}

// The first bill ends with a slip whose modify_date is null, and its other slip shows what is
// stamped. The Australian way keeps the time of day and sets the twin's LastUpdated five hours
// later. The other way keeps only the date and leaves the twin empty. The second bill, sent in the
// same call, has a dated slip that must stay as it was.
TEST_P(ExpenseSend, StampsTheSlipsOfABillWhoseLastRowHasNoDateOfChange) {
    const HostRow stamped = AddSlip(ann, "a1");
    AddSlip(ann, "a2", {{"modify_date", kNull}});
    const HostRow untouched = AddSlip(bob, "b1");

    EXPECT_TRUE(SendSlips());

    EXPECT_EQ(office.Read(stamped)["modify_date"], IsAustralian() ? kNow : kNow.Date());
    EXPECT_EQ(office.Read({"ExpenseLog", "ELID", stamped.key})["LastUpdated"],
              IsAustralian() ? Value(kNow + std::chrono::hours(5)) : Value());
    EXPECT_EQ(office.Read(untouched)["modify_date"], kNow);
}

// The owners make three runs, a1, then b1 and b2, then a2 and a3, so there are three questions and
// not five. A dismissed question leaves its run unbilled but does not fail the send.
TEST_P(ExpenseSend, AsksOncePerRunAndRemembersTheVendorPicked) {
    const HostRow courier =
        AddVendor("Courier", "QBLinkID", {{"contact_id", "{00000003-0000-0000-0000-000000000000}"}});
    // This vendor has no link, so the picker must not offer it. The two that it does offer are
    // linked through different columns.
    office.AddVendor("Not in QuickBooks");
    AddSlip(ann, "a1");
    AddSlip(bob, "b1");
    AddSlip(bob, "b2");
    AddSlip(ann, "a2");
    AddSlip(ann, "a3");
    // The answers are used in the order given. Index 1 is the second vendor offered, Courier, and
    // nullopt closes the picker without a choice.
    desktop.ChooseVendor(1);
    desktop.ChooseVendor(std::nullopt);
    desktop.ChooseVendor(std::nullopt);

    EXPECT_TRUE(SendSlips());

    EXPECT_THAT(Bills(), ElementsAre(ElementsAre("a1")));
    EXPECT_THAT(TextsOf(company.All("Bill"), "VendorRef/FullName"), ElementsAre("Courier"));
    const std::vector<VendorChoice>& pickers = desktop.VendorPickers();
    ASSERT_THAT(pickers, SizeIs(3));
    EXPECT_THAT(pickers[0].vendors, ElementsAre("Petty Cash", "Courier"));
    EXPECT_THAT(pickers[0].explanation,
                AllOf(StartsWith(" Plandrel allows you"), EndsWith("employee " + ann.key + ".")));
    // The second run belongs to an owner with no stored choice, so nothing is preselected. The
    // third belongs to the owner of the first, whose vendor was stored, yet the question is still
    // asked with index 1 preselected.
    EXPECT_EQ(pickers[1].preselected, std::nullopt);
    EXPECT_EQ(pickers[2].preselected, 1U);
    EXPECT_EQ(office.Setting("QBRelatedVendorFor__" + ann.key), courier.key);
}

// A slip whose owner is itself a linked vendor is billed to that vendor without a question. With
// no linked vendor left there is nobody to offer, so the send succeeds with no bill and no picker.
TEST_P(ExpenseSend, AsksNothingOfAVendorsOwnSlipsNorWhenNoVendorIsLinked) {
    office.Change(vendor, {{"user_id", vendor.key}});
    AddSlip(vendor, "own");
    EXPECT_TRUE(SendSlips());

    // An empty link is no link.
    office.Change(vendor, {{"QB_ID", ""}, {"QBLinkID", ""}});
    // AddVendor put the link into the Employee row too, so it has to go from there as well before
    // the vendor counts as unlinked.
    office.Change({"Employee", "EmployeeID", vendor.key}, {{"QBLinkID", ""}});
    AddSlip(ann, "nobody to bill");
    EXPECT_TRUE(SendSlips());

    EXPECT_THAT(Bills(), ElementsAre(ElementsAre("own")));
    EXPECT_THAT(desktop.VendorPickers(), IsEmpty());
}

// The second of three bills is refused. For 3180 and 3170 the user is asked: Yes lets the third
// bill go out, and No stops the send. For 3140 the send stops without asking, which is why that
// case has Yes as its answer. The send reports failure in each case, even when it goes on.
TEST_P(ExpenseSend, ARefusedBillFailsTheSendAndLeavesItsSlipsForTheNext) {
    const struct {
        int status;
        Button answer;
        std::string box;
        bool goesOn;
    } kCases[] = {
        {3180, Button::Yes, "Do you want to continue?", true},
        {3170, Button::Yes, "Do you want to continue?", true},
        {3180, Button::No, "Do you want to continue?", false},
        {3140, Button::Yes, "Sync Settings Form.", false},
    };
    for (const auto& [status, answer, box, goesOn] : kCases) {
        SCOPED_TRACE(status);
        // The slips that the previous case left unsent would otherwise go out again and shift
        // which bill is the second. The bills stay in QuickBooks, so firstBill marks where those
        // of this case begin.
        office.db.Execute(Sql{"DELETE FROM time_expense"});
        desktop.ClearHistory();
        desktop.AnswerByDefault(answer);
        const std::vector<HostRow> slips = AddThreeRuns();
        const std::size_t firstBill = company.Count("Bill");
        company.On("BillAddRq").Nth(2).Answer(status, "Not so.");

        EXPECT_FALSE(SendSlips());

        EXPECT_THAT(Complaints(), ElementsAre(AllOf(HasSubstr("Not so."), EndsWith(box))));
        EXPECT_EQ(Boxes().back() == kReview, !IsAustralian());
        // Only the start is compared, because a case that goes on adds the id of the third bill
        // after the first.
        EXPECT_THAT(CPLQBBridge::PassedID(), StartsWith("'" + BillId(firstBill) + "'"));
        EXPECT_EQ(office.LinkOf(slips[1]), "");
        EXPECT_EQ(office.LinkOf(slips[2]).empty(), !goesOn);
    }
}

// The first two requests fail in transport, without any answer from QuickBooks. Unlike a refusal,
// this puts no question to the user and the third bill still goes out. The Australian way shows a
// box per failure, the other one box for both with the details in the log.
TEST_P(ExpenseSend, GoesOnPastBillsThatCannotBeSent) {
    const std::vector<HostRow> slips = AddThreeRuns();
    company.On("BillAddRq").Raise(errors::kUnspecified);
    company.On("BillAddRq").Nth(2).Raise(errors::kUnspecified);

    EXPECT_FALSE(SendSlips());

    EXPECT_THAT(Bills(), ElementsAre(ElementsAre("third")));
    EXPECT_EQ(office.LinkOf(slips[0]), "");
    if (IsAustralian()) {
        EXPECT_THAT(Complaints(), ElementsAre(HasSubstr("MoveTOQB_UsingQBXML"), HasSubstr("MoveTOQB_UsingQBXML")));
    } else {
        EXPECT_THAT(Complaints(), ElementsAre(HasSubstr("associated Vendors, Expense Codes and Projects")));
        EXPECT_THAT(Log(), HasSubstr("because its amount is zero. ELID = " + slips[1].key));
    }
}

// Each failure strikes after QuickBooks has accepted the first bill, so the bill exists while its
// slip has no line id. The send must stop there, which shows as one new bill instead of three, and
// the log must hold both ids so that the pair can still be matched.
TEST_P(ExpenseSend, StopsAndLogsBothIdsWhenTheLinksCannotBeWritten) {
    // The ways differ in where the lines come from. The Australian way asks for them with a
    // BillQueryRq of its own, and the other reads them from the answer to BillAddRq, so the
    // failure has to be put on a different request.
    const std::function<void()> kFailures[] = {
        [&] { database.FailNext("SET QBLinkID"); },
        [&] { company.On(IsAustralian() ? "BillQueryRq" : "BillAddRq").Replace("ItemLineRet", "Other"); },
        [&] {
            IsAustralian() ? company.On("BillQueryRq").Answer(1) : company.On("BillAddRq").Replace("TxnLineID", "Id");
        },
    };
    for (const auto& fail : kFailures) {
        office.db.Execute(Sql{"DELETE FROM time_expense"});
        desktop.ClearHistory();
        const std::vector<HostRow> slips = AddThreeRuns();
        const std::size_t bill = company.Count("Bill");
        fail();

        EXPECT_FALSE(SendSlips());

        ASSERT_EQ(company.Count("Bill"), bill + 1);
        EXPECT_EQ(CPLQBBridge::PassedID(), "'" + BillId(bill) + "'");
        EXPECT_THAT(Complaints(), ElementsAre(HasSubstr("procedure: MoveExpenseLogToQB.")));
        EXPECT_THAT(Log(), HasSubstr("Host ID = " + slips[0].key + ", QuickBooks ID = " + BillId(bill)));
        EXPECT_THAT(Log(), HasSubstr("Error tranfering Bill to QB. ELID = " + slips[0].key));
    }
}

// When only the line ids are missing, the slips keep the id of the bill as their link. That makes
// the second send pass them over, and it lets the vendor-bill fetch find them and put the real
// line ids in its place.
TEST_P(ExpenseSend, SendsABillWhoseLinesCannotBeReadBackOnceAndHasThemFoundByTheNextFetch) {
    std::vector<std::function<void()>> failures = {
        [&] { company.On(IsAustralian() ? "BillQueryRq" : "BillAddRq").Replace("TxnLineID", "Id"); },
    };
    // Only the Australian way has a separate query that can fail after the bill was added.
    if (IsAustralian()) failures.emplace_back([&] { company.On("BillQueryRq").Raise(errors::kUnspecified); });

    for (const auto& fail : failures) {
        const std::vector<HostRow> slips = {AddSlip(ann, "a1"), AddSlip(ann, "a2")};
        const std::size_t bills = company.Count("Bill");
        fail();

        EXPECT_FALSE(SendSlips());
        EXPECT_TRUE(SendSlips());

        ASSERT_EQ(company.Count("Bill"), bills + 1) << "the slips are billed once";
        const Element added = company.All("Bill").back();
        EXPECT_THAT(Log(),
                    HasSubstr("Host ID = " + slips[0].key + "," + slips[1].key + ", QuickBooks ID = " + IdOf(added)));
        EXPECT_TRUE(Fetch(enVendorBill));
        const std::vector<std::string> lineIds = TextsOf(added.Children("ItemLineRet"), "TxnLineID");
        EXPECT_THAT(lineIds, ElementsAre(office.LinkOf(slips[0]), office.LinkOf(slips[1])));
        EXPECT_EQ(office.LinkOf({"ExpenseLog", "ELID", slips[1].key}), IsAustralian() ? lineIds[1] : "");
    }
}

// The line of the second slip goes from 2 x 10 to 3 x 12, while that of the first stays as sent. A
// fetch may bring over only the new charge, never the owner, description or other columns in
// kHostsOwn. The untouched line must change nothing, even when the options allow it.
TEST_P(ExpenseSend, LeavesASentSlipAsItWentAndTakesOnlyANewChargeOfItsLineAsTheOptionsAllow) {
    const HostRow kept = AddSlip(ann, "kept");
    const HostRow changed = AddSlip(bob, "changed", {{"markup", 10}, {"tax1", 5}});
    EXPECT_TRUE(SendSlips());
    CPLQBBridge::SetPassedID("");
    company.Change(BillId(1), {Line("ItemLineRet", {{"TxnLineID", office.LinkOf(changed)},
                                                    {"ItemRef", item},
                                                    {"Desc", "changed"},
                                                    {"Quantity", 3},
                                                    {"Cost", 12},
                                                    {"Amount", 36},
                                                    {"CustomerRef", job}})});
    bridge.SetUsePreferencesKX(true);

    // The run that takes the charge comes last. Once the slip holds the new charge, the line has
    // nothing new to offer, and the two runs that must refuse it would pass without testing
    // anything.
    const struct {
        std::string_view optNever;
        std::string_view optMostRecent;
        DateTime changedInHost;
        bool isTaken;
    } kRuns[] = {
        {"True", "False", DateTime(2013, 3, 1), false},
        {"False", "True", kNow + std::chrono::days(1), false},
        {"False", "True", DateTime(2013, 3, 1), true},
    };
    for (const auto& [optNever, optMostRecent, changedInHost, isTaken] : kRuns) {
        SCOPED_TRACE(Value(changedInHost).Text());
        office.SetSetting("QBGET__Expense Log (QB)_OptNever", optNever);
        office.SetSetting("QBGET__Expense Log (QB)_OptMostRecent", optMostRecent);
        for (const HostRow& slip : {kept, changed}) office.Change(slip, {{"modify_date", changedInHost}});
        const auto keptBefore = Columns(kept, kHostsOwn);
        const auto keptCharge = Columns(kept, kCharge);
        const auto changedBefore = Columns(changed, kHostsOwn);
        const auto changedCharge = Columns(changed, kCharge);

        EXPECT_TRUE(Fetch(enExpenseLog));

        EXPECT_EQ(Columns(kept, kHostsOwn), keptBefore);
        EXPECT_EQ(Columns(kept, kCharge), keptCharge);
        EXPECT_EQ(Columns(changed, kHostsOwn), changedBefore);
        if (isTaken && !IsAustralian()) {
            // The line's 36 is raised by the slip's own markup of 10 percent to 39.60, and then by
            // its tax of 5 percent to 41.58.
            EXPECT_THAT(Columns(changed, kCharge),
                        ElementsAre("hours 3", "clc_exp_qty 3", "bill_rate 12", "total 41.58", "total_with_tax 41.58",
                                    "clc_exp_total 41.58", "clc_display_slip_value 41.58",
                                    "modify_date " + Value(kNowInUTC).Text()));
        } else {
            EXPECT_EQ(Columns(changed, kCharge), changedCharge);
        }
    }
    EXPECT_EQ(office.Count("time_expense"), 2);
}

// SQL Server need not give rows back in the order they were written, so the fetch gets them in reverse.
TEST_P(ExpenseSend, ASlipWhoseLineWasNotReadBackTakesTheLineItWentOutAsInWhateverOrderTheSlipsCome) {
    // Two slips share a description and differ only in hours, 2 and 3, so the description alone
    // cannot tell which line belongs to which slip.
    const std::vector<HostRow> slips = {AddSlip(ann, "a1", {{"hours", 1}}), AddSlip(ann, "a2"),
                                        AddSlip(ann, "a2", {{"hours", 3}})};
    company.On(IsAustralian() ? "BillQueryRq" : "BillAddRq").Replace("TxnLineID", "Id");
    EXPECT_FALSE(SendSlips());
    CPLQBBridge::SetPassedID({});

    // The order is reversed for the fetch alone. A match by position would then give the first
    // slip the last line's id.
    database.ReverseUnorderedRows();
    EXPECT_TRUE(Fetch(enVendorBill));
    database.ReverseUnorderedRows(false);

    const std::vector<std::string> lineIds = TextsOf(company.All("Bill").back().Children("ItemLineRet"), "TxnLineID");
    for (std::size_t position = 0; position < slips.size(); ++position) {
        EXPECT_EQ(office.LinkOf(slips[position]), lineIds.at(position)) << position;
        EXPECT_EQ(office.LinkOf({"ExpenseLog", "ELID", slips[position].key}), IsAustralian() ? lineIds[position] : "")
            << position;
    }
}

// A held slip carries its line's money already. The qbXML way imports no item lines of bills into slips, so there only
// the vendor-bill fetch gives the slip its line.
TEST_P(ExpenseSend, AHeldSlipTakesItsLineFromAFetchOfEitherKindInEitherOrderAndGetsNoSecondSlipBesideIt) {
    const struct {
        std::string_view name;
        std::vector<enTables> fetches;
    } kOrders[] = {
        {"expense log", {enExpenseLog}},
        {"expense log, then vendor bills", {enExpenseLog, enVendorBill}},
        {"vendor bills, then expense log", {enVendorBill, enExpenseLog}},
    };
    for (const auto& [name, fetches] : kOrders) {
        SCOPED_TRACE(name);
        const std::vector<HostRow> slips = {AddSlip(ann, "a1", {{"hours", 1}}), AddSlip(ann, "a2")};
        company.On(IsAustralian() ? "BillQueryRq" : "BillAddRq").Replace("TxnLineID", "Id");
        EXPECT_FALSE(SendSlips());
        CPLQBBridge::SetPassedID({});
        const Element bill = company.All("Bill").back();
        // Holds two entries per slip, the host's own columns at 2 * position and the charge at 2 *
        // position + 1. They are read after the failed send, so they show the slip as it is held
        // and not as it was first written.
        std::vector<std::vector<std::string>> asSent;
        for (const HostRow& slip : slips) {
            asSent.push_back(Columns(slip, kHostsOwn));
            asSent.push_back(Columns(slip, kCharge));
        }
        const int rows = office.Count("time_expense");

        database.ReverseUnorderedRows();
        for (const enTables table : fetches) EXPECT_TRUE(Fetch(table));
        database.ReverseUnorderedRows(false);

        EXPECT_EQ(office.Count("time_expense"), rows) << "the money of each line is held once";
        // An expense log fetch in the Australian way does not resolve the link, so after that
        // fetch alone the slip must still carry the id of the whole bill.
        const bool isFound = !IsAustralian() || std::ranges::count(fetches, enVendorBill) > 0;
        const std::vector<std::string> lineIds = TextsOf(bill.Children("ItemLineRet"), "TxnLineID");
        for (std::size_t position = 0; position < slips.size(); ++position) {
            EXPECT_EQ(office.LinkOf(slips[position]), isFound ? lineIds.at(position) : IdOf(bill)) << position;
            EXPECT_EQ(Columns(slips[position], kHostsOwn), asSent[2 * position]) << position;
            EXPECT_EQ(Columns(slips[position], kCharge), asSent[2 * position + 1]) << position;
        }
    }
}

// The bill that slips went out as is a vendor's bill in QuickBooks, and the vendor-bill fetch brings it. Its lines are
// the slips' already, whether or not the host keeps a twin of each slip in the older table for the send to link.
TEST_P(ExpenseSend, ABillOfSlipsComesBackAsAVendorBillWithoutASecondRowForTheirMoney) {
    for (const bool hasTwins : {true, false}) {
        SCOPED_TRACE(hasTwins ? "with twins" : "without twins");
        const std::vector<HostRow> slips = {AddSlip(ann, "a1"), AddSlip(ann, "a2")};
        if (!hasTwins) {
            for (const HostRow& slip : slips) office.db.Execute(Sql{"DELETE FROM ExpenseLog WHERE ELID = ?", slip.key});
        }
        EXPECT_TRUE(SendSlips());
        CPLQBBridge::SetPassedID({});
        // Counted after the send, because rows of the earlier round are still in the table. The
        // second fetch then meets a bill that the first has already brought in, and must not add a
        // row either.
        const int rows = office.Count("ExpenseLog");

        EXPECT_TRUE(Fetch(enVendorBill));
        EXPECT_TRUE(Fetch(enVendorBill));

        EXPECT_EQ(office.Count("ExpenseLog"), rows) << "the money of each line is held once";
        const std::string billKey = office.Linked("VendorBill", BillId(company.Count("Bill") - 1)).Text("VendorBillID");
        // Only the qbXML way links the twins, which then join the bill.
        for (const HostRow& slip : slips) {
            if (hasTwins && IsAustralian()) {
                EXPECT_EQ(office.Read({"ExpenseLog", "ELID", slip.key}).Text("VendorBillID"), billKey);
            }
        }
    }
}

// The vendor-bill fetch finds a sent slip's twin by its line. What the host made of the slip stays the host's, and the
// vendor, who is owed the money, does not become the one who spent it.
TEST_P(ExpenseSend, ASentSlipsTwinJoinsItsVendorBillAsItWentAndTakesOnlyANewChargeOfItsLine) {
    const HostRow slip = AddSlip(ann, "a1");
    const HostRow twin = KeepTwin(slip);
    EXPECT_TRUE(SendSlips());
    CPLQBBridge::SetPassedID({});
    static constexpr std::string_view kTwinsOwn[] = {"EmployeeID",    "ProjectID", "ExpID",
                                                     "ELDescription", "ELDate",    "ELTax1"};
    static constexpr std::string_view kTwinsCharge[] = {"ELUnits", "ELCost", "ELChgAmt", "LastUpdated"};
    // Read after the send, so that anything the send itself writes to the twin is not blamed on
    // the fetch.
    const auto asSent = Columns(twin, kTwinsOwn);
    const auto chargedAsSent = Columns(twin, kTwinsCharge);

    EXPECT_TRUE(Fetch(enVendorBill));

    // Only the qbXML way links the twins, which then join the bill.
    const std::string billKey = office.Linked("VendorBill", BillId(0)).Text("VendorBillID");
    EXPECT_EQ(office.Read(twin).Text("VendorBillID"), IsAustralian() ? billKey : "");
    EXPECT_EQ(Columns(twin, kTwinsOwn), asSent);
    EXPECT_EQ(Columns(twin, kTwinsCharge), chargedAsSent);

    // Changes the line from 2 x 10 to 3 x 12 = 36. The first fetch after this runs with OptNever
    // on and must leave the twin alone. The second has it off, so the same change may now come
    // through.
    company.Change(BillId(0), {Line("ItemLineRet", {{"TxnLineID", office.LinkOf(slip)},
                                                    {"ItemRef", item},
                                                    {"Desc", "a1"},
                                                    {"Quantity", 3},
                                                    {"Cost", 12},
                                                    {"Amount", 36},
                                                    {"CustomerRef", job}})});
    bridge.SetUsePreferencesKX(true);
    office.SetSetting("QBGET__Vendor Bill(QB)_OptNever", "True");
    EXPECT_TRUE(Fetch(enVendorBill));
    EXPECT_EQ(Columns(twin, kTwinsCharge), chargedAsSent) << "the options keep the host's row";

    office.SetSetting("QBGET__Vendor Bill(QB)_OptNever", "False");
    EXPECT_TRUE(Fetch(enVendorBill));

    EXPECT_EQ(Columns(twin, kTwinsOwn), asSent);
    if (IsAustralian()) {
        EXPECT_THAT(Columns(twin, kTwinsCharge),
                    ElementsAre("ELUnits 3", "ELCost 12", "ELChgAmt 36", "LastUpdated " + Value(kNowInUTC).Text()));
    } else {
        // Here the twin was never linked to the line, so the fetch has no way to find it and its
        // charge stays as sent.
        EXPECT_EQ(Columns(twin, kTwinsCharge), chargedAsSent);
    }
    EXPECT_EQ(office.Count("ExpenseLog"), 1) << "the money of the line is held once";
}

// The user tries to cancel after the first item and the question does appear, but all three bills
// go out and the send reports success.
TEST_P(ExpenseSend, DoesNotHearCancel) {
    AddThreeRuns();
    desktop.CancelAfterItems(1);

    EXPECT_TRUE(SendSlips());

    EXPECT_THAT(Complaints(), ElementsAre("Are you sure you want to Cancel?"));
    EXPECT_THAT(Bills(), SizeIs(3));
}

}  // namespace
}  // namespace plqb
