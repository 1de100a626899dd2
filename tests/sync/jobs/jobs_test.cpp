/*
 * Runs the exchange of projects and phases with QuickBooks jobs in both directions against a
 * simulated office database and company. A test sets up rows on one side, calls Send or Fetch for
 * projects, and then reads the other side, the message boxes and the log. The fixture starts with
 * one customer and a client linked to it, since a project finds its place in QuickBooks through
 * its client's link. Tests with a country parameter run the same story both ways, and where the
 * two ways store or show something differently, the expected value depends on the country.
 */
#include "support/bridge_test.h"
#include "sync/common/contacts.h"

namespace plqb {
namespace {

class Jobs : public BridgeTest {
protected:
    // The parent is a full name with its levels joined by colons, as in "Acme:Roof:Stage 1", so a
    // parent has to be added before its children. Name and ParentRef are put in front of the
    // caller's fields.
    std::string AddJob(const char* parent, const char* name, sandbox::RecordFields fields = {}) {
        fields.insert(fields.begin(), {{"Name", name}, {"ParentRef", parent}});
        return IdOf(company.Add("Customer", fields));
    }

    // Has to stay declared above the client, whose initializer uses this ID as its QBLinkID;
    // members are initialized in the order of declaration.
    std::string customer = IdOf(company.Add("Customer", {{"Name", "Acme"}}));
    // The vertical tab and the trailing blank in address1 are deliberate input: the job is
    // expected to get "1 Main St".
    HostRow client =
        office.AddClient("Acme Ltd", {{"QBLinkID", customer}}, {{"address1", "1\vMain St "}, {"zip", "04101"}});
};

class JobsOnBothWays : public Jobs, public testing::WithParamInterface<const char*> {
protected:
    // The country is chosen after the base class has already created the customer and the client,
    // so both exist before Play runs.
    JobsOnBothWays() { Play(GetParam()); }

