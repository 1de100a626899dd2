#include "support/bridge_test.h"

namespace plqb {
namespace {

class CustomerImport : public BothWaysTest {
protected:
    static SqlName Table() { return IsAustralian() ? SqlName("Client") : SqlName("contact"); }

    std::string CompanyOf(const Element& customer) {
        return office.Linked(Table(), IdOf(customer)).Text(IsAustralian() ? "ClientCompany" : "company_name");
    }
};
INSTANTIATE_TEST_SUITE_P(, CustomerImport, kBothWays, CountryName);

TEST_P(CustomerImport, StoresEachCustomerOnceAndNoJobs) {
    const Element acme = company.Add("Customer", {{"Name", "Acme"}, {"Phone", "555"}});
    company.Add("Customer", {{"Name", "Roof"}, {"ParentRef", "Acme"}});
    company.Add("Customer", {{"Name", "Gone"}, {"IsActive", false}});

    EXPECT_TRUE(Fetch(enClients));
    EXPECT_EQ(office.Count(Table()), 2);

    const auto rows = simulation.RowCounts();
    company.Change(IdOf(acme), {{"CompanyName", "Acme Ltd"}});
    EXPECT_TRUE(Fetch(enClients));
    EXPECT_EQ(simulation.RowCounts(), rows);
    EXPECT_EQ(CompanyOf(acme), "Acme Ltd");
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_P(CustomerImport, ComparesWholeTimesWhenTheMostRecentWins) {
    const Element acme = company.Add("Customer", {{"Name", "Acme"}, {"CompanyName", "First"}});
    ASSERT_TRUE(Fetch(enClients));
    office.db.Execute(Sql{"UPDATE contact SET modify_date = ?", kNowInUTC});
    office.db.Execute(Sql{"UPDATE Client SET LastUpdated = ?", kNowInUTC});
    bridge.SetIsSync(true);

    company.Change(IdOf(acme), {{"CompanyName", "Older"}, {"TimeModified", kNow - std::chrono::seconds(1)}});
    EXPECT_TRUE(Fetch(enClients));
    EXPECT_EQ(CompanyOf(acme), "First");

    company.Change(IdOf(acme), {{"CompanyName", "As new"}, {"TimeModified", kNow}});
    EXPECT_TRUE(Fetch(enClients));
    EXPECT_EQ(CompanyOf(acme), "As new");
}

TEST_P(CustomerImport, LeavesNothingOfAFailedRecordAndAsks) {
    for (const char* name : {"A", "B", "C"}) company.Add("Customer", {{"Name", name}});
    const char* lastWrite = IsAustralian() ? "INSERT INTO Client" : "INSERT INTO user_contact";

    database.FailNext(lastWrite);
    desktop.Answer(Button::No);
    EXPECT_FALSE(Fetch(enClients));
    EXPECT_THAT(simulation.RowCounts(), IsEmpty());
    EXPECT_THAT(Boxes(),
                ElementsAre(HasSubstr("procedure: MoveClientsToPL."),
                            "Do you want to continue transfering rest of the records?", "Operation cancelled!"));
    EXPECT_THAT(Log(),
                HasSubstr("Error transfering Client to  Plandrel. Client = A\r\nThe following error occured: -"));

    database.FailNth(2, lastWrite);
    EXPECT_TRUE(Fetch(enClients));
    EXPECT_EQ(office.Count(Table()), 2);

    EXPECT_TRUE(Fetch(enClients));
    EXPECT_EQ(office.Count(Table()), 3);
}

TEST_P(CustomerImport, AsksQuickBooksForWhatTheSavedFiltersSelect) {
    bridge.SetUsePreferencesKX(true);
    for (const auto& [key, value] : {std::pair{"OptDate1b", "True"},
                                     {"cmbDate1a", "3/1/2013 9:00 AM"},
                                     {"cmbDate1b", "3/4/2013"},
                                     {"OptFilter1b", "1"},
                                     {"cmbFilter1a", "A"},
                                     {"cmbFilter1b", "M"},
                                     {"chkActiveOnly", "1"}}) {
        office.SetSetting(std::string("QBGET__Customers_") + key, value);
    }
    const Element wanted = company.Add("Customer", {{"Name", "Birch"}});
    const Element late = company.Add("Customer", {{"Name", "Zinc"}});
    company.Add("Customer", {{"Name", "Closed"}, {"IsActive", false}});
    company.Add("Customer", {{"Name", "Dormant"}, {"TimeModified", DateTime(2013, 2, 28)}});

    EXPECT_TRUE(Fetch(enClients));
    EXPECT_EQ(office.Count(Table()), 1);
    EXPECT_NO_THROW(office.Linked(Table(), IdOf(wanted)));
    EXPECT_EQ(company.Sent("CustomerQueryRq").back().Text("FromModifiedDate"), "2013-03-01");

    office.SetSetting("QBGET__Customers_OptFilter2b", "True");
    office.SetSetting("QBGET__Customers_cmbFilter2a", IdOf(late));
    EXPECT_TRUE(Fetch(enClients));
    EXPECT_NO_THROW(office.Linked(Table(), IdOf(late))) << "an id overrides every other filter";
}

TEST_P(CustomerImport, FailsOnAnUnknownIdAndOnARefusedOrBrokenAnswer) {
    EXPECT_TRUE(Fetch(enClients)) << "no records is no failure";

    bridge.SetPassedID("80000099-1");
    EXPECT_FALSE(Fetch(enClients));
    EXPECT_THAT(Boxes(), IsEmpty());

    company.On("CustomerQueryRq").Answer(3175, "In use");
    EXPECT_FALSE(Fetch(enClients));
    EXPECT_THAT(Boxes(),
                ElementsAre("QuickBooks has reported the following error:\r\n\r\nIn use\r\nError Code: 3175\r\n"
                            "Severity: Error\r\nPlease contact your software vendor."));

    company.On("CustomerQueryRq").Reply("<QBXML>");
    EXPECT_FALSE(Fetch(enClients));
}

TEST_P(CustomerImport, TakeBackTheStreetsAsTheSendPlacedThemRoundAfterRound) {
    struct Client {
        const char* name;
        Value company, street, street2;
    };
    const Client clients[] = {{"Hillcrest", "Hillcrest School Board", "400 Summit Road", kNull},
                              {"Quay", kNull, "12 Quay Street", kNull},
                              {"Harbor Museum", kNull, kNull, kNull},
                              {"Harbor Trust", "Harbor Trust", kNull, kNull},
                              {"Clinic", "Northgate Clinic", "88 Elm Avenue", "Suite 2"}};
    std::vector<HostRow> rows;
    for (const Client& client : clients) {
        rows.push_back(office.AddClient(client.name, {{"company_name", client.company}},
                                        {{"company_name", client.company},
                                         {"address1", client.street},
                                         {"address2", client.street2},
                                         {"city", "Bangor"}}));
    }
    const auto streetsOf = [&](const HostRow& row) {
        const Recordset stored =
            IsAustralian()
                ? office.Linked("Client", office.LinkOf(row))
                : office.db.Open(Sql{"SELECT address1, address2 FROM address WHERE contact_id = ?", row.key});
        return stored.Text(IsAustralian() ? "ClientStreet" : "address1") + '|' +
               stored.Text(IsAustralian() ? "ClientStreet2" : "address2");
    };
    const auto recordLines = [&] {
        std::vector<std::string> lines;
        for (const HostRow& row : rows)
            lines.push_back(LinesOf(company.Find("Customer", office.LinkOf(row))["BillAddress"]));
        return lines;
    };

    // A client with a company and no street loses the company's line to the placeholder on the first modify.
    std::vector<std::string> settledLines;
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(Send(enClients) && Fetch(enClients));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(streetsOf(rows[i]), clients[i].street.Text() + '|' + clients[i].street2.Text())
                << clients[i].name << " after round " << round;
        }
        if (round == 3) {
            EXPECT_EQ(recordLines(), settledLines);
        }
        settledLines = recordLines();
    }
}

using ImportedClient = BridgeTest;

TEST_F(ImportedClient, HasItsAddressItsCommunicationsAndItsUser) {
    Play("UK");
    const std::string link = IdOf(company.Add("Customer", {{"Name", "O'Neil, Ltd"},
                                                           {"Contact", "Mary Ann Smith"},
                                                           {"BillAddress/Addr1", "O'Neil"},
                                                           {"BillAddress/Addr2", "1 High St"},
                                                           {"BillAddress/Addr3", "Floor 2"},
                                                           {"BillAddress/County", "Kent"},
                                                           {"Phone", "(01) 555-0100"},
                                                           {"Email", "mary.ann@oneil.example"}}));
    const auto communications = [&] {
        std::vector<std::string> texts;
        for (const Recordset& row : office.db.Open(Sql{"SELECT * FROM communications ORDER BY sort_order"})) {
            texts.push_back(row.Text("sort_order") + ' ' + row.Text("description"));
        }
        return texts;
    };

    ASSERT_TRUE(Fetch(enClients));
    const Recordset contact = office.Linked("contact", link);
    const Recordset address = office.Linked("address", link);
    EXPECT_EQ(contact.Text("contact_name"), "O Neil  Ltd");
    EXPECT_EQ(contact.Text("first_name") + '|' + contact.Text("last_name"), "MaryAnn|Smith");
    EXPECT_EQ(address.Text("address1") + '|' + address.Text("address2") + '|' + address.Text("state"),
              "1 High St|Floor 2|Kent");
    EXPECT_THAT(communications(), ElementsAre("1 015550100", "3 mary.ann@oneil.example"));
    EXPECT_EQ(office.Linked("user_contact", link).Text("user_id"), "{00000001-0000-0000-0000-000000000000}");

    company.Change(link, {{"Phone", kNull}, {"Fax", "7"}, {"IsActive", false}});
    ASSERT_TRUE(Fetch(enClients));
    EXPECT_THAT(communications(), ElementsAre("3 mary.ann@oneil.example", "4 7"));
    EXPECT_EQ(office.Count("user_contact"), 0);
    EXPECT_EQ(office.Linked("contact", link).Text("clc_contact_name_display"), "O'Neil, Ltd");
}

TEST_F(ImportedClient, GetsAKeyOfItsOwnInAustraliaAndLosesWhatQuickBooksHasDropped) {
    Play("AU");
    const Element first = company.Add("Customer", {{"Name", "A,B"}, {"Fax", "(02) 555"}});
    const Element second = company.Add("Customer", {{"Name", "A;B"}});
    ASSERT_TRUE(Fetch(enClients));
    EXPECT_EQ(office.Linked("Client", IdOf(first)).Text("ClientFax"), "02555");
    EXPECT_EQ(office.Linked("Client", IdOf(second)).Text("ClientID"), "1A B");

    company.Change(IdOf(first), {{"Fax", kNull}, {"IsActive", false}});
    ASSERT_TRUE(Fetch(enClients));
    EXPECT_EQ(office.Linked("Client", IdOf(first)).Text("ClientFax"), "");
    EXPECT_EQ(office.Linked("Client", IdOf(first)).Text("Status"), "InActive");
}

/// A customer entered in QuickBooks has its street in the first line. The modify leaves that line as it is and puts the
/// host's street below it, so the first line then repeats the second and is no street of its own.
TEST_F(BridgeTest, ReadsAStreetOfQuickBooksOnceAfterTheModifyRepeatedItBelow) {
    company.Add("Customer", {{"Name", "Acme"}, {"BillAddress/Addr1", "1 Main St"}, {"BillAddress/City", "Bangor"}});
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(Fetch(enClients) && Send(enClients));
        const Recordset address = office.db.Open(Sql{"SELECT address1, address2 FROM address"});
        EXPECT_EQ(address.Text("address1") + '|' + address.Text("address2"), "1 Main St|") << "after round " << round;
    }
}

}  // namespace
}  // namespace plqb
