/*
 * Runs the send of clients from the host's office to a simulated QuickBooks company and checks
 * what ends up on either side. A test seeds office or company, may script the company's answers
 * with On, calls Send, and then reads the records, the requests sent, the link in the client's
 * row, the boxes and the log. The link decides the path: a client without one is added and given
 * one, a linked client is looked up and modified. CustomerSend repeats its tests for each value of
 * kBothWays, while a CustomerFields test plays at most one country.
 */
#include "support/bridge_test.h"
#include "sync/common/contacts.h"

namespace plqb {
namespace {

// Stays empty after a run in which a row was refused or the user cancelled, and is stamped by a
// run without either.
constexpr std::string_view kLastSend = "QBSEND__Clients_LastSendAt";
constexpr std::string_view kTransferRest = "Do you want to transfer rest of the records?";

class CustomerSend : public BothWaysTest {
protected:
    /// A client that is linked to a customer of the same name.
    HostRow AddLinkedClient(std::string_view name, DateTime customerModified = kNow) {
        // The customer comes first because its id has to go into the client's QBLinkID, which
        // makes the next send take the client for one already added.
        const Element customer = company.Add("Customer", {{"Name", name}, {"TimeModified", customerModified}});
        return office.AddClient(name, {{"QBLinkID", IdOf(customer)}}, {{"city", "Leeds"}});
    }
};
INSTANTIATE_TEST_SUITE_P(, CustomerSend, kBothWays, CountryName);

TEST_P(CustomerSend, AddsAClientOnceAndModifiesItFromThenOn) {
    const HostRow client = office.AddClient("Acme");
    office.Add("address", "address_id", {{"contact_id", client.key}, {"billing_flag", 1}});

    EXPECT_TRUE(Send(enClients));
    EXPECT_EQ(office.LinkOf(client), IdOf(company.Find("Customer", "Acme")));
    EXPECT_EQ(bridge.NewQBLinkID(), office.LinkOf(client));

    office.db.Execute(Sql{"UPDATE address SET city = 'York'"});
    EXPECT_TRUE(Send(enClients));
    // One city in the whole list also proves that the second send made no second customer.
    EXPECT_THAT(TextsOf(company.All("Customer"), "BillAddress/City"), ElementsAre("York"));
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_P(CustomerSend, NumbersANameThatIsTaken) {
    // At 41 characters there is no room for a number in front, so the number replaces the first
    // character. The vendor holds 41 A's, the customer a 1 and 40 A's, and the add settles on a 2
    // and 40 A's.
    const std::string name(41, 'A');
    company.Add("Vendor", {{"Name", name}});
    company.Add("Customer", {{"Name", '1' + name.substr(1)}});
    const HostRow client = office.AddClient(name);

    EXPECT_TRUE(Send(enClients));
    EXPECT_EQ(office.LinkOf(client), IdOf(company.Find("Customer", '2' + name.substr(1))));
    EXPECT_EQ(company.Count("Customer"), 2U);
}

TEST_P(CustomerSend, GivesUpOnANameThatIsNeverFree) {
    const HostRow client = office.AddClient("Acme");
    // Always repeats the answer for each further add. Without it only the first add would be
    // refused and the retry would succeed.
    company.On("CustomerAddRq").Always().Answer(status::kNameInUse);

    EXPECT_TRUE(Send(enClients));
    EXPECT_EQ(office.LinkOf(client), "");
    EXPECT_THAT(Boxes(), SizeIs(1));
}

TEST_P(CustomerSend, AddsAgainOnlyWhatQuickBooksSaysItHasLost) {
    const HostRow client = AddLinkedClient("Acme");
    const std::string link = office.LinkOf(client);

    // Three lookups that fail in different ways: a status, a raised error and a reply with no
    // answer in it. None of them says that the customer is gone, so an add now would make a
    // duplicate.
    company.On("CustomerQueryRq").Answer(3175);
    EXPECT_FALSE(Send(enClients));
    company.On("CustomerQueryRq").Raise(errors::kUnspecified);
    EXPECT_FALSE(Send(enClients));
    company.On("CustomerQueryRq").Reply("<QBXML><QBXMLMsgsRs/></QBXML>");
    EXPECT_FALSE(Send(enClients));
    EXPECT_THAT(company.Sent("CustomerAddRq"), IsEmpty());
    EXPECT_THAT(company.Sent("CustomerModRq"), IsEmpty());
    EXPECT_EQ(office.LinkOf(client), link);

    // Now the customer is really gone, so the send adds it again and puts the new id in place of
    // the dead link.
    company.Remove(link);
    EXPECT_TRUE(Send(enClients));
    EXPECT_THAT(TextsOf(company.All("Customer"), "ListID"), ElementsAre(AllOf(office.LinkOf(client), Not(link))));
}

TEST_P(CustomerSend, PassOverAClientWhoseLinkNamesAJob) {
    AddCustomer("Acme");
    const std::string job = AddCustomer("Roof", "Acme");
    // The company and street are not on the job, so a modify that got through would show in its
    // record.
    office.AddClient("Birch", {{"QBLinkID", job}}, {{"company_name", "Birch Ltd"}, {"address1", "2 High St"}});
    const std::string log = Log();

    EXPECT_TRUE(Send(enClients));
    EXPECT_THAT(TextsOf(company.Sent("CustomerQueryRq"), "ListID"), ElementsAre(job));
    EXPECT_THAT(company.Sent("CustomerModRq"), IsEmpty());
    EXPECT_THAT(company.Sent("CustomerAddRq"), IsEmpty());
    const Element roof = company.Find("Customer", job);
    EXPECT_EQ(roof.Text("FullName"), "Acme:Roof");
    EXPECT_FALSE(roof.Has("CompanyName"));
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_EQ(Log(), log);
}

TEST_P(CustomerSend, HeedsTheRunOptions) {
    struct Case {
        const char *never, *mostRecent;
        DateTime customerModified;
        bool isDaylightTime, modifies;
    };
    using std::chrono::minutes;
    // In daylight time the customer's stamp counts an hour later. 59 minutes before now becomes
    // one minute after it, so the customer is newer and left alone; 60 minutes becomes a tie, and
    // a tie is sent.
    const Case cases[] = {
        {"True", "False", kNow - minutes(1), false, false}, {"False", "False", kNow + minutes(1), false, true},
        {"False", "True", kNow + minutes(1), false, false}, {"False", "True", kNow, false, true},
        {"False", "True", kNow - minutes(59), true, false}, {"False", "True", kNow - minutes(60), true, true}};
    // In a zone of UTC itself, where the host's stamp of now is now.
    system.SetTimeZone({});
    const std::string link = office.LinkOf(AddLinkedClient("Acme"));
    bridge.SetUsePreferencesKX(true);

    for (const Case& each : cases) {
        SCOPED_TRACE(&each - cases);
        office.SetSetting("QBSEND__Clients_OptNever", each.never);
        office.SetSetting("QBSEND__Clients_OptMostRecent", each.mostRecent);
        system.SetTimeZone({.isDaylightTime = each.isDaylightTime});
        company.Change(link, {{"TimeModified", each.customerModified}});
        // Requests pile up over the cases and are cleared so that the count below is of this case
        // alone.
        company.ClearSent();

        EXPECT_TRUE(Send(enClients));
        EXPECT_EQ(company.Sent("CustomerModRq").size(), each.modifies ? 1U : 0U);
    }
}

TEST_P(CustomerSend, OffersARefusedChangeAgainNextTime) {
    AddLinkedClient("Acme");
    company.On("CustomerModRq").Answer(status::kStaleEditSequence);

    EXPECT_TRUE(Send(enClients));
    EXPECT_EQ(Boxes().back(), kTransferRest);
    // Without the stamp the refused client still counts as changed, so the second send can offer
    // it again.
    EXPECT_EQ(office.Setting(kLastSend), "");

    EXPECT_TRUE(Send(enClients));
    EXPECT_EQ(office.Setting(kLastSend), "3/4/2013 2:30:00 PM");
}

TEST_P(CustomerSend, StopsAfterTheRowAtHandOnNoAndOnCancel) {
    for (const char* name : {"A", "B", "C"}) office.AddClient(name);

    // Only A is refused. No then ends the run before B and C are tried, hence no customer at all.
    company.On("CustomerAddRq").Answer(status::kInvalidReference);
    desktop.Answer(Button::No);
    EXPECT_FALSE(Send(enClients));
    EXPECT_EQ(company.Count("Customer"), 0U);
    EXPECT_EQ(Boxes().back(), "Operation cancelled!");

    desktop.CancelAfterItems(2);
    EXPECT_FALSE(Send(enClients));
    EXPECT_EQ(company.Count("Customer"), 2U);
    EXPECT_EQ(office.Setting("PLQB_CANCELPRESSED"), "1");
    EXPECT_EQ(office.Setting(kLastSend), "");

    // The two clients added before the cancel kept their links, so this run adds only the third
    // and the count is 3, not 5.
    EXPECT_TRUE(Send(enClients));
    EXPECT_EQ(company.Count("Customer"), 3U);
}

TEST_P(CustomerSend, LogsBothIdsWhenTheLinkCannotBeSaved) {
    const HostRow client = office.AddClient("Acme");
    // The customer is already in QuickBooks when the write of its link fails, so the log has to
    // name both ids.
    database.FailNext("UPDATE contact SET QBLinkID");

    EXPECT_FALSE(Send(enClients));
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("procedure: MoveClientsToQB.")));
    EXPECT_THAT(Log(),
                HasSubstr("Host ID = " + client.key + ", QuickBooks ID = " + IdOf(company.Find("Customer", "Acme"))));
}

TEST_P(CustomerSend, WritesNoLinkWithoutAnId) {
    const HostRow client = office.AddClient("Acme");

    // The text ends both the opening and the closing tag, so the answer stays well-formed but
    // carries no ListID.
    company.On("CustomerAddRq").Replace("ListID>", "Nothing>");
    EXPECT_FALSE(Send(enClients));
    company.On("CustomerAddRq").LoseAnswer();
    EXPECT_FALSE(Send(enClients));

    EXPECT_TRUE(office.Read(client).IsNull("QBLinkID"));
    EXPECT_THAT(Log(), HasSubstr("The answer was lost"));
}

using CustomerFields = BridgeTest;

TEST_F(CustomerFields, AreCleanedAndCutThroughTheSdk) {
    Play("CA");
    // A vertical tab becomes a space in the company but vanishes from the zip, a comma in the city
    // becomes a space, and a last name of blanks is not sent at all.
    const HostRow client = office.AddClient("Acme", {{"modify_date", kNull}},
                                            {{"company_name", "Acme\vLtd"},
                                             {"first_name", std::string(30, 'x')},
                                             {"last_name", "  "},
                                             {"address1", "1 Rue Noël"},
                                             {"city", "Laval,QC"},
                                             {"state", "QC"},
                                             {"zip", "H7\vA"}});
    office.Change(office.AddCommunication(client, communication::kPhone, "514.555.0100"), {{"QBLinkID", "DUMMY"}});
    office.AddCommunication(client, communication::kEmail, "a@acme.example");
    // Half past eleven at night on the 4th is already the 5th in UTC, so a date taken from the
    // local clock would show below.
    system.SetNow({2013, 3, 4, 23, 30});

    EXPECT_TRUE(Send(enClients));
    const Element customer = company.Find("Customer", "Acme");
    const std::pair<const char*, Value> fields[] = {
        {"CompanyName", "Acme Ltd"},       {"FirstName", std::string(25, 'x')}, {"LastName", kNull},
        {"BillAddress/Addr1", "Acme Ltd"}, {"BillAddress/Addr2", "1 Rue Noël"}, {"BillAddress/City", "Laval QC"},
        {"BillAddress/Province", "QC"},    {"BillAddress/PostalCode", "H7A"},   {"Phone", "(514)-555-0100"},
        {"Email", "a@acme.example"}};
    for (const auto& [path, value] : fields) EXPECT_EQ(customer.Get(path), value) << path;

    EXPECT_EQ(office.Linked("address", IdOf(customer)).Text("contact_id"), client.key);
    EXPECT_EQ(office.Linked("communications", IdOf(customer)).Text("description"), "514.555.0100");
    EXPECT_EQ(office.Read(client)["modify_date"], DateTime(2013, 3, 5)) << "the date in UTC";
}

TEST_F(CustomerFields, ThatTheSdkFindsInvalidCostOnlyTheirRow) {
    office.AddClient("Acme", {}, {{"salutation", "Her Excellency the"}});
    office.AddClient("Birch");

    EXPECT_TRUE(Send(enClients));
    EXPECT_THAT(TextsOf(company.All("Customer"), "BillAddress/Addr1"), ElementsAre("."));
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("(80040307)")));
}