    // The string_view makes this a comparison of text; two plain char pointers would be compared
    // by address.
    [[nodiscard]] static bool IsAustralian() { return GetParam() == std::string_view("AU"); }
};
INSTANTIATE_TEST_SUITE_P(, JobsOnBothWays, kBothWays, CountryName);

TEST_P(JobsOnBothWays, AreAddedOnceAndNeverRenamed) {
    const HostRow project = office.AddProject(client, "Roof");
    ASSERT_TRUE(Send(enProjects));
    const Element job = company.Find("Customer", office.LinkOf(project));
    EXPECT_EQ(job.Text("ParentRef/ListID"), customer);
    EXPECT_EQ(job.Text("JobStatus"), "InProgress");

    // Both the name and the status change, but the second send may pass on just the status. The
    // lookup below still uses the full name from the first send, which would find nothing if the
    // job had been renamed.
    office.Change(project, {{"project_name", "Wall"}, {"status", "completed"}});
    ASSERT_TRUE(Send(enProjects));
    EXPECT_EQ(company.Count("Customer"), 2U);
    EXPECT_EQ(company.Find("Customer", job.Text("FullName")).Text("JobStatus"), "Closed");
}

TEST_P(JobsOnBothWays, OfAClientThatWasNeverSentFailTheRunButNotTheOthers) {
    // Birch has no QBLinkID, so there is no customer to put its project under. The count of 2
    // below is Acme and the job Roof, which must still get through although the run as a whole
    // fails.
    office.AddProject(office.AddClient("Birch"), "Waiting");
    office.AddProject(client, "Roof");

    EXPECT_FALSE(Send(enProjects));
    EXPECT_EQ(company.Count("Customer"), 2U);
    EXPECT_THAT(Boxes(), ElementsAre(StartsWith("There was a problem in transfering Project(s).")));
}

TEST_P(JobsOnBothWays, OfAClientThatWasNeverSentTakeNoStepOfTheProgressWindow) {
    office.AddProject(office.AddClient("Birch"), "Waiting");
    const HostRow roof = office.AddProject(client, "Roof");

    EXPECT_FALSE(Send(enProjects));
    // The total covers both projects, while the one that cannot be placed leaves no entry: a
    // single counter that begins with "1/2", and a single item, Roof.
    EXPECT_THAT(desktop.Progress().counters, ElementsAre(StartsWith("1/2 ")));
    EXPECT_THAT(desktop.Progress().items, ElementsAre(IsAustralian() ? roof.key : "Roof"));
}

TEST_P(JobsOnBothWays, PassOverAProjectWhoseLinkNamesACustomer) {
    const std::string birch = AddCustomer("Birch");
    // The link leads to a record that exists but is a customer, not a job. Treating it as the
    // project's job would rename or move Birch, and treating it as missing would add a second
    // record.
    office.AddProject(client, "Roof", {{"QBLinkID", birch}});
    // QuickBooks gives a record a new EditSequence whenever it is modified, so an equal value
    // after the send shows that Birch was left alone. The log is copied after the setup so that
    // the comparison covers the send alone.
    const std::string edition = company.Find("Customer", birch).Text("EditSequence");
    const std::string log = Log();

    EXPECT_TRUE(Send(enProjects));
    EXPECT_THAT(company.Sent("CustomerModRq"), IsEmpty());
    EXPECT_THAT(company.Sent("CustomerAddRq"), IsEmpty());
    const Element record = company.Find("Customer", birch);
    EXPECT_EQ(record.Text("FullName"), "Birch");
    EXPECT_EQ(record.Text("EditSequence"), edition);
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_EQ(Log(), log);
}

TEST_P(JobsOnBothWays, AreImportedOnceWithTheirMissingParents) {
    AddJob("Acme", "Roof");
    AddJob("Acme:Roof", "Stage 1");
    // The passed ID names just the deepest job, so its two ancestors have to be brought in by the
    // fetch itself.
    bridge.SetPassedID(AddJob("Acme:Roof:Stage 1", "Wall"));
    ASSERT_TRUE(Fetch(enProjects));
    // Roof, Stage 1 and Wall make 3 rows. The sum is used because one way keeps phases in Project
    // and the other in project_phase.
    EXPECT_EQ(office.Count("Project") + office.Count("project_phase"), 3);

    const auto rows = simulation.RowCounts();
    // With the passed ID cleared, the fetch goes over all the jobs and must recognize the three by
    // their links instead of adding them again.
    bridge.SetPassedID("");
    ASSERT_TRUE(Fetch(enProjects));
    EXPECT_EQ(simulation.RowCounts(), rows);
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_P(JobsOnBothWays, KeepTheAddressOfTheirOwnRoundAfterRound) {
    // Gives the client's address a second line, a city and a state, so that any part of it that
    // leaks into a project's own address shows up in the texts compared below.
    office.db.Execute(Sql{"UPDATE address SET address2 = 'Floor 2', city = 'Portland', state = 'ME'"});
    const HostRow roof = office.AddProject(client, "Roof");
    const HostRow tower = office.AddProject(client, "Tower");
    office.db.Execute(
        Sql{"UPDATE project_address SET project_address1 = '9 Site Rd', project_zip = '04102' "
            "WHERE project_id = ?",
            tower.key});
    // Looks in the Project row by link on the Australian way and in project_address by project ID
    // on the other. The Australian lookup needs a project that has been sent, because before that
    // it has no link to search for.
    const auto addressOf = [&](const HostRow& project) {
        const Recordset row =
            IsAustralian()
                ? office.db.Open(Sql{"SELECT ProjectStreet, ProjectStreet2, ProjectCity, ProjectState, ProjectZip "
                                     "FROM Project WHERE QBLinkID = ?",
                                     office.LinkOf(project)})
                : office.db.Open(Sql{"SELECT project_address1, project_address2, project_city, project_state, "
                                     "project_zip FROM project_address WHERE project_id = ?",
                                     project.key});
        std::string text;
        // Each column is followed by a bar, even an empty one, so five empty columns read "|||||"
        // and a value in the wrong column changes the text.
        for (int column = 0; column < 5; ++column) text += row.At(column).Text() + '|';
        return text;
    };
    const auto shipAddresses = [&] {
        std::vector<std::string> lines;
        for (const HostRow& project : {roof, tower}) {
            lines.push_back(LinesOf(company.Find("Customer", office.LinkOf(project))["ShipAddress"]));
        }
        return lines;
    };

    // What one round writes is what the next one reads, so an address copied from the client
    // during a fetch would be sent to the job a round later. Roof must stay without an address and
    // Tower must keep its two values through all three rounds.
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(Send(enProjects) && Fetch(enProjects));
        EXPECT_EQ(addressOf(roof), "|||||") << "after round " << round;
        EXPECT_EQ(addressOf(tower), "9 Site Rd||||04102|") << "after round " << round;
        EXPECT_THAT(shipAddresses(), ElementsAre("", "Addr1=9 Site Rd|PostalCode=04102|")) << "after round " << round;
    }
}

TEST_F(Jobs, CarryTheirClientsAddressAndPhone) {
    // The phone carries the customer's link and the e-mail address does not. The job is expected
    // to take over the linked one, reformatted as "(207)-555-0100", and to have no Email.
    office.Change(office.AddCommunication(client, communication::kPhone, "2075550100"), {{"QBLinkID", customer}});
    office.AddCommunication(client, communication::kEmail, "unlinked@acme.example");
    // Takes the name that the project would get. A colon separates levels in a full name, so
    // "Roof:East" becomes "Roof East", and as that is in use the job ends up as "1Roof East".
    AddJob("Acme", "Roof East");
    const HostRow project = office.AddProject(client, "Roof:East");
    // A state of a single blank has to count as empty: the job gets no State element at all, as
    // the kNull below expects.
    office.db.Execute(Sql{"UPDATE project_address SET project_address1 = '9 Site Rd', project_state = ' '"});

    ASSERT_TRUE(Send(enProjects));
    const Element job = company.Find("Customer", office.LinkOf(project));
    const std::pair<const char*, Value> fields[] = {{"Name", "1Roof East"},
                                                    {"ShipAddress/Addr1", "9 Site Rd"},
                                                    {"ShipAddress/State", kNull},
                                                    {"BillAddress/Addr1", "1 Main St"},
                                                    {"BillAddress/PostalCode", "04101"},
                                                    {"Phone", "(207)-555-0100"},
                                                    {"Email", kNull},
                                                    {"Contact", "Acme Ltd"}};
    for (const auto& [path, value] : fields) EXPECT_EQ(job.Get(path), value) << path;
}

TEST_F(Jobs, HaveTheirPhasesBelowThemUnlessTheUserStopped) {
    const HostRow project = office.AddProject(client, "Roof");
    // The sort order decides which phase is sent first. Early has order 1 and its parent Design
    // order 2, so Early goes out while Design has no job yet and lands directly below the client
    // as "Acme:Early". The nameless phase comes third, finds Design in place and is given the name
    // PLProj.
    const HostRow design = office.AddPhase(project, "Design", {{"invoice_sort_order", 2}});
    office.AddPhase(project, "", {{"parent_id", design.key}, {"invoice_sort_order", 3}});
    office.AddPhase(project, "Early", {{"parent_id", design.key}, {"invoice_sort_order", 1}});

    // Refuses the first add, the one for the project itself. The answer No then ends the run
    // before any phase is tried, which leaves Acme as the one customer record.
    company.On("CustomerAddRq").Answer(3240);
    desktop.Answer(Button::No);
    EXPECT_FALSE(Send(enProjects));
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("assign the project, \"Roof\" does not exist"), "Operation cancelled!"));
    EXPECT_EQ(company.Count("Customer"), 1U);

