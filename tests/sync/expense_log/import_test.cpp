/*
 * Imports the same kinds of QuickBooks transactions into a "US" host, where a line becomes a
 * time_expense slip with its project, phase, user, codes, taxes and totals. A slip is linked by
 * the id of its line or, when a check or card charge is paid to a job and no line gave a slip, by
 * the id of the whole transaction; the two must not coexist for the same money. Tests book with
 * Pay, run Fetch, change the host or QuickBooks, and fetch again to see what is kept, recomputed,
 * replaced or removed. The last suite looks at the queries sent instead of the rows written.
 */
#include "sync/expense_log/fixture.h"

namespace plqb {
namespace {

constexpr std::string_view kComplete = "../PL_Images/slip_complete.png";

// Three levels of QuickBooks customer map to three kinds of host row: acme is linked to a client,
// tower to a project and roof to a phase of that project. Tests choose the level by the job they
// put on a line.
class ExpenseImport : public ExpenseFetchTest {
protected:
    // Vendors are linked through QB_ID, not QBLinkID as the other rows here. The members below are
    // initialised before this body runs, so the client, project and phase already exist when the
    // vendor is added.
    ExpenseImport() : ExpenseFetchTest("US") { office.AddVendor("Best Supply", {{"QB_ID", supplier}}); }

    Recordset Slip(const std::string& link) { return office.Linked("time_expense", link); }
    bool HasSlip(const std::string& link) {
        return office.db.Exists(Sql{"SELECT time_expense_id FROM time_expense WHERE QBLinkID = ?", link});
    }
    // Yields an empty Value when no user has that logon, which a test below uses to show that a
    // placeholder was not created.
    Value UserNamed(std::string_view logon) {
        return office.db.Scalar(Sql{"SELECT user_id FROM user_table WHERE user_logon = ?", logon});
    }

