/*
 * Calls the bridge's members against a simulated company, host office, database and desktop, all
 * supplied by the fixture. Each test sets up records, answers or failures first, then checks the
 * return value, the rows left behind and the message boxes. Boxes pile up through a test, so later
 * checks often look at the last one or list them in order.
 */
#include "support/bridge_test.h"

namespace plqb {
namespace {

using Members = BridgeTest;
using sandbox::RecordsOf;

TEST_F(Members, SaveTheAccountsInTheTableUpToTheFirstFailure) {
    bridge.SetUseKXSTable(false);
    // Only the second insert fails. The two settings joined give "a", so the first account stays
    // stored while the second is still empty.
    database.FailNth(2, "INSERT INTO PLSTable");
    EXPECT_FALSE(bridge.SaveSettings("a", "b", "c", "d"));
    EXPECT_EQ(office.Setting("GENERAL_AC_INCOME_ACCOUNT") + office.Setting("GENERAL_INVOICE_SERVICE_ACCOUNT"), "a");

    EXPECT_TRUE(bridge.SaveSettings("a", "b", "c", "d"));
    EXPECT_EQ(office.Setting("GENERAL_INVOICE_EXP_ACCOUNT"), "d");

    // The key joins direction and table, as in QBSEND__Clients, so a value stored for sending does
    // not affect getting.
    office.SetSetting("QBSEND__Clients_chkSkiponRealTime", "1");
    EXPECT_TRUE(bridge.SkipOnRealTime("send", "Clients"));
    EXPECT_FALSE(bridge.SkipOnRealTime("get", "Clients"));
}

TEST_F(Members, ReadListsAndTellAnEmptyOneFromAFailure) {
    Play("US");
    company.Add("Customer", {{"Name", "Acme"}});
    company.Add("Customer", {{"Name", "Gone"}, {"IsActive", false}});
    EXPECT_THAT(TextsOf(RecordsOf(bridge.GetCustomers(false)), "Name"), ElementsAre("Acme"));
    EXPECT_THAT(RecordsOf(bridge.GetCustomers(true)), SizeIs(2));

    for (const auto read : {&CPLQBBridge::GetInvoices, &CPLQBBridge::GetPayments, &CPLQBBridge::GetTimeEntries,
                            &CPLQBBridge::GetChecks, &CPLQBBridge::GetBills}) {
        // An empty list gives a null result and sets the flag. A null result alone could also mean
        // a failure, so callers need both.
        EXPECT_TRUE(!(bridge.*read)() && bridge.NoRecsInQBTable());
    }
    for (const auto read : {&CPLQBBridge::GetEmployees, &CPLQBBridge::GetVendors, &CPLQBBridge::GetExpCodes,
                            &CPLQBBridge::GetActivities}) {
        EXPECT_TRUE(!(bridge.*read)(true) && bridge.NoRecsInQBTable());
    }
    // The loop above left the flag set, so these calls must clear it. Here a null list comes with
    // neither the flag nor a box.
    EXPECT_FALSE(bridge.GetPayrollItems() || bridge.GetClassItems() || bridge.NoRecsInQBTable());
    EXPECT_THAT(Boxes(), IsEmpty());

    company.On("AccountQueryRq").Answer(3175);
    EXPECT_FALSE(bridge.GetAccounts() || bridge.NoRecsInQBTable());
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("Error Code: 3175")));
}

TEST_F(Members, FillTheHostsAccountArrayOnlyWhenItFits) {
    const std::string id = IdOf(company.Add("Account", {{"Name", "Fees"}, {"AccountType", "Income"}}));
    CPLQBBridge::AccountRows accounts;
    EXPECT_FALSE(bridge.GetQBAccounts(accounts)) << "it does not connect";

    ASSERT_TRUE(bridge.ConnectToQB(true) && bridge.GetQBAccounts(accounts));
    EXPECT_THAT(accounts, ElementsAre(ElementsAre(id, "Fees", "Fees", "")));
    // The company has one account, so an array of three rows does not fit and is refused without a
    // box.
    accounts.resize(3);
    EXPECT_FALSE(bridge.GetQBAccounts(accounts));
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_F(Members, ReadListsAsTextOnlyInAustralia) {
    EXPECT_EQ(bridge.GetCustomersUsingXML(true), "");
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("procedure: GetCustomers().")));

    // Ends the session opened for the first country, so that the next call connects to the
    // Australian company.
    bridge.ConnectToQB(false);
    Play("AU");
    company.Add("Vendor", {{"Name", "Gone"}, {"IsActive", false}});
    EXPECT_THAT(bridge.GetEmployeesUsingXML(false, true), HasSubstr("<Name>Gone</Name>"));
    EXPECT_THAT(bridge.GetAccountsUsingXML(), HasSubstr("<AccountRet>"));
    // An empty list is not an empty string here: the answer still names its response and carries
    // status 1.
    const std::pair<std::string, const char*> empty[] = {{bridge.GetEmployeesUsingXML(false, false), "EmployeeQueryRs"},
                                                         {bridge.GetExpCodesUsingXML(false), "ItemOtherChargeQueryRs"},
                                                         {bridge.GetActivitiesUsingXML(false), "ItemServiceQueryRs"},
                                                         {bridge.GetCustomersUsingXML(false), "CustomerQueryRs"},
                                                         {bridge.GetClassItemsUsingXML(), "ClassQueryRs"},
                                                         {bridge.GetPayrollItemsUsingXML(), "PayrollItemWageQueryRs"}};
    for (const auto& [answer, name] : empty) EXPECT_THAT(answer, AllOf(HasSubstr(name), HasSubstr("statusCode=\"1\"")));
}