    // The second send must find all the links in place; a phase added twice would lengthen the
    // list below.
    EXPECT_TRUE(Send(enProjects) && Send(enProjects));
    EXPECT_THAT(TextsOf(company.All("Customer"), "FullName"),
                ElementsAre("Acme", "Acme:Roof", "Acme:Early", "Acme:Roof:Design", "Acme:Roof:Design:PLProj"));
}

TEST_F(Jobs, ThatWentBelowTheClientComeBackAsTheirPhases) {
    const HostRow project = office.AddProject(client, "Roof");
    const HostRow design = office.AddPhase(project, "Design", {{"invoice_sort_order", 2}});
    office.AddPhase(project, "Early", {{"parent_id", design.key}, {"invoice_sort_order", 1}});
    ASSERT_TRUE(Send(enProjects));
    // Early now sits directly below the customer, where a job would normally be imported as a
    // project. Its link has to win over its position, or the fetch would leave two projects
    // instead of one.
    ASSERT_TRUE(company.Find("Customer", "Acme:Early"));

    ASSERT_TRUE(Fetch(enProjects));
    EXPECT_EQ(office.Count("Project"), 1);
    EXPECT_EQ(office.Count("project_phase"), 2);
}

TEST_F(Jobs, BecomeProjectsWholeOrNotAtAll) {
    // Occupies the number that the job would get. The apostrophe is dropped from "Bob's Roof", and
    // since "Bobs Roof" is taken the new project becomes "Bobs Roof1".
    office.AddProject(client, "Other", {{"project_number", "Bobs Roof"}});
    const std::string link = AddJob("Acme", "Bob's Roof",
                                    {{"JobStatus", "Pending"},
                                     {"IsActive", false},
                                     {"BillAddress/Addr1", "Acme"},
                                     {"BillAddress/Addr2", "2 High St"}});
    const auto before = simulation.RowCounts();
    // Fails a statement of the import that concerns the address. Equal row counts afterwards show
    // that the Project row was not left behind without one. The fetch still returns true, so the
    // log is where the failure shows.
    database.FailNext("INSERT INTO project_address");
    EXPECT_TRUE(Fetch(enProjects));
    EXPECT_EQ(simulation.RowCounts(), before);
    EXPECT_THAT(Log(), HasSubstr("Error transfering Project to  Plandrel. Project = Bob s Roof"));

    ASSERT_TRUE(Fetch(enProjects));
    const Recordset project = office.Linked("Project", link);
    // The job is both Pending and inactive, and the inactive flag decides the status column.
    const std::pair<const char*, Value> columns[] = {{"project_number", "Bobs Roof1"}, {"contact_id", client.key},
                                                     {"clc_contact_name", "Acme Ltd"}, {"flag_rfp", 2},
                                                     {"status", "Inactive"},           {"create_date", kNow.Date()}};
    for (const auto& [column, value] : columns) EXPECT_EQ(project[column], value) << column;
    // The first line of the billing address merely repeats the customer's name, and the street is
    // expected from the second line.
    EXPECT_EQ(office.db.Scalar(
                  Sql{"SELECT project_address1 FROM project_address WHERE project_id = ?", project["project_id"]}),
              "2 High St");
}