    // Must stay declared before `project`, whose initialiser reads leader.key; members are
    // initialised in order of declaration.
    HostRow leader = office.AddEmployee("Ann", "Lee");
    HostRow project =
        office.AddProject(office.AddClient("Acme", {{"QBLinkID", acme}}), "Tower",
                          {{"QBLinkID", tower}, {"project_number", "T-1"}, {"project_leader_id", leader.key}});
    // Needs `project` to be initialised first, for the same reason.
    HostRow phase = office.AddPhase(project, "Roof", {{"QBLinkID", roof}});
};

TEST_F(ExpenseImport, TurnsAnItemLineIntoACompleteSlip) {
    // The account code and the job code share one QuickBooks item id, since the import looks for
    // the item in both tables.
    const HostRow code = office.AddAccountCode("Prints", {{"QBLinkID", printing}});
    office.AddJobCode("Reprographics", {{"QBLinkID", printing}});
    const Element bill = Pay("Bill", supplier, {Item(roof, {{"Desc", "Parts"}, {"Quantity", 3}, {"Cost", 10.5}})});

    EXPECT_TRUE(Fetch(enExpenseLog));

    // The total is 3 * 10.5 = 31.5, repeated in each total column because there is neither markup
    // nor tax. The vendor's name is appended to the line's description, and the project leader
    // owns the slip, as a vendor is not a user.
    ExpectRow(Slip(LineId(bill)), {{"description", "Parts - Best Supply"},
                                   {"user_id", leader.key},
                                   {"project_id", project.key},
                                   {"phase_id", phase.key},
                                   {"account_code_id", code.key},
                                   {"clc_slip_code", "Prints"},
                                   {"job_code_id", office.Linked("project_job_code", printing)["project_job_code_id"]},
                                   {"clc_display_jobcodename", "Reprographics"},
                                   {"hours", 3},
                                   {"clc_exp_qty", 3},
                                   {"bill_rate", 10.5},
                                   {"total", 31.5},
                                   {"total_with_tax", 31.5},
                                   {"clc_exp_total", 31.5},
                                   {"clc_display_slip_value", 31.5},
                                   {"markup", 0},
                                   {"flag_tax1", 0},
                                   {"tax_method", "no_tax"},
                                   {"slip_type_id", 2},
                                   {"flag_approved", 0},
                                   {"charge_status_id", 1},
                                   {"completion_image", kComplete},
                                   {"slip_date", kPaidOn},
                                   {"modify_date", kNowInUTC},
                                   {"clc_project_number", "T-1"},
                                   {"clc_display_phasename", "Roof"},
                                   {"clc_display_user_name", "Ann Lee"}});
    // Booking a slip also makes its user a member of the project. Later tests let this insert fail
    // to break an import halfway.
    ExpectRow(office.Read({"project_member", "user_id", leader.key}), {{"project_id", project.key}});
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_F(ExpenseImport, BooksEachLineByItselfAndAddsNothingTheSecondTime) {
    const HostRow fares = office.AddAccountCode("Fares", {{"QBLinkID", travel}});
    // Of these five lines two become slips: the one on the project and the one on the client. No
    // job, an unknown job and the account PLUnearnedRetAccount each keep a line out.
    const Element charge = Pay(
        "CreditCardCharge", supplier,
        {Expense(tower, 20, {{"ClassRef", travel}, {"Memo", std::string(300, 'x')}, {"BillableStatus", "NotBillable"}}),
         Expense(acme, 30, {{"BillableStatus", "HasBeenBilled"}}), Expense(kNull, 40), Expense(elsewhere, 50),
         Expense(roof, 60, {{"AccountRef", "PLUnearnedRetAccount"}})});
    const Element check = Pay("Check", stranger, {Item(roof, {{"Amount", 7}})});

    EXPECT_TRUE(Fetch(enExpenseLog));

    // Tower itself has no phase for the line, so the slip goes to one called "Legacy". The memo of
    // 300 characters is cut to 255, and NotBillable shows both in the charge status and in the
    // hold image.
    ExpectRow(Slip(LineId(charge, 0)), {{"project_id", project.key},
                                        {"clc_display_phasename", "Legacy"},
                                        {"account_code_id", fares.key},
                                        {"description", std::string(255, 'x')},
                                        {"bill_rate", 20},
                                        {"hours", 1},
                                        {"charge_status_id", -1},
                                        {"completion_image", "../PL_Images/slip_hold.png"}});
    // A line on the client alone needs a project, so it goes to one called "Legacy" and to the
    // user QBExpense. Without a class the code is "Outside Service", and without a memo the
    // description is the vendor's name.
    ExpectRow(Slip(LineId(charge, 1)), {{"clc_project_name", "Legacy"},
                                        {"user_id", UserNamed("QBExpense")},
                                        {"clc_slip_code", "Outside Service"},
                                        {"description", "Best Supply"},
                                        {"charge_status_id", 1},
                                        {"completion_image", "../PL_Images/slip_billed.png"}});
    // An unlinked payee gives the slip to the placeholder user FromQB. An item line with just an
    // amount keeps that amount as total and has a rate of 0.
    ExpectRow(Slip(LineId(check)), {{"user_id", UserNamed("FromQB")},
                                    {"description", kNull},
                                    {"clc_display_jobcodename", "Expense"},
                                    {"bill_rate", 0},
                                    {"total", 7}});
    EXPECT_EQ(office.Count("time_expense"), 3);
    EXPECT_THAT(Log(), HasSubstr("List ID = '" + elsewhere + " - Acme:Elsewhere' has not been transferred"));

    // Placeholders and "Legacy" rows made by the first run must be found again; making them anew
    // would raise these counts.
    const auto rows = simulation.RowCounts();
    EXPECT_TRUE(Fetch(enExpenseLog));
    EXPECT_EQ(simulation.RowCounts(), rows);
    ExpectRow(Slip(LineId(check)), {{"total", 7}});
}

// SQL Server takes "QBLinkID = NULL" for true of every unlinked row while ANSI_NULLS is off, so a line without an item
// or a class must not ask for the code linked to nothing.
TEST_F(ExpenseImport, LooksUpNoCodeForALineWithoutAnItemOrAClass) {
    // Has no link, so a lookup by a null link could pick it in place of "Outside Service".
    office.AddAccountCode("Unlinked");
    // The item line is built with Line and not Item so that it can lack its ItemRef; the expense
    // line beside it lacks a ClassRef.
    const Element check =
        Pay("Check", supplier,
            {Line("ItemLineRet", {{"CustomerRef", tower}, {"Desc", "No item"}, {"Amount", 9}}), Expense(tower, 20)});
    WatchLookupsByNullLink();

    EXPECT_TRUE(Fetch(enExpenseLog));

    EXPECT_THAT(lookupsByNullLink, IsEmpty());
    for (const std::size_t position : {0, 1}) {
        ExpectRow(Slip(LineId(check, position)), {{"clc_slip_code", "Outside Service"}});
    }
}

TEST_F(ExpenseImport, GivesATransactionToItsOwnPayeeAlone) {
    const std::string employee = IdOf(company.Add("Employee", {{"FirstName", "Bob"}, {"LastName", "Roy"}}));
    const HostRow bob = office.AddEmployee("Bob", "Roy", {{"QBLinkID", employee}});
    // Carries the same QuickBooks id as the employee Bob, so an import that tried vendors first,
    // or both, would give the check to someone else.
    office.AddVendor("Bob as a vendor", {{"QB_ID", employee}});
    // Must not be taken for the payee of a check that names none.
    office.AddEmployee("Blank", "Link", {{"QBLinkID", ""}});
    const Element toBob = Pay("Check", employee, {Expense(roof, 1)});
    const Element toNobody = Pay("Check", kNull, {Expense(roof, 2)});

    EXPECT_TRUE(Fetch(enExpenseLog));

    // The user linked to the id owns the slip, and the vendor with the same id leaves no trace:
    // its name would otherwise be the description.
    ExpectRow(Slip(LineId(toBob)), {{"user_id", bob.key}, {"description", kNull}});
    // No payee at all ends at the same placeholder as an unlinked one.
    ExpectRow(Slip(LineId(toNobody)), {{"user_id", UserNamed("FromQB")}});
}

TEST_F(ExpenseImport, WaitsForAPayeeWhoseImportFailedRatherThanGiveItsSlipsToAPlaceholder) {
    const std::string employee = IdOf(company.Add("Employee", {{"FirstName", "Bob"}, {"LastName", "Roy"}}));
    const Element check = Pay("Check", employee, {Expense(roof, 1)});
    // Bob stays in QuickBooks but gets no user in the host, the state in which the expense import
    // has to wait.
    database.FailNext("INSERT INTO user_table");
    Fetch(enEmployees);

    // The fetch reports success while it writes no slip; the skipped payee is just logged, and the
    // check is taken up again by a later run.
    EXPECT_TRUE(Fetch(enExpenseLog));
    EXPECT_EQ(office.Count("time_expense"), 0);
    EXPECT_THAT(Log(), HasSubstr("Skipping the record, because its payee Bob Roy could not be transferred"));

    EXPECT_TRUE(Fetch(enEmployees));
    EXPECT_TRUE(Fetch(enExpenseLog));
    const Value bob = office.Linked("user_table", employee)["user_id"];
    ExpectRow(Slip(LineId(check)), {{"user_id", bob}});
    ExpectRow(office.Read({"project_member", "project_id", project.key}), {{"user_id", bob}});
    // One membership, Bob's: the waiting run added nobody else to the project.
    EXPECT_EQ(office.Count("project_member"), 1);
}

TEST_F(ExpenseImport, GivesAVendorsSlipsToWhomTheSettingNames) {
    // The principal, the leader and the clerk are three different users, so each setting below can
    // be told from the others by the owner it yields.
    const HostRow principal = office.AddEmployee("Pat", "Orr");
    const HostRow clerk = office.AddEmployee("Cy", "Dunn");
    office.Change(project, {{"principle_id", principal.key}});
    const std::string line = LineId(Pay("Bill", supplier, {Expense(roof, 1)}));

    // The first two values select a role of the project, the principal and the leader. Other
    // values are taken as the key of a user, with or without its braces: substr(1, 36) strips
    // them. An unknown key or plain text finds nobody, and the bill gives no slip.
    const std::pair<std::string, std::string> kCases[] = {
        {"00000000-0000-0000-0000-000000000003", principal.key},
        {"00000000-0000-0000-0000-000000000004", leader.key},
        {clerk.key.substr(1, 36), clerk.key},
        {principal.key, principal.key},
        {"12345678-0000-0000-0000-000000000000", ""},
        {"nonsense", ""},
    };
    for (const auto& [setting, owner] : kCases) {
        // Clears the slip of the previous case, so each setting is tried on a first import and an
        // absent slip really means that none was made.
        office.db.Execute(Sql{"DELETE FROM time_expense"});
        office.SetSetting("GENERAL_DEFAULTVENDOR", setting);
        EXPECT_TRUE(Fetch(enExpenseLog));
        // Without a slip the scalar is empty and its text equals the empty owner of the last two
        // cases.
        EXPECT_EQ(office.db.Scalar(Sql{"SELECT user_id FROM time_expense WHERE QBLinkID = ?", line}).Text(), owner)
            << setting;
    }
    EXPECT_THAT(Log(), HasSubstr("Vendor ID not found in the Projects table where QBLinkID = '" + roof + "'"));
}

TEST_F(ExpenseImport, RecomputesASlipWithTheHostsMarkupAndTaxes) {
    // All three lines start from 30: quantity times cost gives 3 * 10 and overrides the Amount of
    // 99, while the other two have just their amount.
    const Element bill = Pay(
        "Bill", supplier,
        {Item(roof, {{"Quantity", 3}, {"Cost", 10}, {"Amount", 99}}), Item(roof, {{"Amount", 30}}), Expense(roof, 30)});
    EXPECT_TRUE(Fetch(enExpenseLog));
    // Stands for edits by a host user, made on all three slips at once.
    office.db.Execute(Sql{"UPDATE time_expense SET markup = 10, tax1 = 5, slip_date = ?", kNow});

    EXPECT_TRUE(Fetch(enExpenseLog));

    for (std::size_t line = 0; line < 3; ++line) {
        // 30 plus 10% markup is 33, and 5% tax on 33 is 1.65, so the total is 34.65. The host's
        // markup and date survive the second fetch; the totals are computed anew from them.
        ExpectRow(Slip(LineId(bill, line)), {{"total", 34.65},
                                             {"clc_display_slip_value", 34.65},
                                             {"markup", 10},
                                             {"tax_method", "two_rates"},
                                             {"slip_date", kNow}});
    }
}

// The first import of a line writes a tax without a rate as a rate of 0 that is not applied. What a user of either side
// then does to the same line or slip leaves that so, unless the host gives the tax a rate.
TEST_F(ExpenseImport, KeepsTheTaxesOfALineAsItsFirstImportSetThemUnlessTheHostGivesThemARate) {
    // A rate decides the flag: tax2 = 5 without its flag comes back flagged, and 30 * 1.05 = 31.5.
    // A flag that the host sets without a rate is kept, but the method stays no_tax and the total
    // 30. A new cost gives 3 * 12 = 36.
    const struct {
        std::string_view edit;
        bool isWhole;            ///< a check imported whole; else a bill's line of 3 at 10 on the roof
        std::string job;         ///< of the line in QuickBooks after the edit
        int cost;                ///< the same
        SqlName hostSets;        ///< of the slip
        std::string_view flags;  ///< flag_tax1 and flag_tax2
        std::string_view method;
        double total;
    } kCases[] = {
        {"none", false, roof, 10, "", "00", "no_tax", 30},
        {"none, on a check imported whole", true, roof, 10, "", "00", "no_tax", 25},
        {"a new cost in QuickBooks", false, roof, 12, "", "00", "no_tax", 36},
        {"moved to another job in QuickBooks", false, tower, 10, "", "00", "no_tax", 30},
        {"a rate in the host", false, roof, 10, "tax1 = 5, flag_tax1 = 1", "10", "two_rates", 31.5},
        {"a rate in the host that it does not apply", false, roof, 10, "tax2 = 5", "01", "two_rates", 31.5},
        {"a tax of 0 that the host applies", false, roof, 10, "flag_tax2 = 1", "01", "no_tax", 30},
    };
    std::vector<std::pair<std::string, std::string>> paid;  // the transaction, and the link of its slip
    for (const auto& each : kCases) {
        // A line without a job on a check paid to the tower makes the import take the check whole.
        // Its slip is then linked by the transaction's id, hence the two kinds of link kept in
        // `paid`.
        const Element transaction = each.isWhole ? Pay("Check", tower, {Expense(kNull, 25)})
                                                 : Pay("Bill", supplier, {Item(roof, {{"Quantity", 3}, {"Cost", 10}})});
        paid.emplace_back(IdOf(transaction), each.isWhole ? IdOf(transaction) : LineId(transaction));
    }
    EXPECT_TRUE(Fetch(enExpenseLog));
    for (std::size_t at = 0; at < std::size(kCases); ++at) {
        const auto& [transaction, link] = paid[at];
        // Before any edit all seven slips agree, so a later difference comes from the edit of its
        // own case.
        ExpectRow(Slip(link), {{"flag_tax1", 0}, {"flag_tax2", 0}, {"tax1", 0}, {"tax2", 0}});
        if (kCases[at].job != roof || kCases[at].cost != 10) {
            // Keeping the TxnLineID makes this an edit of the same line; with a new id the old
            // slip would lose its line and another would be made.
            company.Change(transaction, {Line("ItemLineRet", {{"TxnLineID", link},
                                                              {"CustomerRef", kCases[at].job},
                                                              {"ItemRef", "Printing"},
                                                              {"Quantity", 3},
                                                              {"Cost", kCases[at].cost}})});
        }
        if (!kCases[at].hostSets.Text().empty()) {
            // hostSets is a piece of SQL, a list of assignments, and has to be joined into the
            // statement; the link is a value and is bound.
            office.db.Execute("UPDATE time_expense SET " + Sql{kCases[at].hostSets} + Sql{" WHERE QBLinkID = ?", link});
        }
    }

    system.Advance(std::chrono::hours(1));
    EXPECT_TRUE(Fetch(enExpenseLog));

    for (std::size_t at = 0; at < std::size(kCases); ++at) {
        SCOPED_TRACE(kCases[at].edit);
        const Recordset slip = Slip(paid[at].second);
        // Joins both flags into one text, so "01" means that tax1 is not applied and tax2 is.
        EXPECT_EQ(slip.Text("flag_tax1") + slip.Text("flag_tax2"), kCases[at].flags);
        ExpectRow(slip, {{"tax_method", kCases[at].method}, {"total", kCases[at].total}});
    }
}

/// Of the company's "Expense" job code: none until the import makes its own, or the host's with or without a cap.
class ExpenseJobCodeCap : public ExpenseImport, public testing::WithParamInterface<std::optional<int>> {};
INSTANTIATE_TEST_SUITE_P(, ExpenseJobCodeCap, testing::Values(std::nullopt, 0, 1),
                         [](const testing::TestParamInfo<std::optional<int>>& cap) {
                             // GoogleTest requires a distinct name for each parameter, made of
                             // letters, digits or underscores; these are None, Cap0 and Cap1.
                             return cap.param ? "Cap" + std::to_string(*cap.param) : std::string("None");
                         });

// The job-code fetch passes a company code's cap on to the project codes of it. A project's "Expense" code that an
// import makes takes that cap at once, so that sending and fetching the job codes change nothing of it.
TEST_P(ExpenseJobCodeCap, GivesAProjectsExpenseCodeTheCapOfTheCompanysSoThatRoundsKeepIt) {
    // With no parameter the company has no "Expense" code yet, and the import makes one whose cap
    // reads as 0.
    if (GetParam()) office.AddJobCode("Expense", {{"cap_flag", *GetParam()}});
    const std::string line = LineId(Pay("Bill", supplier, {Expense(roof, 30)}));
    EXPECT_TRUE(Fetch(enExpenseLog));
    // Follows the slip to its project's code instead of searching by name, so the code checked is
    // the one the import really used.
    const HostRow code{"project_job_code", "project_job_code_id", Slip(line).Text("job_code_id")};
    const Value cap = office.db.Scalar(Sql{"SELECT cap_flag FROM pref_job_codes WHERE description = 'Expense'"});
    EXPECT_EQ(cap.Int(), GetParam().value_or(0));
    EXPECT_EQ(office.Read(code)["flag_cap"].Int(), cap.Int());

    system.Advance(std::chrono::hours(1));
    // Sending and then fetching is a full round of the job codes. Had the project's code started
    // with another cap than the company's, this round would change it.
    EXPECT_TRUE(Send(enActivities));
    EXPECT_TRUE(Fetch(enActivities));

    EXPECT_EQ(office.Read(code)["flag_cap"].Int(), cap.Int());
}

TEST_F(ExpenseImport, LeavesProtectedSlipsAloneAndAddsNoneBesideThem) {
    // One slip linked by its line and one linked by its transaction, because protection has to
    // work on both paths.
    const Element withLine = Pay("Check", tower, {Expense(roof, 30)});
    const Element whole = Pay("Check", tower, {Expense(kNull, 30)});
    bridge.SetUsePreferencesKX(true);
    EXPECT_TRUE(Fetch(enExpenseLog));

    // A total of 1 means the slip was left alone, 30 that it was recomputed. For the most-recent
    // option a slip changed one second after kNowInUTC is kept, while an equal or null date is
    // rewritten. The billed image protects without any option, whatever its case.
    const struct {
        std::string_view option;
        Value changed;
        std::string_view image;
        int total;
    } kCases[] = {
        {"_OptNever", kNull, kComplete, 1},
        {"_OptMostRecent", kNowInUTC + std::chrono::seconds(1), kComplete, 1},
        {"_OptMostRecent", kNowInUTC, kComplete, 30},
        {"_OptMostRecent", kNull, kComplete, 30},
        {"", kNull, "../PL_Images/SLIP_BILLED.png", 1},
    };
    for (const auto& [option, changed, image, total] : kCases) {
        // Sets both options every time, one at most to True, so that nothing carries over from the
        // case before.
        for (const std::string each : {"_OptNever", "_OptMostRecent"}) {
            office.SetSetting("QBGET__Expense Log (QB)" + each, each == option ? "True" : "False");
        }
        office.db.Execute(
            Sql{"UPDATE time_expense SET total = 1, modify_date = ?, completion_image = ?", changed, image});

        EXPECT_TRUE(Fetch(enExpenseLog));

        SCOPED_TRACE(std::string(option) + changed.Text());
        ExpectRow(Slip(LineId(withLine)), {{"total", total}});
        ExpectRow(Slip(IdOf(whole)), {{"total", total}});
        // A protected slip still counts as the slip of its line or check; otherwise the fetch
        // would add a second one for the same money.
        EXPECT_EQ(office.Count("time_expense"), 2);
    }
}

TEST_F(ExpenseImport, ImportsWholeOnlyWhatIsPaidToAJobAndGaveNoSlip) {
    const RecordField retainer{"AccountRef", "PLUnearnedRetAccount"};
    // Taken whole, the check counts both of its lines, 25 + 50 = 75, even the one on the account
    // that keeps a line from having its own slip.
    const Element check = Pay("Check", tower, {Expense(kNull, 25), Expense(kNull, 50, {retainer})});
    const Element charge = Pay("CreditCardCharge", roof, {Expense(kNull, 5)});
    // None of these four gives a slip. The first has a job on its line but an account that is kept
    // out, the second is paid to a client and not a job, the third to a job the host does not
    // hold, and the bill to a vendor.
    Pay("Check", tower, {Expense(tower, 1, {retainer})});
    Pay("Check", acme, {Expense(kNull, 1)});
    Pay("Check", elsewhere, {Expense(kNull, 1)});
    Pay("Bill", supplier, {Expense(kNull, 1)});

    EXPECT_TRUE(Fetch(enExpenseLog));

    EXPECT_EQ(office.Count("time_expense"), 2);
    // The slip differs from a line's: its clc_slip_code is "Expense" while the account code is
    // "Outside Service", and charge status -1 goes with the complete image, not the hold image.
    ExpectRow(Slip(IdOf(check)),
              {{"total", 75},
               {"bill_rate", 75},
               {"hours", 1},
               {"clc_display_phasename", "Legacy"},
               {"account_code_id", office.Read({"account_code", "name", "Outside Service"})["account_code_id"]},
               {"clc_slip_code", "Expense"},
               {"charge_status_id", -1},
               {"completion_image", kComplete}});
    // The payee was the roof, so the slip lands on that phase and not on "Legacy".
    ExpectRow(Slip(IdOf(charge)), {{"total", 5}, {"phase_id", phase.key}});
    EXPECT_THAT(Log(), HasSubstr("List ID = '" + elsewhere + "' has not been transferred"));
}

TEST_F(ExpenseImport, HoldsTheMoneyOfACheckOnceWhenItsLineCanHaveASlipAtLast) {
    // Annex is the case where the whole slip gives way to the line's. In the other three the whole
    // slip is invoiced, marked as billed or protected by OptNever, so it stays and the line must
    // go without one. An empty whyItStays marks the first kind.
    const struct {
        std::string job;
        std::string_view optNever;
        std::string_view column;  ///< of the slip for the whole check, set to `value`
        Value value;
        std::string_view whyItStays;
    } kCases[] = {
        {"Annex", "False", "", kNull, ""},
        {"Hall", "False", "invoice_id", "{00000009-0000-0000-0000-000000000000}", "is on an invoice"},
        {"Porch", "False", "completion_image", "../PL_Images/SLIP_BILLED.png", "is on an invoice"},
        {"Shed", "True", "", kNull, "is to stay as it is by the options of the run"},
    };
    // Paid to Tower for work on jobs that the host does not have yet: each check is first taken whole.
    std::vector<std::pair<std::string, Element>> checks;
    for (const auto& each : kCases) {
        const std::string job = AddCustomer(each.job, "Acme");
        checks.emplace_back(job, Pay("Check", tower, {Expense(job, 40)}));
    }
    bridge.SetUsePreferencesKX(true);
    EXPECT_TRUE(Fetch(enExpenseLog));
    // One whole slip for each check. The count stays at 4 throughout the test, since a slip is
    // exchanged or kept, but not added.
    EXPECT_EQ(office.Count("time_expense"), 4);

    const HostRow client = office.AddClient("Acme");
    std::vector<HostRow> projects;
    for (std::size_t position = 0; position < std::size(kCases); ++position) {
        const auto& [name, optNever, column, value, whyItStays] = kCases[position];
        const auto& [job, check] = checks[position];
        SCOPED_TRACE(name);
        office.SetSetting("QBGET__Expense Log (QB)_OptNever", optNever);
        if (!column.empty()) office.Change({"time_expense", "QBLinkID", IdOf(check)}, {{column, value}});
        // Linking the project is what lets the line have a slip. It is done in the turn of each
        // case, so the checks still to come keep an unknown job.
        projects.push_back(office.AddProject(client, name, {{"QBLinkID", job}}));
        const bool givesWay = whyItStays.empty();
        if (givesWay) {
            // Breaks the import after the line's slip was begun. Deleting the old slip and adding
            // the new one must succeed or fail together, or the money would be lost or counted
            // twice.
            database.FailNext("INSERT INTO project_member");
            EXPECT_FALSE(Fetch(enExpenseLog));
            EXPECT_TRUE(HasSlip(IdOf(check))) << "it goes only with the line's slip";
            EXPECT_FALSE(HasSlip(LineId(check)));
        }

        EXPECT_TRUE(Fetch(enExpenseLog));

        // Exactly one of the two slips exists in every case: the line's if the whole gave way, the
        // whole's if not.
        EXPECT_NE(HasSlip(IdOf(check)), givesWay);
        EXPECT_EQ(HasSlip(LineId(check)), givesWay);
        EXPECT_EQ(office.Count("time_expense"), 4);
        EXPECT_THAT(Log(), HasSubstr(givesWay ? "The slip of the whole transaction with TxnID = '" + IdOf(check) +
                                                    "' is deleted, because its line with TxnLineID = '" +
                                                    LineId(check) + "' now has a slip of its own"
                                              : "because the slip of the whole transaction with TxnID = '" +
                                                    IdOf(check) + "' " + std::string(whyItStays) +
                                                    ", and a slip of its line with TxnLineID = '" + LineId(check) +
                                                    "' would count the same money twice"));
    }
    const Element& annex = checks[0].second;
    ExpectRow(Slip(LineId(annex)), {{"project_id", projects[0].key}, {"total", 40}});

    // Nor does a slip for the whole come back once the line's slip is there, even when the line is passed over.
    office.SetSetting("QBGET__Expense Log (QB)_OptNever", "False");
    // Clears the phase's link as well as the project's, because either would still lead the import
    // to the job. The line then has no place to go, the very state in which a check is otherwise
    // taken whole.
    office.db.Execute(Sql{"UPDATE project_phase SET QBLinkID = NULL WHERE QBLinkID = ?", checks[0].first});
    office.Change(projects[0], {{"QBLinkID", kNull}});
    EXPECT_TRUE(Fetch(enExpenseLog));
    EXPECT_FALSE(HasSlip(IdOf(annex)));
    // The line's slip from before is still there although its job can no longer be found.
    EXPECT_EQ(office.Count("time_expense"), 4);
}

TEST_F(ExpenseImport, AnErrorEndsItsKindAndLeavesNoHalfSlip) {
    Pay("Check", supplier, {Expense(roof, 1)});
    Pay("Check", supplier, {Expense(roof, 2)});
    const Element bill = Pay("Bill", supplier, {Expense(roof, 3)});
    // Fails on the first check, after its slip was begun. The second check is not tried, while the
    // bill is another kind and goes on.
    database.FailNext("INSERT INTO project_member");

    EXPECT_FALSE(Fetch(enExpenseLog));

    EXPECT_THAT(Boxes(), ElementsAre(StartsWith("Error in 'MoveExpenseLogToPL()' :- \r")));
    // Only the bill's slip: what the failed check had written was rolled back.
    EXPECT_EQ(office.Count("time_expense"), 1);
    ExpectRow(Slip(LineId(bill)), {{"total", 3}});

    // Nothing of the failure lingers, so both checks are booked by the next run.
    EXPECT_TRUE(Fetch(enExpenseLog));
    EXPECT_EQ(office.Count("time_expense"), 3);
}

TEST_F(ExpenseImport, GoesOnWithoutAPlaceholderUserThatCannotBeMade) {
    Pay("Check", stranger, {Expense(roof, 1)});
    Pay("Check", supplier, {Expense(roof, 2)});
    // The placeholder FromQB needs a contact as well as a user. Without the contact there is no
    // user, and the check of `stranger` has no owner.
    database.FailNext("INSERT INTO contact");

    // Unlike a failing slip, this failure neither ends the checks nor fails the fetch: the
    // supplier's check goes to the leader as usual.
    EXPECT_TRUE(Fetch(enExpenseLog));

    EXPECT_THAT(Log(), AllOf(HasSubstr(R"(Could not add a record with EmployeeID = "FROMQB" to the User table.)"),
                             HasSubstr("because Project Leader ID not found")));
    // No user without a contact is left behind.
    EXPECT_EQ(UserNamed("FromQB"), Value());
    EXPECT_EQ(office.Count("time_expense"), 1);
}

// The lines of a bill that the host does not hold are written down in as many rows as they take: a line that leaves
// the bill from the first of them or from the last takes its slip along, and the others keep theirs.
TEST_F(ExpenseImport, RemovesTheSlipOfALineThatLeftABillOfManyLines) {
    constexpr std::size_t kLines = 40;
    RecordFields lines;
    // Amounts run from 1 to 40, so the lines differ from one another.
    for (std::size_t i = 0; i < kLines; ++i) lines.push_back(Expense(roof, static_cast<int>(i) + 1));
    const Element bill = Pay("Bill", supplier, lines);
    // ASSERT stops the test here if the first import is incomplete, since the removals below would
    // then prove nothing.
    ASSERT_TRUE(Fetch(enExpenseLog));
    ASSERT_EQ(office.Count("time_expense"), kLines);

    RecordFields kept;
    // Keeps positions 1 to 38 and so drops the first and the last line. Each kept line repeats its
    // TxnLineID, without which it would count as a new line.
    for (std::size_t i = 1; i + 1 < kLines; ++i)
        kept.push_back(Expense(roof, static_cast<int>(i) + 1, {{"TxnLineID", LineId(bill, i)}}));
    company.Change(IdOf(bill), kept);
    EXPECT_TRUE(Fetch(enExpenseLog));

    EXPECT_FALSE(HasSlip(LineId(bill, 0)));
    EXPECT_FALSE(HasSlip(LineId(bill, kLines - 1)));
    EXPECT_EQ(office.Count("time_expense"), kLines - 2);
    // Taken after the removal: a further fetch must neither lose more slips nor pile up rows that
    // record the bill's lines.
    const auto rows = simulation.RowCounts();
    EXPECT_TRUE(Fetch(enExpenseLog));
    EXPECT_EQ(simulation.RowCounts(), rows);
}

TEST_F(ExpenseImport, WalksNoTablePerLine) {
    // Each call adds ten checks of two lines and measures the full-scan steps of one fetch. By the
    // second call the tables already hold the rows of the first.
    const auto stepsOfAFetch = [&] {
        for (int check = 0; check < 10; ++check)
            Pay("Check", supplier, {Item(tower, {{"Amount", 1}}), Expense(acme, 1)});
        const std::int64_t before = database.FullScanSteps();
        EXPECT_TRUE(Fetch(enExpenseLog));
        return database.FullScanSteps() - before;
    };
    const std::int64_t first = stepsOfAFetch();
    // If a lookup for each line walked a table, the second fetch would take more steps, because
    // the tables have grown. An equal or smaller number shows that the cost does not rise with
    // them.
    EXPECT_LE(stepsOfAFetch(), first);
}

using ExpenseQueries = BothWaysTest;
// The suite name is an alias of BothWaysTest, which gives these cases a name of their own without
// a new fixture class.
INSTANTIATE_TEST_SUITE_P(, ExpenseQueries, kBothWays, CountryName);

TEST_P(ExpenseQueries, AskForEitherPayeeExceptOnCardChargesOrForOneIdAlone) {
    // Sets just the end date's option, not that of the start date, together with a filter naming
    // two payees.
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"_OptDate1b", "True"},
                                     {"_cmbDate1a", "1/2/2013"},
                                     {"_cmbDate1b", "1/31/2013"},
                                     {"_OptFilter1b", "True"},
                                     {"_cmbFilter1a", "A"},
                                     {"_cmbFilter1b", "C"}}) {
        office.SetSetting("QBGET__Expense Log (QB)" + key, value);
    }
    // Both payees named in the filter have to exist in QuickBooks.
    for (const char* name : {"A", "C"}) company.Add("Vendor", {{"Name", name}});
    bridge.SetUsePreferencesKX(true);
    EXPECT_TRUE(Fetch(enExpenseLog));