TEST_F(Members, TellAJobFromACustomer) {
    const std::string customer = IdOf(company.Add("Customer", {{"Name", "Acme"}}));
    EXPECT_TRUE(bridge.IsJob(IdOf(company.Add("Customer", {{"Name", "Roof"}, {"ParentRef", "Acme"}}))));
    // A customer without a parent, an unknown id and an empty id all count as no job, and none of
    // them raises a box.
    EXPECT_FALSE(bridge.IsJob(customer) || bridge.IsJob("80000099-1") || bridge.IsJob(""));
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_F(Members, DeleteInTheHostOnlyTheLinkedRowsAndAllOrNoneOfThem) {
    // This client is not linked. Deleting by an empty id would match its empty link, so that call
    // has to be refused.
    office.Add("Client", "ClientID", {{"QBLinkID", ""}});
    office.Add("Payment", "PayID", {{"QBLinkID", "paid"}});
    office.Add("TransactionTable", "TransactionID", {{"QBLinkID", "paid"}});
    const auto before = simulation.RowCounts();

    EXPECT_FALSE(bridge.DeleteKXRecord(enClients, ""));
    // The quotes must stay part of the id. Spliced into the statement, the OR would match every
    // client. As it is, no row matches, which still counts as success.
    EXPECT_TRUE(bridge.DeleteKXRecord(enClients, "x' OR '1'='1"));
    EXPECT_TRUE(bridge.DeleteKXRecord(enInvoices, "paid"));
    desktop.Answer(Button::No);
    EXPECT_FALSE(bridge.DeleteKXRecord(enPayments, "paid"));
    // The payment and its transaction go together: when this delete fails, the row counts show
    // that the transaction row is still there too.
    database.FailNext("DELETE FROM Payment");
    EXPECT_FALSE(bridge.DeleteKXRecord(enPayments, "paid"));
    EXPECT_EQ(simulation.RowCounts(), before);

    EXPECT_TRUE(bridge.DeleteKXRecord(enPayments, "paid"));
    EXPECT_EQ(office.Count("Payment") + office.Count("TransactionTable"), 0);
    EXPECT_EQ(Boxes().back(), "Do you want to delete the corresponding record of  Plandrel?");
}

TEST_F(Members, DeleteInQuickBooksAndForgiveOnlyAMissingInvoice) {
    const std::string vendor = IdOf(company.Add("Vendor", {{"Name", "Acme"}}));
    desktop.Answer(Button::No);
    EXPECT_FALSE(bridge.DeleteQBRecord(enVendors, vendor));
    EXPECT_FALSE(bridge.DeleteQBRecord(enAccounts, vendor));
    EXPECT_EQ(company.Count("Vendor"), 1U);

    EXPECT_TRUE(bridge.DeleteQBRecord(enVendors, vendor));
    EXPECT_EQ(company.Count("Vendor"), 0U);
    // An invoice that is already gone counts as deleted, while a missing time entry is reported
    // with code 3120.
    EXPECT_TRUE(bridge.DeleteQBRecord(enInvoices, "99-1"));
    EXPECT_FALSE(bridge.DeleteQBRecord(enTimeEntries, "99-1"));
    EXPECT_THAT(Boxes().back(), HasSubstr("Error Code: 3120"));
}

class Subscriptions : public BothWaysTest {};
INSTANTIATE_TEST_SUITE_P(, Subscriptions, testing::Values("US", "CA", "UK", "AU"), CountryName);

TEST_P(Subscriptions, ComeAndGoHoweverOftenTheyAreAskedFor) {
    // Each state is asked for twice. The repeat must succeed and leave three subscriptions or
    // none, not six or an error.
    for (const bool subscribe : {true, true, false, false}) {
        EXPECT_TRUE(bridge.SubscribeToQBEvents(subscribe));
        EXPECT_THAT(company.Subscriptions(), SizeIs(subscribe ? 3 : 0));
        EXPECT_EQ(bridge.IsSubscribedToQBEvents(), subscribe);
    }
    EXPECT_THAT(Boxes(), testing::Each(StartsWith("Done! Please restart  Plandrel and QuickBooks")));
    EXPECT_THAT(company.Sent("UIExtensionSubscriptionAddRq")
                    .at(0)["UIExtensionSubscriptionAdd/MenuExtensionSubscription/Submenu"]
                    .Children(),
                SizeIs(13));
}

TEST_F(Members, ExplainWhySubscribingFailed) {
    // The refused request is the second of its batch, which is the number the box gives. The
    // session is closed even so.
    company.On("UIEventSubscriptionAddRq").Answer(3260, "No rights");
    EXPECT_FALSE(bridge.SubscribeToQBEvents(true));
    EXPECT_EQ(company.OpenSessions(), 0);

    company.SetEdition({.hostVersion = 12});
    EXPECT_FALSE(bridge.SubscribeToQBEvents(true) || bridge.IsSubscribedToQBEvents());
    EXPECT_THAT(Boxes(), ElementsAre("Request Number 2 :-\r\nStatus Code = 3260\r\nStatus Message = No rights\r\n"
                                     "Status Severity = Error\r\n\r\n",
                                     StartsWith("Only one-way automatic sync is available.")));
}

}  // namespace
}  // namespace plqb