TEST_F(Jobs, BecomePhasesThatKeepTheirBudgets) {
    AddJob("Acme", "Roof");
    const std::string stage = AddJob("Acme:Roof", "Stage 1");
    // Depth decides what a job becomes: the one below the customer is a project and those further
    // down are phases. Wall lies below another phase, so its parent_id must hold that phase's key.
    const std::string wall = AddJob("Acme:Roof:Stage 1", "Wall");
    ASSERT_TRUE(Fetch(enProjects));
    EXPECT_EQ(office.Linked("project_phase", wall)["parent_id"],
              office.Linked("project_phase", stage)["project_phase_id"]);
    EXPECT_TRUE(office.Linked("project_phase", stage)["node_has_children"].IsSet());

    // The hours exist in the host alone. The rename that follows makes the fetch update the row,
    // which must change phase_name and leave the 40 hours as they are.
    office.db.Execute(Sql{"UPDATE project_phase SET budget_hours = 40"});
    company.Change(wall, {{"Name", "Parapet"}});
    ASSERT_TRUE(Fetch(enProjects));
    EXPECT_EQ(office.Linked("project_phase", wall).Text("phase_name"), "Parapet");
    EXPECT_EQ(office.Linked("project_phase", wall)["budget_hours"], 40.0);
}

TEST_F(Jobs, OfAnUnknownCustomerLeaveNoOrphansAndOneBox) {
    // Birch is a customer that no client is linked to. Its job cannot become a project, and Stage
    // 1 below it must not be stored as a phase without one; a single box covers both.
    company.Add("Customer", {{"Name", "Birch"}});
    AddJob("Birch", "Roof");
    AddJob("Birch:Roof", "Stage 1");

    EXPECT_TRUE(Fetch(enProjects));
    EXPECT_EQ(office.Count("Project") + office.Count("project_phase"), 0);
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("the associated data does exist in  Plandrel.")));
}

