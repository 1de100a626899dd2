#include <fmt/core.h>

#include "services/state.h"
#include "support/bridge_test.h"
#include "support/raised.h"

namespace plqb {
namespace {

constexpr std::string_view kLastSend = "QBSEND__Clients_LastSendAt";

class Driver : public BridgeTest {
protected:
    Driver() { Play("US"); }
};

TEST_F(Driver, DatesOnlyARunThatLeftNothingOut) {
    const HostRow acme = office.AddClient("Acme");
    office.AddClient("Birch");

    bridge.SetPassedID(acme.key);
    EXPECT_TRUE(Send(enClients));
    EXPECT_THAT(TextsOf(company.All("Customer"), "Name"), ElementsAre("Acme"));

    bridge.SetUsePreferencesKX(true);
    // With either option on, the send succeeds and yet leaves the date empty. Each is set back to
    // "False", so that the next pass tests its own option alone and the send after the loop runs
    // with neither.
    for (const char* option : {"QBSEND__Clients_ChkSkip", "QBSEND__Clients_OptFilter3b"}) {
        office.SetSetting(option, "True");
        EXPECT_TRUE(Send(enClients));
        EXPECT_EQ(office.Setting(kLastSend), "") << option;
        office.SetSetting(option, "False");
    }

    EXPECT_TRUE(Send(enClients)) << "beside saved filters, PassedID does not narrow the clients";
    EXPECT_EQ(office.Setting(kLastSend), "3/4/2013 2:30:00 PM");
    EXPECT_TRUE(Send(enInvoices));
    EXPECT_EQ(office.Setting("QBSEND__Invoices_LastSendAt"), "") << "but it does narrow the invoices";

    // A send whose write to the settings table fails is itself reported as failed.
    database.FailNext("UPDATE PLSTable");
    EXPECT_FALSE(Send(enClients));
}

// The first fetch finds an empty company: it succeeds, but leaves no date. One customer is enough
// for the second to be dated.
TEST_F(Driver, DatesAFetchOnlyWhenThereWasSomethingToImport) {
    EXPECT_TRUE(Fetch(enClients));
    EXPECT_EQ(office.Setting("QBGET__Customers_LastSendAt"), "");
    company.Add("Customer", {{"Name", "Acme"}});
    EXPECT_TRUE(Fetch(enClients));
    EXPECT_NE(office.Setting("QBGET__Customers_LastSendAt"), "");
}

TEST_F(Driver, RunsAllTablesInOneWindowAndEndsAtTheFirstFailure) {
    office.AddEmployee("Ann", "Lee");
    office.AddProject(office.AddClient("Acme"), "Roof");

    // Employees go before clients, so one employee has arrived when the client fails. The single
    // box shows that the run stopped there and never tried the project.
    company.On("CustomerAddRq").Raise(errors::kUnspecified);
    EXPECT_FALSE(Send(enAll));
    EXPECT_EQ(company.Count("Employee"), 1U);
    EXPECT_THAT(Boxes(), SizeIs(1)) << "the projects would have complained of their client";

    desktop.ClearHistory();
    EXPECT_TRUE(Send(enAll));
    // The client and its project both count, as QuickBooks keeps a job as a customer record.
    EXPECT_EQ(company.Count("Customer"), 2U);
    EXPECT_EQ(desktop.Progress().created, 1);
    EXPECT_NE(office.Setting("QBSEND__Estimates_LastSendAt"), "");
    EXPECT_EQ(office.Setting("QBSEND__Expense Log_LastSendAt"), "");
}

TEST_F(Driver, PutsEverythingRightWhenAnErrorReachesTheHost) {
    office.AddEmployee("Ann", "Lee");
    // The text is no date, and the error it causes leaves `Send` instead of ending as a false
    // result. The all-tables flag must be down again by then, or it would still stand for the
    // host's next call.
    office.SetSetting(kLastSend, "yesterday");

    EXPECT_THROW(Send(enAll), Error);
    EXPECT_FALSE(g_blnAllTables);

    database.RefuseConnections();
    EXPECT_THROW(Fetch(enAll), Error);
    // Neither the log nor the last box may show the connection string when the connection is
    // refused.
    EXPECT_THAT(Log() + Boxes().back(), Not(HasSubstr(bridge.ConnectString())));
}

TEST_F(Driver, FailsWithoutItsDatabaseByWhereTheSettingsAreAndWhetherASessionIsOpen) {
    const auto shownBy = [](const std::string& procedure) {
        return AllOf(HasSubstr("Error #: 3704"), HasSubstr("procedure: " + procedure + "."));
    };
    // Each path names the procedure whose box reports the closed connection, once for a send and
    // once for a delete. In the third, the session is open and no filters are read, so nothing on
    // the send's way shows a box of its own and the error is raised; the delete still reports it.
    const struct {
        const char* path;
        bool sessionOpen, settingsInTable, savedFilters;
        const char* sendBox;  ///< null: the send raises
        const char* deleteBox;
    } cases[] = {
        {"no session, settings in the table", false, true, true, "StartQBSession", "StartQBSession"},
        {"a session, saved filters from the table", true, true, true, "GetSavedFilters", "DeleteKXRecord"},
        {"a session, no saved filters", true, true, false, nullptr, "DeleteKXRecord"},
        {"no session, settings in the file", false, false, true, nullptr, "DeleteKXRecord"},
    };
    for (const auto& [path, sessionOpen, settingsInTable, savedFilters, sendBox, deleteBox] : cases) {
        bridge.SetUseKXSTable(settingsInTable);
        bridge.SetUsePreferencesKX(savedFilters);
        // The session has to be opened while the database still answers: with the settings in the
        // table, starting one fails without it, as the first path shows.
        if (sessionOpen) {
            ASSERT_TRUE(bridge.ConnectToQB(true)) << path;
        }
        database.RefuseConnections();
        desktop.ClearHistory();
        if (sendBox) {
            EXPECT_FALSE(Send(enClients)) << path;
            EXPECT_THAT(Boxes().back(), shownBy(sendBox)) << path;
        } else {
            EXPECT_EQ(NumberRaisedBy([&] { Send(enClients); }), errors::kObjectClosed) << path;
        }
        // The refused connection is reported first, by its own procedure; the box of the step that
        // needed it comes last.
        EXPECT_THAT(Boxes().front(), HasSubstr("procedure: gp_cnGlobal80.")) << path;
        // Closes a session that the send may have opened, so that the delete too starts without
        // one.
        if (!sessionOpen) bridge.ConnectToQB(false);

        EXPECT_FALSE(bridge.DeleteKXRecord(enClients, "80000001-1")) << path;
        EXPECT_THAT(Boxes().back(), shownBy(deleteBox)) << path;
        bridge.ConnectToQB(false);
        database.RefuseConnections(false);
    }
}

/// The imports stamp the host's sync user on the rows they make; a fetch that cannot read it fails as an import does.
TEST_F(Driver, FailsAFetchWhoseSyncUserCannotBeRead) {
    company.Add("Customer", {{"Name", "Acme"}});
    // `logged` is the table that the log names. For a fetch of all tables it is "Employees", the
    // one at which the run stops.
    const struct {
        enTables table;
        const char* logged;
    } fetches[] = {{enVendorBill, "Vendor Bill"}, {enClients, "Clients"}, {enAll, "Employees"}};
    for (const auto& [table, logged] : fetches) {
        SCOPED_TRACE(logged);
        desktop.ClearHistory();
        // Fails only the statement that reads this one setting, so the run gets as far as asking
        // for the sync user.
        database.SetHook([](const sandbox::Statement& statement) {
            if (statement.Contains("FROM PLSTable") && std::ranges::count(statement.values, Value("PLQB_SYNC_USER_ID")))
                throw Error(errors::kUnspecified, "Unreadable");
        });

        EXPECT_FALSE(Fetch(table));
        database.SetHook({});
        EXPECT_THAT(Boxes(), ElementsAre(AllOf(HasSubstr("Unreadable"), HasSubstr("procedure: GetTableFromQB."))));
        EXPECT_THAT(Log(), HasSubstr(fmt::format("Error transfering {} to  {}. Setting = PLQB_SYNC_USER_ID\r\n", logged,
                                                 g_varProductName)));
        // The customer is waiting in the company, yet no contact was made of it before the
        // failure.
        EXPECT_EQ(office.Count("contact"), 0);
    }
}

TEST_F(Driver, RefusesSavedFiltersThatItCannotRead) {
    office.AddClient("Acme");
    bridge.SetUsePreferencesKX(true);
    // This saved option alone makes the filters unreadable. The send must then stop with nothing
    // sent, not go on as if no filter were set.
    office.SetSetting("QBSEND__Clients_OptDate1b", "True");

    EXPECT_FALSE(Send(enClients));
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("procedure: GetSavedFilters.")));
    EXPECT_EQ(company.Count("Customer"), 0U);
}

TEST_F(Driver, ShowsAndLeavesTheWindowAsTheHostAsks) {
    office.AddClient("Acme");
    bridge.SetNoProgressBar(true);
    EXPECT_TRUE(Send(enClients) && Fetch(enClients));
    EXPECT_EQ(desktop.Progress().created, 0);

    bridge.SetNoProgressBar(false);
    // Holds for a send, whose window stays until the host closes it. The fetch below closes its
    // own although the setting is still on.
    bridge.SetLeaveMsgBoxOpen(true);
    EXPECT_TRUE(Send(enClients));
    EXPECT_EQ(desktop.Progress().alive, 1);
    bridge.CloseProgressScreen();
    EXPECT_EQ(desktop.Progress().alive, 0);

    EXPECT_TRUE(Fetch(enClients));
    EXPECT_EQ(desktop.Progress().alive, 0) << "a fetch always closes it";
    // The first send and fetch ran without a window and add nothing here, so the two messages are
    // those of the later pair.
    EXPECT_THAT(desktop.Progress().messages,
                ElementsAre("Sending Clients to QuickBooks...", "Reading ...Customers(may take some time)"));
}

}  // namespace
}  // namespace plqb
