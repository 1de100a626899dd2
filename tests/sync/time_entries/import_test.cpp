/*
 * Checks how a fetch turns QuickBooks time entries into host rows. The tests put entries into
 * company with AddEntry, run Fetch, and find the imported row again by the entry's ID, which is
 * its link. Table and Stored hide that the SDK way fills time_expense while the qbXML way fills
 * TimeEntry, so one test body serves both. The last test leaves the bridge aside and calls the
 * duration parser directly.
 */
#include "sync/time_entries/fixture.h"
#include "sync/time_entries/reading.h"

namespace plqb {
namespace {

class TimeImport : public TimeOnBothWays {
protected:
    // The changes go in as a second step over a complete entry, so a test can replace a default
    // reference. The default of 8 hours 30 minutes is read back as 8.5 hours.
    std::string AddEntry(const sandbox::RecordFields& changes = {}) {
        const std::string id = IdOf(company.Add("TimeTracking", {{"TxnDate", "2013-02-27"},
                                                                 {"EntityRef", employee},
                                                                 {"CustomerRef", IsAustralian() ? job : subJob},
                                                                 {"ItemServiceRef", item},
                                                                 {"Duration", "PT8H30M0S"}}));
        return IdOf(company.Change(id, changes));
    }

    [[nodiscard]] static SqlName Table() { return IsAustralian() ? SqlName("TimeEntry") : SqlName("time_expense"); }