TEST_F(Jobs, GoIntoTheOlderColumnsInAustralia) {
    Play("AU");
    office.Add("Project", "project_id", {{"ProjectID", "RoofNorth"}});
    const std::string roof = AddJob("Acme", "Roof", {{"ShipAddress/Addr1", "Site"}, {"BillAddress/City", "Perth"}});
    // The key is the parent's key, a colon and a shortened, numbered name, giving "Roof:Nor1".
    const std::string north = AddJob("Acme:Roof", "North", {{"JobStatus", "Closed"}, {"AltContact", "Nobody"}});
    ASSERT_TRUE(Fetch(enProjects));

    const std::pair<const char*, Value> columns[] = {{"ProjectID", "Roof:Nor1"},        {"ClientID", "Acme"},
                                                     {"ParentProjectID", "Roof"},       {"ProjectStatus", "Completed"},
                                                     {"EmployeeID", "From QuickBooks"}, {"ProjectConType", "Hourly"}};
    for (const auto& [column, value] : columns) EXPECT_EQ(office.Linked("Project", north)[column], value) << column;
    // Roof has its street in the shipping address and its city in the billing address; the row
    // combines the two.
    EXPECT_EQ(office.Linked("Project", roof).Text("ProjectStreet") + office.Linked("Project", roof).Text("ProjectCity"),
              "SitePerth");

    office.db.Execute(Sql{"UPDATE Project SET ProjectConType = 'Fixed'"});
    // The name starts with the key, with a dash for the colon that QuickBooks keeps as a
    // separator. The fetch strips that prefix, so ProjectName becomes "North side", while the
    // contract type set in the host stays "Fixed".
    company.Change(north, {{"Name", "Roof-Nor1 North side"}});
    ASSERT_TRUE(Fetch(enProjects));
    EXPECT_EQ(office.Linked("Project", north).Text("ProjectName"), "North side");
    EXPECT_EQ(office.Linked("Project", north).Text("ProjectConType"), "Fixed");
    // Both jobs and both fetches share one Employee row.
    EXPECT_EQ(office.Count("Employee"), 1);
}

TEST_P(JobsOnBothWays, WaitForAParentQueryThatWentUnanswered) {
    AddJob("Acme", "Roof");
    const std::string north = AddJob("Acme:Roof", "North");
    const std::pair<const char*, std::function<void(sandbox::Script&)>> failures[] = {
        {"in use", [](sandbox::Script& script) { script.Answer(3175); }},
        {"stale", [](sandbox::Script& script) { script.Answer(status::kStaleEditSequence); }},
        {"undelivered", [](sandbox::Script& script) { script.Raise(errors::kUnspecified); }},
    };
    // Three ways for the parent query to fail: two refusals and one call that raises an error. The
    // outcome must be the same for all of them.
    for (const auto& [name, fail] : failures) {
        SCOPED_TRACE(name);
        // Puts the host back to before the import while the jobs stay in QuickBooks, so each case
        // is a first fetch again.
        office.db.Execute(Sql{"DELETE FROM Project"});
        office.db.Execute(Sql{"DELETE FROM project_phase"});
        fail(company.On("CustomerQueryRq").Nth(2));  // the first is of all the jobs

        // Taken for a phase without a parent, it would become a project of its own for good.
        desktop.ClearHistory();
        Fetch(enProjects);
        EXPECT_THAT(Boxes(), Contains(HasSubstr(IsAustralian() ? "MoveProjectsToPL_QBXML" : "MoveProjectsToPL")));
        // Roof came in and North is held back. A row for North at this point would have no parent
        // to refer to.
        EXPECT_EQ(office.Count("Project"), 1);
        EXPECT_EQ(office.Count("project_phase"), 0);

        // The scripted failure was used up, so the same fetch now places North under Roof.
        ASSERT_TRUE(Fetch(enProjects));
        if (IsAustralian()) {
            EXPECT_EQ(office.Linked("Project", north).Text("ParentProjectID"), "Roof");
            EXPECT_EQ(office.Count("Project"), 2);
        } else {
            EXPECT_EQ(office.Linked("project_phase", north).Text("phase_name"), "North");
            EXPECT_EQ(office.Count("Project"), 1);
        }
    }
}

