/*
 * Checks how host slips become QuickBooks time entries, and how the bridge reports those that do
 * not. The tests add rows to time_expense on both ways, run Send, and then look at the requests,
 * the links written back, the message boxes and the log. A slip's link is what keeps it from going
 * twice, so several tests clear, forge or fail it. Refusals are staged through company and failed
 * statements through database. The last test calls the choice of the wage item directly, without a
 * send.
 */
#include "services/settings.h"
#include "sync/time_entries/fixture.h"
#include "sync/time_entries/wage_items.h"

namespace plqb {
namespace {

using TimeSend = TimeOnBothWays;
// The alias lends the suite its name; the fixture class is used as it is.
INSTANTIATE_TEST_SUITE_P(, TimeSend, kBothWays, CountryName);

TEST_P(TimeSend, AddsASlipOnce) {
    // 1.2 hours are 72 minutes, hence 1 hour 12 minutes below. The vertical tab has to arrive as a
    // space, and the empty modify_date lets the stamp of the send show.
    const HostRow slip =
        AddSlip({{"hours", 1.2}, {"description", "Plan\vSection"}, {"charge_status_id", 0}, {"modify_date", kNull}});
    // The same slip in the older table, joined by its key. The qbXML way writes link and stamp
    // here too, while the SDK way leaves this row alone.
    const HostRow older = office.Add("TimeEntry", "TEID", {{"TEID", slip.key}});

    ASSERT_TRUE(Send(enTimeEntries));
    const Element add = company.Sent("TimeTrackingAddRq").at(0)["TimeTrackingAdd"];
    EXPECT_EQ(add.Text("TxnDate"), "2013-03-01");
    EXPECT_EQ(add.Text("EntityRef/ListID"), employee);
    EXPECT_EQ(add.Text("CustomerRef/ListID"), IsAustralian() ? job : subJob);
    EXPECT_EQ(add.Text("ItemServiceRef/ListID"), item);
    EXPECT_EQ(add.Text("Duration"), IsAustralian() ? "PT1H12M" : "PT1H12M0S");
    EXPECT_EQ(add.Text("PayrollItemWageRef/FullName"), "Regular Pay");
    EXPECT_EQ(add.Text("Notes"), "Plan Section");
    EXPECT_FALSE(add.Get("IsBillable").Bool());

    const std::string link = IdOf(company.All("TimeTracking").at(0));
    EXPECT_EQ(office.LinkOf(slip), link);
    EXPECT_EQ(office.LinkOf(older), IsAustralian() ? link : "");
    EXPECT_EQ(IsAustralian() ? office.Read(older)["LastUpdated"] : office.Read(slip)["modify_date"],
              Value(kNow.Date()));

    // The slip is named by its link here, not by its key. Neither this narrowed send nor the full
    // one after it may add the entry again.
    bridge.SetPassedID(link);
    ASSERT_TRUE(Send(enTimeEntries));
    bridge.SetPassedID("");
    ASSERT_TRUE(Send(enTimeEntries));
    EXPECT_EQ(company.Count("TimeTracking"), 1U);
    // The wage items are made once, not again by the later sends.
    EXPECT_EQ(company.Count("PayrollItemWage"), 4U);
    EXPECT_THAT(Boxes(), IsEmpty());
}

// A slip without a date of its own goes on the local day of the host's stamp of its creation, which is in UTC; its own
// date, and a date alone, go as they are.
TEST_P(TimeSend, DatesASlipWithoutADateByTheLocalDayOnWhichTheHostMadeIt) {
    using namespace std::chrono_literals;
    // Sydney in summer, in the morning, when in UTC it is still the day before.
    system.SetTimeZone({.bias = -10h, .daylightBias = -1h, .isDaylightTime = true});
    // Half an hour after the slips were made: with 11 hours of offset, 19:00 UTC on the 4th is
    // 06:00 on the 5th in local time.
    system.SetNow({2013, 3, 5, 6, 30});
    constexpr DateTime kMadeInUTC{2013, 3, 4, 19, 0};
    struct Case {
        Value slipDate, created;
        const char* sent;
    };
    // The second case lands at 23:59 local time, still on the 4th. In the last one a shift by 11
    // hours would wrongly give 2 March, so a slip's own date must not be converted, even with a
    // time of day.
    const Case cases[] = {
        {kNull, kMadeInUTC, "2013-03-05"},
        {kNull, DateTime(2013, 3, 4, 12, 59), "2013-03-04"},
        {kNull, DateTime(2013, 2, 27), "2013-02-27"},
        {DateTime(2013, 3, 1), kMadeInUTC, "2013-03-01"},
        {DateTime(2013, 3, 1, 20, 0), kMadeInUTC, "2013-03-01"},
    };
    for (const Case& each : cases) AddSlip({{"slip_date", each.slipDate}, {"create_date", each.created}});

    ASSERT_TRUE(Send(enTimeEntries));
    std::vector<std::string> sent;
    for (const Case& each : cases) sent.emplace_back(each.sent);
    // Compares the order as well, so each date is checked against its own slip.
    EXPECT_EQ(TextsOf(company.Sent("TimeTrackingAddRq"), "TimeTrackingAdd/TxnDate"), sent);
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_P(TimeSend, CapsADayAndOnlyLogsHoursThatQuickBooksDoesNotTake) {
    // Of these four slips two reach QuickBooks: the 30 hours cut to 24, and one with zero hours.
    // The negative one is left to the log, and the run still succeeds.
    for (const Value& hours : {Value(-1), Value(), Value(30), Value(0)}) AddSlip({{"hours", hours}});

    EXPECT_TRUE(Send(enTimeEntries));
    // The prefix fits both spellings, as the SDK way adds 0S at the end.
    EXPECT_THAT(TextsOf(company.All("TimeTracking"), "Duration"),
                UnorderedElementsAre(StartsWith("PT24H0M"), StartsWith("PT0H0M")));
    EXPECT_THAT(Log(), HasSubstr("QuickBooks does not support negative time entry. Data = " + phase.key + "," +
                                 projectCode.key + "," + user.key));
}

TEST_P(TimeSend, PassesOverASlipOfSomeoneWhoWasNeverSent) {
    // This employee has no QBLinkID, so the slip has nobody to be booked to in QuickBooks. It must
    // not hold up the next slip, yet the run as a whole reports failure.
    const HostRow waiting = AddSlip({{"user_id", office.AddEmployee("Tom", "Reed").key}});
    AddSlip();

    EXPECT_FALSE(Send(enTimeEntries));
    EXPECT_EQ(company.Count("TimeTracking"), 1U);
    EXPECT_EQ(office.LinkOf(waiting), "");
    EXPECT_THAT(Boxes(), ElementsAre(StartsWith("There was a problem in transfering some of the time records.")));
}

TEST_P(TimeSend, GoesOnAfterARefusalOnlyWhenItIsAboutTheSlip) {
    // Going on and succeeding are separate results: after 3120 the next slip is sent but the run
    // fails, while after 3240 and 3000 it is sent and the run succeeds. The other codes stop the
    // run at the first slip.
    const struct {
        int status;
        const char* box;
        bool goesOn, succeeds;
    } cases[] = {
        {3120, "There was a problem in transfering", true, false},
        {3140, "Please add the four items", false, false},
        {3180, "Please transfer the employees again", false, false},
        {3240, "An employee or Job has not been transferred", true, true},
        {3250, "You have not Enabled the Time Tracking Feature", false, false},
        {3310, "Error: 3310", false, false},
        {3000, "QuickBooks has reported the following error:", true, true},
    };
    AddSlip();
    AddSlip();
    for (const auto& [status, box, goesOn, succeeds] : cases) {
        SCOPED_TRACE(status);
        // Clearing the links puts both slips up for sending again in each round.
        office.db.Execute(Sql{"UPDATE time_expense SET QBLinkID = NULL"});
        // Entries of earlier rounds stay in the company, so the check works on the difference.
        const std::size_t before = company.Count("TimeTracking");
        company.On("TimeTrackingAddRq").Answer(status);

        EXPECT_EQ(Send(enTimeEntries), succeeds);
        // One of the two slips takes the refusal; the other is added if the run goes on, which
        // makes the difference 1, and otherwise 0.
        EXPECT_EQ(company.Count("TimeTracking") - before, goesOn ? 1U : 0U);
        EXPECT_THAT(Boxes().back(), StartsWith(box));
    }
}

/// A reference that QuickBooks cannot follow, by what its user did. Only a wage item that it lacks is the payroll
/// items' box; a record of the slip's own that was deleted there is told in QuickBooks' words, and the next slip goes.
enum class LostReference { WageItemOfTheSettings, EmployeeDeleted, JobDeleted, ItemDeleted };

// The names below are picked by the enum's number, so a new value must take the same place in the
// enum and in kLostReferenceNames.
constexpr LostReference kLostReferences[] = {LostReference::WageItemOfTheSettings, LostReference::EmployeeDeleted,
                                             LostReference::JobDeleted, LostReference::ItemDeleted};
constexpr const char* kLostReferenceNames[] = {"WageItemOfTheSettings", "EmployeeDeleted", "JobDeleted", "ItemDeleted"};

class TimeRefusedReference : public Time, public testing::WithParamInterface<std::tuple<const char*, LostReference>> {
protected:
    TimeRefusedReference() : Time(std::get<0>(GetParam())) {}
};

INSTANTIATE_TEST_SUITE_P(, TimeRefusedReference, testing::Combine(kBothWays, testing::ValuesIn(kLostReferences)),
                         [](const testing::TestParamInfo<std::tuple<const char*, LostReference>>& each) {
                             // Gives names such as AU_JobDeleted, built from characters that
                             // GoogleTest accepts in a test name.
                             return std::string(std::get<0>(each.param)) + "_" +
                                    kLostReferenceNames[static_cast<int>(std::get<1>(each.param))];
                         });

TEST_P(TimeRefusedReference, IsToldAsWhatQuickBooksLacks) {
    const bool isAustralian = std::get<0>(GetParam()) == std::string_view("AU");
    AddSlip();
    AddSlip();
    // What the box names; nothing for the payroll items' box. The SDK way books time to the phase, the qbXML way to
    // the project.
    std::string lost;
    switch (std::get<1>(GetParam())) {
        case LostReference::WageItemOfTheSettings:
            // A wage item that the company does not have, while the slip's own references stay
            // intact.
            office.SetSetting("GENERAL_DefaultPayrollItem", "Holiday Pay");
            break;
        case LostReference::EmployeeDeleted: lost = employee; break;
        case LostReference::JobDeleted: lost = isAustralian ? job : subJob; break;
        case LostReference::ItemDeleted: lost = item; break;
    }
    // The record goes after the fixture has linked it, so the host still holds an ID that
    // QuickBooks no longer knows.
    if (!lost.empty()) company.Remove(lost);

    // A refusal that asks whether to go on leaves the run done, as after any refusal of one slip.
    const bool passesOver = !isAustralian && lost == item;
    // The run succeeds exactly in the cases that ask. A missing wage item fails it at once, and
    // passed-over slips fail it at the end.
    const bool asks = !lost.empty() && !passesOver;
    EXPECT_EQ(Send(enTimeEntries), asks);
    EXPECT_EQ(company.Count("TimeTracking"), 0U);
    if (lost.empty()) {
        EXPECT_THAT(Boxes(), ElementsAre(StartsWith("Please add the four items")));
    } else if (passesOver) {
        // The SDK way asks QuickBooks for the item first, and passes the slips over.
        EXPECT_THAT(Boxes(), ElementsAre(StartsWith("There was a problem in transfering")));
    } else {
        const auto quoted = AllOf(StartsWith("QuickBooks has reported the following error:"), HasSubstr(lost),
                                  EndsWith("Do you want to continue?"));
        // One box for each slip: the first refusal does not keep the second from being tried. The
        // text quotes the ID of the deleted record.
        EXPECT_THAT(Boxes(), ElementsAre(quoted, quoted));
    }
}

TEST_P(TimeSend, FailsAndLogsBothIdsWhenTheLinkCannotBeWritten) {
    const HostRow slip = AddSlip();
    // The entry is already in QuickBooks when this statement fails, so the two IDs in the log are
    // the remaining trace of which slip belongs to which entry.
    database.FailNext("UPDATE time_expense");

    EXPECT_FALSE(Send(enTimeEntries));
    EXPECT_THAT(Log(), AllOf(HasSubstr(slip.key), HasSubstr(IdOf(company.All("TimeTracking").at(0))),
                             HasSubstr("Error transfering time entry. Data = " + phase.key)));
}

TEST_P(TimeSend, TakesTheWageItemsAccountFromTheSettingsWhenTheUsualOneIsMissing) {
    // The wage items need an expense account; without this one and without a setting they cannot
    // be created, and the slip cannot go.
    company.Remove(IdOf(company.Find("Account", "Payroll Expenses")));
    AddSlip();
    EXPECT_FALSE(Send(enTimeEntries));
    EXPECT_THAT(Boxes(), ElementsAre(StartsWith("Please Select An Account For Payroll Item Wages")));
    EXPECT_THAT(Log(), HasSubstr("Error adding Payroll Item Wage : \r\nError code = 3140"));

    company.Add("Account", {{"Name", "Wages"}, {"AccountType", "Expense"}});
    // The setting names the account, and the next send creates the wage items on it without
    // further help.
    office.SetSetting("GENERAL_AC_EXPENSE_ACCOUNT", "Wages");
    EXPECT_TRUE(Send(enTimeEntries));
    EXPECT_EQ(company.Find("PayrollItemWage", "Sick Hourly").Text("ExpenseAccountRef/FullName"), "Wages");
}

TEST_F(Time, ALinkedSlipIsSentAgainOnlyWhenQuickBooksSaysThatItIsGone) {
    // No entry with this ID exists in the company, so an honest answer to the query is that it is
    // gone.
    const HostRow slip = AddSlip({{"QBLinkID", "1-1"}});
    bridge.SetPassedID("1-1");

    // An error in the query says nothing about the entry. Sending again on it could book the time
    // twice, so the link has to stay.
    company.On("TimeTrackingQueryRq").Answer(3000);
    EXPECT_FALSE(Send(enTimeEntries));
    EXPECT_EQ(office.LinkOf(slip), "1-1");

    // Now the query gets its real answer, and the slip goes out and takes the new link in place of
    // the old one.
    EXPECT_TRUE(Send(enTimeEntries));
    EXPECT_THAT(TextsOf(company.All("TimeTracking"), "TxnID"), ElementsAre(office.LinkOf(slip)));
}

TEST_F(Time, AJobCodeWithoutALinkIsMatchedByItsNameButNeverByAnEmptyOne) {
    const HostRow named = office.AddProjectJobCode(project, office.AddJobCode("Survey"));
    const HostRow nameless = office.AddProjectJobCode(project, office.AddJobCode(""));
    // Leaves Survey as the one item added by this test and its fixture, so an empty name that
    // matched anything would match that.
    company.Remove(item);
    const std::string survey = AddItem("Survey");
    AddSlip({{"job_code_id", named.key}});
    AddSlip({{"job_code_id", nameless.key}});

    EXPECT_FALSE(Send(enTimeEntries));
    EXPECT_THAT(TextsOf(company.All("TimeTracking"), "ItemServiceRef/ListID"), ElementsAre(survey));
    // The match by name is kept as a link on the project's job code.
    EXPECT_EQ(office.LinkOf(named), survey);
    EXPECT_EQ(office.LinkOf(nameless), "");
}

TEST_F(Time, TheWageItemFollowsFlagsThenLeaveThenOvertime) {
    // Adds one payroll rule for an employee or a group: EntryType says for which kind of time,
    // PayrollItem which wage item it gives.
    const auto pay = [&](const char* owner, const char* id, int type, const char* wageItem) {
        office.db.Insert("QBPayroll", {{owner, id}, {"EntryType", type}, {"PayrollItem", wageItem}});
    };
    // MO is in both groups, so the rows below compete: the employee's own row beats a group's, and
    // a named group's beats that of ALL.
    for (const char* group : {"ALL", "Drafters"})
        office.db.Insert("EmployeeGroupDetail", {{"EGID", group}, {"EmployeeID", "MO"}});
    pay("EmployeeID", "MO", 1, "Own");
    pay("EGID", "Drafters", 1, "Not theirs");
    pay("EGID", "ALL", 2, "Not everyone's");
    pay("EGID", "Drafters", 2, "Group's");
    pay("EGID", "ALL", 3, "Everyone's");
    pay("EmployeeID", "MO", 10, "Night");
    // TR has the same two rows as MO and one more of type 9 below; with TEFlag3 set, MO gets
    // Travel and TR the default.
    for (const char* id : {"MO", "TR"}) {
        pay("EmployeeID", id, 81, "Flag3");
        pay("EmployeeID", id, 8, "Travel");
    }
    pay("EmployeeID", "TR", 9, "Weekend");
    // The choice compares the slip's activity with these globals, so they have to be set before
    // the calls.
    g_strActivityVac = "VAC";
    g_strActivitySick = "SICK";
    g_strActivityHol = "HOL";

    const struct {
        Assignments slip;
        const char* wageItem;
    } cases[] = {
        {{}, "Own"},
        {{{"TEBill", 0}}, "Group's"},
        {{{"TEOT", true}}, "Everyone's"},
        {{{"TEOT", true}, {"TEBill", 0}}, "Overtime Pay"},
        {{{"ActivityID", "VAC"}, {"TEOT", true}}, "Vacation Hourly"},
        {{{"ActivityID", "SICK"}}, "Sick Hourly"},
        {{{"ActivityID", "HOL"}}, "Default"},
        {{{"ActivityID", "VAC"}, {"TEFlag2", true}, {"TEFlag3", true}}, "Night"},
        {{{"TEFlag1", true}}, "Own"},
        {{{"TEFlag3", true}}, "Travel"},
        {{{"TEFlag3", true}, {"EmployeeID", "TR"}}, "Default"},
    };
    for (const auto& [columns, wageItem] : cases) {
        const HostRow row = office.Add("TimeEntry", "TEID", {{"EmployeeID", "MO"}, {"TEBill", 1}}, columns);
        EXPECT_EQ(time_entries::ChooseWageItem(office.db, office.Read(row), "Default"), wageItem);
    }
}

}  // namespace
}  // namespace plqb