/// QuickBooks takes no city without a line above it: the modify of a client without streets writes the placeholder
/// where QuickBooks holds no line of the address, and leaves the company line that the add wrote.
TEST_F(CustomerFields, GetThePlaceholderLineOnAModifyOnlyWhereQuickBooksHoldsNoLine) {
    office.AddClient("Acme", {}, {{"city", "Leeds"}});
    office.AddClient("Birch", {}, {{"company_name", "Birch Ltd"}, {"city", "Leeds"}});
    ASSERT_TRUE(Send(enClients));
    // Leaves Acme without any line when the modify comes, while Birch still has its company there.
    company.Change(IdOf(company.Find("Customer", "Acme")), {{"BillAddress/Addr1", kNull}});

    ASSERT_TRUE(Send(enClients));
    EXPECT_EQ(company.Find("Customer", "Acme").Get("BillAddress/Addr1"), ".");
    EXPECT_EQ(company.Find("Customer", "Birch").Get("BillAddress/Addr1"), "Birch Ltd");
}

TEST_F(CustomerFields, IncludeTheNameOnAnAustralianModifyAndTheOlderTableIsLinked) {
    Play("AU");
    const HostRow client = office.AddClient("Acme");
    // Carries the contact's key as its ClientID, which is what ties the two rows together.
    const HostRow older = office.Add("Client", "ClientID", {{"ClientID", client.key}});
    EXPECT_TRUE(Send(enClients));
    EXPECT_EQ(office.LinkOf(older), office.LinkOf(client));

    // The ampersand also has to survive the XML, where it must be written as an entity.
    office.Change(client, {{"contact_name", "Acme & Sons"}});
    EXPECT_TRUE(Send(enClients));
    EXPECT_THAT(TextsOf(company.All("Customer"), "Name"), ElementsAre("Acme & Sons"));
    EXPECT_THAT(company.Documents().back(),
                StartsWith(R"(<?xml version="1.0" encoding='iso-8859-1' ?> <?qbxml version="2.1"?> <QBXML>)"));
}

}  // namespace
}  // namespace plqb