TEST_F(Jobs, GoInAustraliaUnderAProjectThatTheHostMadeOrFailWhenItHasNoOlderKey) {
    Play("AU");
    struct Case {
        const char* name;
        Value olderKey;
    };
    // In Australia a phase refers to its parent through ProjectID. With "R-1" the new job becomes
    // a phase of the project; with null there is nothing to store as the reference, so the job
    // must be refused.
    for (const Case& each : {Case{"with an older key", "R-1"}, Case{"without one", kNull}}) {
        SCOPED_TRACE(each.name);
        office.db.Execute(Sql{"DELETE FROM Project"});
        desktop.ClearHistory();
        const HostRow project = office.AddProject(client, "Roof", {{"ProjectID", each.olderKey}});
        ASSERT_TRUE(Send(enProjects));
        // The parent's full name is read back from QuickBooks by its link, because the send
        // decides what the job is called.
        const std::string north =
            AddJob(company.Find("Customer", office.LinkOf(project)).Text("FullName").c_str(), "North");

        // Taken for a project of its own, it would stay one for good.
        const bool placed = Fetch(enProjects);
        if (each.olderKey.IsNull()) {
            EXPECT_THAT(Boxes(), Contains("Do you want to continue transfering rest of the records?"));
            EXPECT_THAT(Boxes(), Contains(HasSubstr("could not be imported.")));
            EXPECT_EQ(office.Count("Project"), 1);
        } else {
            EXPECT_TRUE(placed);
            EXPECT_THAT(Boxes(), IsEmpty());
            const Recordset phase = office.Linked("Project", north);
            // Phases share the Project table here, so this column and the parent key are what tell
            // a phase from a project.
            EXPECT_TRUE(phase["ProjectIsPhase"].IsSet());
            EXPECT_EQ(phase["ParentProjectID"], "R-1");
        }
        // The next case uses the names Roof and North again and needs them free.
        company.Remove(north);
        company.Remove(office.LinkOf(project));
    }
}

TEST_F(Jobs, WaitInAustraliaForAParentThatTheirFetchCouldNotImport) {
    Play("AU");
    const std::string roof = AddJob("Acme", "Roof");
    const std::string north = AddJob("Acme:Roof", "North");
    // These are functions so that each failure is set up just before the fetch it is meant for,
    // after the tables are cleared and the ID is passed.
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"query refused", [&] { company.On("CustomerQueryRq").Nth(3).Answer(3175); }},  // after North's and its name's
        {"row not written", [&] { database.FailNext("INSERT INTO Project"); }},
    };
    for (const auto& [name, fail] : failures) {
        SCOPED_TRACE(name);
        office.db.Execute(Sql{"DELETE FROM Project"});
        desktop.ClearHistory();
        // Only North is asked for, so the fetch has to import Roof on its own, and that is the
        // step that fails. Neither of the two may be stored then.
        bridge.SetPassedID(north);
        fail();

        // Written without its parent, it would be a project of its own for good.
        Fetch(enProjects);
        EXPECT_THAT(Boxes(), Contains(HasSubstr("The parent job \"Acme:Roof\" could not be imported.")));
        EXPECT_EQ(office.Count("Project"), 0);

        // The following fetch covers all the jobs and has no failure ahead of it, so both rows
        // appear with North pointing at Roof's key.
        bridge.SetPassedID("");
        ASSERT_TRUE(Fetch(enProjects));
        EXPECT_EQ(office.Linked("Project", north).Text("ParentProjectID"),
                  office.Linked("Project", roof).Text("ProjectID"));
        EXPECT_EQ(office.Count("Project"), 2);
    }
}

}  // namespace
}  // namespace plqb