    /// The imported row's column, by its name on the SDK way and on the qbXML way.
    Value Stored(const std::string& link, const char* column, const char* olderColumn) {
        return office.Linked(Table(), link)[IsAustralian() ? olderColumn : column];
    }
};
INSTANTIATE_TEST_SUITE_P(, TimeImport, kBothWays, CountryName);

TEST_P(TimeImport, AddsEachEntryOnce) {
    // Long enough to show that notes are stored whole and not cut at 255 characters.
    const std::string notes(300, 'n');
    const std::string plain = AddEntry({{"IsBillable", true}});
    // Billed but not billable: the charge status must stay unset while the billed mark still
    // appears.
    const std::string billed = AddEntry({{"Notes", notes}, {"IsBillable", false}, {"IsBilled", true}});

    ASSERT_TRUE(Fetch(enTimeEntries));
    EXPECT_EQ(Stored(plain, "hours", "TEHours"), Value(8.5));
    EXPECT_EQ(Stored(plain, "slip_date", "TEDate"), Value(DateTime(2013, 2, 27)));
    EXPECT_EQ(Stored(plain, "user_id", "EmployeeID").Text(), IsAustralian() ? "MO" : user.key);
    EXPECT_EQ(Stored(plain, "phase_id", "ProjectID").Text(), IsAustralian() ? "ROOF" : phase.key);
    EXPECT_EQ(Stored(plain, "job_code_id", "ActivityID").Text(), IsAustralian() ? "DRAFT" : projectCode.key);
    EXPECT_EQ(Stored(plain, "description", "TEDescription").Text(), "Drafting");
    EXPECT_TRUE(Stored(plain, "charge_status_id", "TEBill").IsSet());
    EXPECT_FALSE(Stored(billed, "charge_status_id", "TEBill").IsSet());
    EXPECT_EQ(Stored(billed, "notes", "TEMemo").Text(), notes);
    EXPECT_EQ(Stored(billed, "completion_image", "TEBillStatus").Text(),
              IsAustralian() ? "B" : "../PL_Images/slip_billed.png");

    // With both entries linked, neither a second fetch nor a send may add a row on either side.
    const auto rows = simulation.RowCounts();
    ASSERT_TRUE(Fetch(enTimeEntries));
    ASSERT_TRUE(Send(enTimeEntries));
    EXPECT_EQ(simulation.RowCounts(), rows);
    EXPECT_EQ(company.Count("TimeTracking"), 2U);
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_P(TimeImport, BillsThePersonsRateAndWithoutOneThatOfTheWork) {
    const struct {
        Value own, ofWork;
        Currency rate;
    } cases[] = {{75, 90, 75}, {1, 90, 90}, {0, kNull, 0}, {kNull, 0, 1}};
    for (const auto& [own, ofWork, rate] : cases) {
        // Both sets of tables get the rates, so the same case holds whichever set the current way
        // reads.
        office.db.Execute(Sql{"UPDATE user_hr SET bill_rate = ?", own});
        office.db.Execute(Sql{"UPDATE Employee SET EmpBillRate = ?", own});
        office.db.Execute(Sql{"UPDATE pref_job_codes SET bill_rate = ?", ofWork});
        office.db.Execute(Sql{"UPDATE Activity SET AC_BillRate = ?", ofWork});
        const std::string entry = AddEntry();

        ASSERT_TRUE(Fetch(enTimeEntries));
        EXPECT_EQ(Stored(entry, "bill_rate", "TEBillRate").Money(), rate);
        if (!IsAustralian()) {
            // For the first case this is 75 * 8.5 = 637.50.
            EXPECT_EQ(office.Linked(Table(), entry)["total"].Money(), rate * 8.5);
        }
    }
}

TEST_P(TimeImport, QuietlyPassesOverWhatTheHostCannotBook) {
    // Three entries, and in each a different reference has no linked host row: the person, the
    // job, the item.
    AddEntry({{"EntityRef", IdOf(company.Add("Employee", {{"Name", "Stranger"}}))}});
    AddEntry({{"CustomerRef", IdOf(company.Add("Customer", {{"Name", "Wall"}, {"ParentRef", "Acme"}}))}});
    AddEntry({{"ItemServiceRef", AddItem("Survey")}});

    EXPECT_TRUE(Fetch(enTimeEntries));
    EXPECT_EQ(office.Count(Table()), 0);
    EXPECT_THAT(Boxes(), IsEmpty());
    if (!IsAustralian()) {
        EXPECT_THAT(Log(), HasSubstr("the activity code Survey does not exist in"));
    }
}

TEST_P(TimeImport, BringsAFailedEntryWithTheNextFetch) {
    AddEntry();
    AddEntry();
    // Makes the lookup of an already imported entry fail for one of the two, so the other still
    // comes in.
    database.FailNext(IsAustralian() ? "FROM TimeEntry WHERE QBLinkID" : "FROM time_expense WHERE QBLinkID");

    EXPECT_TRUE(Fetch(enTimeEntries));
    EXPECT_EQ(office.Count(Table()), 1);
    EXPECT_THAT(Boxes(), SizeIs(IsAustralian() ? 3 : 2));
    // This text fits both ways, since the sub-job's full name, Acme:Roof:Design, begins with the
    // job's.
    EXPECT_THAT(Log(), HasSubstr(". Customer = Acme:Roof"));

    EXPECT_TRUE(Fetch(enTimeEntries));
    EXPECT_EQ(office.Count(Table()), 2);
}

TEST_F(Time, ForABareCustomerGetsItsProjectPhaseJobCodeAndMemberOnce) {
    // Links the other project's job code to the same item under another name. If the fetch took a
    // code by its link alone, the slips would show this name instead of Drafting.
    office.Change(projectCode, {{"QBLinkID", item}, {"job_code_name", "Another project's"}});
    for (int i = 0; i < 2; ++i) {
        company.Add("TimeTracking",
                    {{"TxnDate", kNow}, {"EntityRef", employee}, {"CustomerRef", customer}, {"ItemServiceRef", item}});
    }

    ASSERT_TRUE(Fetch(enTimeEntries));
    Recordset slips = office.db.Open(Sql{"SELECT * FROM time_expense"});
    ASSERT_EQ(slips.RecordCount(), 2);
    for (const Recordset& slip : slips) {
        EXPECT_EQ(slip.Text("clc_display_phasename"), "Legacy");
        EXPECT_EQ(slip.Text("clc_slip_code"), "Drafting");
        EXPECT_EQ(slip.Text("clc_display_user_name"), "Maya Ortiz");
    }
    // The fixture's own code and one made for the new project; the second entry reuses what the
    // first one created.
    EXPECT_EQ(office.Count("project_job_code"), 2);
    EXPECT_EQ(office.Count("project_phase_job_code"), 1);
    EXPECT_EQ(office.db.Open(Sql{"SELECT * FROM project_member WHERE user_id = ?", user.key}).RecordCount(), 1);
}

TEST(Duration, IsReadInEveryValidFormAndRefusedInAnyOther) {
    // Minutes are the unit of the result, so 8 hours 30 minutes make 8 * 60 + 30 = 510. Seconds
    // are dropped and a leading minus is ignored.
    const std::pair<const char*, int> valid[] = {{"PT8H30M", 510}, {"PT8H30M0S", 510},   {"PT8H", 480},
                                                 {"PT45M", 45},    {"PT2H0M50.5S", 120}, {"-PT1H", 60}};
    for (const auto& [text, minutes] : valid) EXPECT_EQ(time_entries::ParseQBDuration(text).count(), minutes) << text;
    // Refused are a missing PT, no part at all, a unit without digits, minutes before hours,
    // digits without a unit, and a number too large to hold.
    for (const char* text : {"8:30", "PT", "PTH", "PT30M8H", "PT8", "PT99999999999999999999H"}) {
        EXPECT_THROW(time_entries::ParseQBDuration(text), Error) << text;
    }
}

}  // namespace
}  // namespace plqb