    const std::string id = IdOf(company.Add("Check", {{"PayeeEntityRef", "A"}}));
    // With preferences off the dates and payees above must no longer count; the passed id alone
    // limits the second fetch.
    bridge.SetUsePreferencesKX(false);
    CPLQBBridge::SetPassedID(id);
    EXPECT_TRUE(Fetch(enExpenseLog));

    for (const std::string query : {"CheckQueryRq", "CreditCardChargeQueryRq", "BillQueryRq"}) {
        const std::vector<Element> sent = company.Sent(query);
        // One entry for each fetch: the first carries the end date, turned from 1/31/2013 into
        // 2013-01-31, and the second has no date filter, which reads as an empty text.
        EXPECT_THAT(TextsOf(sent, "ModifiedDateRangeFilter/ToModifiedDate"), ElementsAre("2013-01-31", "")) << query;
        // The id goes out in all three kinds of query, although it belongs to a check.
        EXPECT_THAT(TextsOf(sent, "TxnID"), ElementsAre("", id)) << query;
        // Checks and bills ask for both payees by name, while the card charge query carries no
        // payee filter.
        EXPECT_THAT(sent.at(0)["EntityFilter"].Children("FullName"),
                    SizeIs(query == "CreditCardChargeQueryRq" ? 0 : 2));
    }
    EXPECT_THAT(Boxes(), IsEmpty());
}

}  // namespace
}  // namespace plqb
