/*
 * Tests the lookups that connect records in the office database with those of QuickBooks: classes,
 * links, vendor types, job codes, legacy placeholders and customers pulled in on demand. The tests
 * lay out rows, call a lookup and then compare ids, names or row counts. Several make one chosen
 * statement fail and check that nothing half-made stays, then call again without the failure.
 * Others call twice, since a lookup that creates what it doesn't find must find its own row the
 * next time.
 */
#include "services/customer_pull.h"
#include "services/job_codes.h"
#include "services/line_lookups.h"
#include "services/list_lookups.h"
#include "services/placeholders.h"
#include "support/bridge_test.h"

namespace plqb {
namespace {

using Lookups = BridgeTest;

// Adds the sources of a class from the weakest to the strongest, so that each step must override
// the one before: the activity group ALL, the activity, the project's group, the project itself.
TEST_F(Lookups, TakeALinesClassFromItsProjectAndThenFromItsItem) {
    const HostRow project = office.Add("Project", "project_id", {{"ProjectID", "P"}, {"QBLinkID", "job"}});
    const HostRow activity = office.Add("Activity", "ActivityID", {{"ActivityID", "A"}, {"QBLinkID", "item"}});
    const auto classOfLine = [&] { return GetQBClassIDForLine(office.db, {.job = "job", .serviceItem = "item"}); };
    EXPECT_EQ(classOfLine(), "");

    // No detail row ties the activity to this group; the id ALL is enough.
    office.db.Insert("ActivityGroup", {{"AGID", "ALL"}, {"QBClassID", "all activities"}});
    EXPECT_EQ(classOfLine(), "all activities");
    office.Change(activity, {{"QBClassID", "activity"}});
    EXPECT_EQ(classOfLine(), "activity");
    office.db.Insert("ProjectGroup", {{"PGID", "G"}, {"QBClassID", "group"}});
    // The project is in both groups, but the test gives a class only to G, so the lookup must not
    // stop at ALL.
    for (const char* group : {"ALL", "G"})
        office.db.Insert("ProjectGroupDetail", {{"PGID", group}, {"ProjectID", "P"}});
    EXPECT_EQ(classOfLine(), "group");
    office.Change(project, {{"QBClassID", "project"}});
    EXPECT_EQ(classOfLine(), "project");
}

TEST_F(Lookups, FindAProjectJobCodesLinkOnTheCompanyCodeWhenItHasOne) {
    const HostRow project = office.AddProject(office.AddClient("Acme"), "Roof");
    // Carries two links at once: its own, and through `pref_job_code_id` that of the company code,
    // which wins.
    const HostRow code = office.AddProjectJobCode(project, office.AddJobCode("Design", {{"QBLinkID", "company"}}),
                                                  {{"QBLinkID", "own"}});
    EXPECT_EQ(GetQBLinkIDForEntity(office.db, LinkedEntity::ProjectActivity, code.key), "company");

    office.Change(code, {{"pref_job_code_id", kNull}});
    EXPECT_EQ(GetQBLinkIDForEntity(office.db, LinkedEntity::ProjectActivity, code.key), "own");
    // The same key looked up as a plain activity must find nothing.
    EXPECT_EQ(GetQBLinkIDForEntity(office.db, LinkedEntity::Activity, code.key), "");
}

TEST_F(Lookups, ListTheVendorTypesAndNeverAnEmptyList) {
    office.db.Insert("value_lists_values", {{"vl_values_id", "1"}, {"description", " Sub's "}});
    // None of these names a known type: nothing set, an id without its closing ".|", an id that
    // doesn't exist, and an empty id. Each must yield the one entry 'Nothing'.
    for (const char* setting : {"", "1", "9.|", ".|"}) {
        office.SetSetting("GENERAL_VENDORCONTYPE", setting);
        EXPECT_EQ(GetVendorContactTypeList(office.db).Text(), "'Nothing'") << setting;
    }
    // Id 1 is listed twice and is returned twice, trimmed. The empty entry and the unfinished 2
    // add nothing.
    office.SetSetting("GENERAL_VENDORCONTYPE", "1.|.|1.|2");
    EXPECT_THAT(GetVendorContactTypeList(office.db).Values(), ElementsAre("Sub's", "Sub's"));
}

TEST_F(Lookups, TellAFailedReadOfSubtotalItemsFromAnEmptyOne) {
    Play("AU");
    ASSERT_TRUE(bridge.ConnectToQB(true));
    // Both readers must return an empty list for a company without such items, yet raise once the
    // query is answered with status 3175. Returning an empty list there would hide the failure.
    for (const auto read : {GetSubtotalItems, GetSubtotalItems_QBXML}) {
        EXPECT_THAT(read(), IsEmpty());
        company.On("ItemSubtotalQueryRq").Answer(3175);
        EXPECT_THROW(read(), Error);
    }
    const std::string id = IdOf(company.Add("ItemSubtotal", {{"Name", "Subtotal"}}));
    EXPECT_THAT(GetSubtotalItems_QBXML(), ElementsAre(id));
}

TEST_F(Lookups, GiveAProjectEachJobCodeOnceAndWholeOrNotAtAll) {
    const HostRow project = office.AddProject(office.AddClient("Acme"), "Roof");
    const ProjectPhase place{project.key, office.AddPhase(project, "Design").key};

    // The job code's own row would remain if only the row that ties it to the phase were lost, so
    // both must go. The caller gets an empty id.
    database.FailNext("INSERT INTO project_phase_job_code");
    EXPECT_EQ(GetProjectJobCodeID(office.db, place, "item"), "");
    EXPECT_EQ(office.Count("project_job_code"), 0);

    // No company job code is linked to "item" yet, so the project's expense code serves instead,
    // and asking for that directly gives the same one.
    const std::string expense = GetProjectJobCodeID(office.db, place, "item");
    EXPECT_EQ(GetExpenseJobCodeID(office.db, place), expense);
    // Has nothing to copy from, and says so instead of falling back to the expense code.
    EXPECT_FALSE(AddProjectJobCodeFromQB(office.db, place, "item"));

    office.AddJobCode("O'Hare survey", {{"QBLinkID", "item"}});
    const std::optional<std::string> copied = AddProjectJobCodeFromQB(office.db, place, "item");
    // Now that a code is linked to "item", it is preferred to the expense code given before.
    EXPECT_EQ(GetProjectJobCodeID(office.db, place, "item"), copied);
    EXPECT_EQ(office.Linked("project_job_code", "item").Text("job_code_name"), "O'Hare survey");
    // One row for the expense code and one for the copy; the repeated calls added none.
    EXPECT_EQ(office.Count("project_phase_job_code"), 2);

    const HostRow unphased = office.AddProject(office.AddClient("Bay"), "Dock");
    const std::string code = GetExpenseJobCodeID(office.db, {unphased.key, ""});
    const Value phase = office.db.Scalar(
        Sql{"SELECT project_phase_id FROM project_phase_job_code WHERE project_job_code_id = ?", code});
    // A project without a phase is stored with an empty phase id, not with null.
    EXPECT_EQ(phase, Value(""));
}

TEST_F(Lookups, KeepAProjectsExpenseCodeThatWasMadeBeforeTheCompanyHadOne) {
    const HostRow project = office.AddProject(office.AddClient("Acme"), "Roof");
    const ProjectPhase place{project.key, office.AddPhase(project, "Design").key};
    const std::string plain = GetExpenseJobCodeID(office.db, place);

    // From now on a new expense code could be based on this one, but the project must keep the
    // code it already has.
    office.AddJobCode("Expense");
    EXPECT_EQ(GetExpenseJobCodeID(office.db, place), plain);
    EXPECT_EQ(office.Count("project_job_code"), 1);
}

using Placeholders = BridgeTest;

TEST_F(Placeholders, AreMadeOnceAndWholeOrNotAtAll) {
    const HostRow client = office.AddClient("Acme", {{"QBLinkID", "customer"}});
    // A double trap: the number "Acme- Legacy " is already taken, and this client's link is empty,
    // so a search for an empty id would find it.
    office.AddProject(office.AddClient("Unlinked", {{"QBLinkID", ""}}), "Other", {{"project_number", "Acme- Legacy "}});
    const auto before = simulation.RowCounts();

    database.FailNext("INSERT INTO project_address");
    EXPECT_FALSE(EnsureLegacyProject(office.db, "customer"));
    // An empty id counts as done and must create nothing, as the row counts below confirm.
    EXPECT_TRUE(EnsureLegacyProject(office.db, ""));
    EXPECT_EQ(simulation.RowCounts(), before);
    EXPECT_THAT(Log(), HasSubstr("Error Adding Legacy Project to  Plandrel. Client = " + client.key));

    // The second round must find the rows of the first and add no others.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(EnsureLegacyProject(office.db, "customer") && EnsureLegacyPhase(office.db, "customer"));
    }
    const Recordset project = office.Linked("Project", "customer");
    // The 1 comes from the name clash with the other project set up above.
    EXPECT_EQ(project.Text("project_number"), "Acme- Legacy 1");
    EXPECT_EQ(office.Linked("project_phase", "customer")["project_id"], project["project_id"]);
}

TEST_F(Placeholders, TotalsMoveTogetherOrNotAtAll) {
    const HostRow project = office.AddProject(office.AddClient("Acme"), "Roof", {{"clc_t_invoiced", 0.1_money}});
    const HostRow phase = office.AddPhase(project, "Design");

    database.FailNext("UPDATE PROJECT_PHASE");
    // The phase's update fails, so the project's totals must be undone too. Otherwise the 90 of
    // this call would be added to the figures below.
    EXPECT_THROW(UpdateProjectInvoiceTotals(office.db, {project.key, phase.key}, 100, 90), Error);
    UpdateProjectInvoiceTotals(office.db, {project.key, phase.key}, 100, 90.2_money);

    // 0.1 and 90.2 make exactly 90.3, which holds for money values but not for binary fractions.
    EXPECT_EQ(office.Read(project)["clc_t_invoiced"], 90.3_money);
    EXPECT_EQ(office.Read(project)["clc_phase_t_inv_fees_t"], 100_money);
    // The amount remaining may fall below zero: nothing less 100 is -100.
    EXPECT_EQ(office.Read(phase)["clc_qv_remaining"], -100_money);
    EXPECT_EQ(office.Read(phase)["clc_invoiced_fees_fixed"], 100_money);
}

using Pull = BothWaysTest;
// Runs each TEST_P of this suite once for every value in `kBothWays`, with CountryName supplying
// the test names.
INSTANTIATE_TEST_SUITE_P(, Pull, kBothWays, CountryName);

TEST_P(Pull, BringsOneMissingRecordAndOverwritesNone) {
    const std::string customer = IdOf(company.Add("Customer", {{"Name", "Acme"}, {"CompanyName", "Acme"}}));
    const std::string job = IdOf(company.Add("Customer", {{"Name", "Roof"}, {"ParentRef", "Acme"}}));
    // Three levels deep, with the parent given by its full name. In the office they become a
    // contact, a project and a phase.
    const std::string subJob = IdOf(company.Add("Customer", {{"Name", "Survey"}, {"ParentRef", "Acme:Roof"}}));
    company.Add("Customer", {{"Name", "Other"}});
    ASSERT_TRUE(bridge.ConnectToQB(true));
    const auto pull = [&](const std::string& id) { ImportQBCustomerOrJob(office.db, id, PullKind::Both); };

    // The job is never asked for, so pulling the sub-job has to bring its project along. The empty
    // id brings nothing.
    for (const std::string& id : {std::string(), customer, subJob}) pull(id);
    // "Other" was not asked for and stays out.
    EXPECT_EQ(office.Count("contact"), 1);
    EXPECT_EQ(office.Linked("project_phase", subJob)["project_id"], office.Linked("Project", job)["project_id"]);

    // All three exist by now, so pulling them again under new names must leave the office's names
    // alone.
    for (const std::string& id : {customer, job, subJob}) {
        company.Change(id, {{"Name", "Renamed"}, {"CompanyName", "Renamed"}});
        pull(id);
    }
    EXPECT_EQ(office.Linked("contact", customer).Text("company_name"), "Acme");
    EXPECT_EQ(office.Linked("Project", job).Text("project_name"), "Roof");
    EXPECT_EQ(office.Linked("project_phase", subJob).Text("phase_name"), "Survey");
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_EQ(desktop.Progress().timesShown, 0);
}

TEST_P(Pull, StopsItsCallerWhenTheUserSaysNo) {
    const std::string customer = IdOf(company.Add("Customer", {{"Name", "Acme"}}));
    ASSERT_TRUE(bridge.ConnectToQB(true));
    // The failed insert puts a question to the user, and the No queued below ends the whole run
    // through RunStopped.
    database.FailNext("INSERT INTO contact");
    desktop.Answer(Button::No);
    EXPECT_THROW(ImportQBCustomerOrJob(office.db, customer, PullKind::Client), RunStopped);
}

}  // namespace
}  // namespace plqb
