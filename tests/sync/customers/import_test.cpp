/*
 * Runs customer transfers between a simulated QuickBooks company and the host's database and
 * checks what each side holds afterwards. Tests edit the books through company and the host
 * through office; Fetch(enClients) carries customers into the host and Send(enClients) carries
 * clients out. The QuickBooks id stored on the host's rows ties the two together, so lookups go
 * through IdOf, LinkOf and Linked rather than through names, which either side may change. The
 * fixture tests share one world per test, while the tests that loop over cases build a new
 * BridgeWorld for each case. Most of the later tests turn on one question: whether the first line
 * of a bill address names the client or is a street.
 */
#include <fmt/core.h>

#include <algorithm>
#include <array>

#include "platform/text.h"
#include "support/bridge_test.h"

namespace plqb {
namespace {

// Lets one test body run against both layouts of the host's database. Whatever differs by country,
// such as table names, column names or the last statement written, has to be chosen through
// IsAustralian(); a name written out in a test would hold for one layout only.
class CustomerImport : public BothWaysTest {
protected:
    static SqlName Table() { return IsAustralian() ? SqlName("Client") : SqlName("contact"); }

    // Finds the row by the customer's QuickBooks id, so it still reads the right client after the
    // company or the name has changed.
    std::string CompanyOf(const Element& customer) {
        return office.Linked(Table(), IdOf(customer)).Text(IsAustralian() ? "ClientCompany" : "company_name");
    }
};
// The empty first argument leaves the test names without a prefix; CountryName supplies the suffix
// that tells the runs apart.
INSTANTIATE_TEST_SUITE_P(, CustomerImport, kBothWays, CountryName);

TEST_P(CustomerImport, StoresEachCustomerOnceAndNoJobs) {
    const Element acme = company.Add("Customer", {{"Name", "Acme"}, {"Phone", "555"}});
    company.Add("Customer", {{"Name", "Roof"}, {"ParentRef", "Acme"}});
    company.Add("Customer", {{"Name", "Gone"}, {"IsActive", false}});

    // The two rows are Acme and Gone. Roof has a parent and so counts as a job, while being
    // inactive does not keep a customer out unless the saved filters ask for active ones.
    EXPECT_TRUE(Fetch(enClients));
    EXPECT_EQ(office.Count(Table()), 2);

    // Taken between the fetches: equal counts afterwards show that the second fetch updated the
    // row it had already linked and added nothing beside it.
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
    // Both statements run in either country, so the test need not choose: the one for the table
    // that the country does not use has no bearing on the result. They must follow the first
    // fetch, which creates the row they date.
    office.db.Execute(Sql{"UPDATE contact SET modify_date = ?", kNowInUTC});
    office.db.Execute(Sql{"UPDATE Client SET LastUpdated = ?", kNowInUTC});
    bridge.SetIsSync(true);

    // One second is enough to lose. A comparison by date alone would see a tie here, and the next
    // step shows that a tie goes to QuickBooks.
    company.Change(IdOf(acme), {{"CompanyName", "Older"}, {"TimeModified", kNow - std::chrono::seconds(1)}});
    EXPECT_TRUE(Fetch(enClients));
    EXPECT_EQ(CompanyOf(acme), "First");

    // Equal times let the change in, so the host keeps its own value only when it is strictly
    // newer.
    company.Change(IdOf(acme), {{"CompanyName", "As new"}, {"TimeModified", kNow}});
    EXPECT_TRUE(Fetch(enClients));
    EXPECT_EQ(CompanyOf(acme), "As new");
}

TEST_P(CustomerImport, LeavesNothingOfAFailedRecordAndAsks) {
    for (const char* name : {"A", "B", "C"}) company.Add("Customer", {{"Name", name}});
    // The insert to fail is picked late in a record's work, so that a failure finds earlier writes
    // of the same record to undo. For the contact layout these are the rows that go in before
    // user_contact.
    const char* lastWrite = IsAustralian() ? "INSERT INTO Client" : "INSERT INTO user_contact";

    // The first customer fails and the answer No ends the run, so B and C are not tried. Empty row
    // counts therefore prove two things: A's earlier writes were taken back, and nothing followed
    // it.
    database.FailNext(lastWrite);
    desktop.Answer(Button::No);
    EXPECT_FALSE(Fetch(enClients));
    EXPECT_THAT(simulation.RowCounts(), IsEmpty());
    EXPECT_THAT(Boxes(),
                ElementsAre(HasSubstr("procedure: MoveClientsToPL."),
                            "Do you want to continue transfering rest of the records?", "Operation cancelled!"));
    EXPECT_THAT(Log(),
                HasSubstr("Error transfering Client to  Plandrel. Client = A\r\nThe following error occured: -"));

    // Now only the second insert fails and the run goes on: two of three customers are stored, and
    // Fetch still returns true. A true result thus does not mean that every record came in.
    database.FailNth(2, lastWrite);
    EXPECT_TRUE(Fetch(enClients));
    EXPECT_EQ(office.Count(Table()), 2);

    // With no failure set, a further fetch picks up the customer left out before and does not
    // double the other two, which gives 3.
    EXPECT_TRUE(Fetch(enClients));
    EXPECT_EQ(office.Count(Table()), 3);
}

TEST_P(CustomerImport, AsksQuickBooksForWhatTheSavedFiltersSelect) {
    bridge.SetUsePreferencesKX(true);
    // The first entry spells out std::pair because the element type of the list is deduced from
    // it; the braced entries after it could not supply one. Together the settings ask for
    // customers modified from 3/1/2013 to 3/4/2013, named from A to M, and active.
    for (const auto& [key, value] : {std::pair{"OptDate1b", "True"},
                                     {"cmbDate1a", "3/1/2013 9:00 AM"},
                                     {"cmbDate1b", "3/4/2013"},
                                     {"OptFilter1b", "1"},
                                     {"cmbFilter1a", "A"},
                                     {"cmbFilter1b", "M"},
                                     {"chkActiveOnly", "1"}}) {
        office.SetSetting(std::string("QBGET__Customers_") + key, value);
    }
    // Each of the other three customers fails a single filter: Zinc lies beyond M, Closed is
    // inactive, and Dormant was modified on 2013-02-28, a day before the range. Only Birch passes
    // them all, hence the count of 1.
    const Element wanted = company.Add("Customer", {{"Name", "Birch"}});
    const Element late = company.Add("Customer", {{"Name", "Zinc"}});
    company.Add("Customer", {{"Name", "Closed"}, {"IsActive", false}});
    company.Add("Customer", {{"Name", "Dormant"}, {"TimeModified", DateTime(2013, 2, 28)}});

    EXPECT_TRUE(Fetch(enClients));
    EXPECT_EQ(office.Count(Table()), 1);
    EXPECT_NO_THROW(office.Linked(Table(), IdOf(wanted)));
    // The saved start is "3/1/2013 9:00 AM", but the request carries the date without the time, so
    // a customer modified earlier on that first day is still asked for.
    EXPECT_EQ(company.Sent("CustomerQueryRq").back().Text("FromModifiedDate"), "2013-03-01");

    // Zinc still falls outside A to M, and the earlier filters stay switched on, so it can only
    // arrive because the id takes precedence.
    office.SetSetting("QBGET__Customers_OptFilter2b", "True");
    office.SetSetting("QBGET__Customers_cmbFilter2a", IdOf(late));
    EXPECT_TRUE(Fetch(enClients));
    EXPECT_NO_THROW(office.Linked(Table(), IdOf(late))) << "an id overrides every other filter";
}

TEST_P(CustomerImport, FailsOnAnUnknownIdAndOnARefusedOrBrokenAnswer) {
    EXPECT_TRUE(Fetch(enClients)) << "no records is no failure";

    // The company holds no customers, so the id matches none. Asking for one particular record and
    // not finding it is a failure, unlike an empty list, yet it is reported by the result alone
    // and no box is shown.
    bridge.SetPassedID("80000099-1");
    EXPECT_FALSE(Fetch(enClients));
    EXPECT_THAT(Boxes(), IsEmpty());

    // An error status from QuickBooks does reach the user: message, code and severity are all
    // shown in one box.
    company.On("CustomerQueryRq").Answer(3175, "In use");
    EXPECT_FALSE(Fetch(enClients));
    EXPECT_THAT(Boxes(),
                ElementsAre("QuickBooks has reported the following error:\r\n\r\nIn use\r\nError Code: 3175\r\n"
                            "Severity: Error\r\nPlease contact your software vendor."));

    // The element is never closed, so the reply is not well-formed XML and there is no status to
    // read from it.
    company.On("CustomerQueryRq").Reply("<QBXML>");
    EXPECT_FALSE(Fetch(enClients));
}

TEST_P(CustomerImport, TakeBackTheStreetsAsTheSendPlacedThemRoundAfterRound) {
    struct Client {
        const char* name;
        Value company, street, street2;
    };
    // The list covers the layouts in which a street is easily mistaken: no company, no street,
    // neither, and two streets. In Dock House and Mill House the name, the company and the first
    // street are the same text, so comparing a line with the company cannot by itself tell whether
    // it is a street.
    const Client clients[] = {{"Hillcrest", "Hillcrest School Board", "400 Summit Road", kNull},
                              {"Quay", kNull, "12 Quay Street", kNull},
                              {"Harbor Museum", kNull, kNull, kNull},
                              {"Harbor Trust", "Harbor Trust", kNull, kNull},
                              {"Clinic", "Northgate Clinic", "88 Elm Avenue", "Suite 2"},
                              {"Dock House", "Dock House", "Dock House", "7 Dock Street"},
                              {"Mill House", "Mill House", "Mill House", kNull}};
    std::vector<HostRow> rows;
    for (const Client& client : clients) {
        // The company goes into both field lists; the second list is the one that carries the
        // address.
        rows.push_back(office.AddClient(client.name, {{"company_name", client.company}},
                                        {{"company_name", client.company},
                                         {"address1", client.street},
                                         {"address2", client.street2},
                                         {"city", "Bangor"}}));
    }
    // Reads the streets as the host stores them, joined as "first|second". The contact layout
    // finds them by the client's own key; the Australian one has them in the Client row, which is
    // reached through the QuickBooks link and so exists for this purpose only after a transfer.
    const auto streetsOf = [&](const HostRow& row) {
        const Recordset stored =
            IsAustralian()
                ? office.Linked("Client", office.LinkOf(row))
                : office.db.Open(Sql{"SELECT address1, address2 FROM address WHERE contact_id = ?", row.key});
        return stored.Text(IsAustralian() ? "ClientStreet" : "address1") + '|' +
               stored.Text(IsAustralian() ? "ClientStreet2" : "address2");
    };
    // Gives the bill address of every client in the order of rows, so that two rounds can be
    // compared as whole lists. It needs the links, so it may run only after a send.
    const auto recordLines = [&] {
        std::vector<std::string> lines;
        for (const HostRow& row : rows)
            lines.push_back(LinesOf(company.Find("Customer", office.LinkOf(row))["BillAddress"]));
        return lines;
    };

    // A client with a company and no street loses the company's line to the placeholder on the first modify.
    std::vector<std::string> settledLines;
    // Round 1 adds the customers and the later rounds modify them. Since the first modify may
    // still rearrange lines, QuickBooks' side is compared only between rounds 2 and 3, whereas the
    // host's streets must be right after every round.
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
    // Queries afresh on each call, since it is used before and after the customer changes. Each
    // text is the sort order followed by the value, as in "1 015550100".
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
    // The apostrophe and the comma each become a space, so the comma and the blank after it leave
    // two spaces before Ltd.
    EXPECT_EQ(contact.Text("contact_name"), "O Neil  Ltd");
    // The last word of the contact is the last name; the words before it are joined without a
    // space, so "Mary Ann Smith" gives MaryAnn and Smith.
    EXPECT_EQ(contact.Text("first_name") + '|' + contact.Text("last_name"), "MaryAnn|Smith");
    // Of the three address lines the first does not become a street; the two below it do. The
    // county is kept in the state column.
    EXPECT_EQ(address.Text("address1") + '|' + address.Text("address2") + '|' + address.Text("state"),
              "1 High St|Floor 2|Kent");
    // Phone numbers are stripped to their digits: "(01) 555-0100" is stored as "015550100". The
    // e-mail address is stored as it came.
    EXPECT_THAT(communications(), ElementsAre("1 015550100", "3 mary.ann@oneil.example"));
    EXPECT_EQ(office.Linked("user_contact", link).Text("user_id"), "{00000001-0000-0000-0000-000000000000}");

    // One change tests removal, addition and deactivation together. The phone's row goes, the fax
    // gets a row of its own, and the e-mail keeps 3: the sort order stands for the kind of entry
    // and is not renumbered when another goes.
    company.Change(link, {{"Phone", kNull}, {"Fax", "7"}, {"IsActive", false}});
    ASSERT_TRUE(Fetch(enClients));
    EXPECT_THAT(communications(), ElementsAre("3 mary.ann@oneil.example", "4 7"));
    // An inactive customer loses its user_contact row, but the contact itself stays and can still
    // be found by its link.
    EXPECT_EQ(office.Count("user_contact"), 0);
    // The display name keeps the punctuation that contact_name has lost.
    EXPECT_EQ(office.Linked("contact", link).Text("clc_contact_name_display"), "O'Neil, Ltd");
}

TEST_F(ImportedClient, GetsAKeyOfItsOwnInAustraliaAndLosesWhatQuickBooksHasDropped) {
    Play("AU");
    const Element first = company.Add("Customer", {{"Name", "A,B"}, {"Fax", "(02) 555"}});
    const Element second = company.Add("Customer", {{"Name", "A;B"}});
    ASSERT_TRUE(Fetch(enClients));
    EXPECT_EQ(office.Linked("Client", IdOf(first)).Text("ClientFax"), "02555");
    // Comma and semicolon are both replaced by a space, so the two names come to the same key, "A
    // B". The second customer gets a 1 in front instead of overwriting the first.
    EXPECT_EQ(office.Linked("Client", IdOf(second)).Text("ClientID"), "1A B");

    // In this layout the fax is a column of the client's row, so a dropped number leaves it empty,
    // and an inactive customer is marked in Status while its row stays.
    company.Change(IdOf(first), {{"Fax", kNull}, {"IsActive", false}});
    ASSERT_TRUE(Fetch(enClients));
    EXPECT_EQ(office.Linked("Client", IdOf(first)).Text("ClientFax"), "");
    EXPECT_EQ(office.Linked("Client", IdOf(first)).Text("Status"), "InActive");
}

/// The older table keeps a client's name only in the key of a row that a fetch adds: a rename in QuickBooks reaches no
/// table of the host, and the next modify, which sends the name, gives QuickBooks the host's name again.
TEST_F(ImportedClient, KeepsNoNameOfItsOwnInAustraliaSoTheNextModifyRenamesItBack) {
    Play("AU");
    const HostRow client = office.AddClient("Acme");
    // The row is given the contact's own key, which is how the two tables belong together here.
    // The checks after the fetch rely on it: the count stays 1 and this row bears the link, so the
    // fetch found it and added no second one.
    const HostRow older = office.Add("Client", "ClientID", {{"ClientID", client.key}});
    ASSERT_TRUE(Send(enClients));
    const std::string link = office.LinkOf(client);
    company.Change(link, {{"Name", "Acme Holdings"}});

    ASSERT_TRUE(Fetch(enClients));
    EXPECT_EQ(office.Count("Client"), 1);
    EXPECT_EQ(office.LinkOf(older), link);
    EXPECT_EQ(office.Read(client).Text("contact_name"), "Acme");

    ASSERT_TRUE(Send(enClients));
    EXPECT_EQ(company.Find("Customer", link).Text("Name"), "Acme");
    EXPECT_THAT(Boxes(), IsEmpty());
}

/// A customer entered in QuickBooks has its street in the first line. The modify leaves that line as it is and puts the
/// host's street below it, so the first line then repeats the second and is no street of its own.
TEST_F(BridgeTest, ReadsAStreetOfQuickBooksOnceAfterTheModifyRepeatedItBelow) {
    company.Add("Customer", {{"Name", "Acme"}, {"BillAddress/Addr1", "1 Main St"}, {"BillAddress/City", "Bangor"}});
    // The fetch comes first because the customer starts in QuickBooks. Round 1 ends with the send
    // that repeats the street, so round 2 is the first to read "1 Main St" twice; it must still
    // give "1 Main St|" and not the same street in both columns.
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(Fetch(enClients) && Send(enClients));
        const Recordset address = office.db.Open(Sql{"SELECT address1, address2 FROM address"});
        EXPECT_EQ(address.Text("address1") + '|' + address.Text("address2"), "1 Main St|") << "after round " << round;
    }
}

/// An address written in QuickBooks with its street on top stays so until the host sends it: a first line edited
/// there is still the street, and so is the first line once the second was.
TEST_F(BridgeTest, TakesTheStreetsOfAnAddressWrittenInQuickBooksAsTheyAreEdited) {
    const std::string link = IdOf(company.Add(
        "Customer", {{"Name", "Acme"}, {"BillAddress/Addr1", "1 Main St"}, {"BillAddress/Addr2", "Floor 2"}}));
    const auto streets = [&] {
        const Recordset address = office.db.Open(Sql{"SELECT address1, address2 FROM address"});
        return address.Text("address1") + '|' + address.Text("address2");
    };
    ASSERT_TRUE(Fetch(enClients));
    // No send has happened yet, so the street is still in the first line and the edit must replace
    // address1, not be taken for a company.
    company.Change(link, {{"BillAddress/Addr1", "3 Main St"}});
    ASSERT_TRUE(Fetch(enClients));
    EXPECT_EQ(streets(), "3 Main St|Floor 2");
    company.Change(link, {{"BillAddress/Addr2", "Floor 3"}});
    // The fetch brings in the second edit, the send writes the streets out in the host's layout,
    // and the last fetch has to read that layout back to the same two values.
    ASSERT_TRUE(Fetch(enClients) && Send(enClients) && Fetch(enClients));
    EXPECT_EQ(streets(), "3 Main St|Floor 3");
}

/// The streets of QuickBooks' bill address as "first|second": the lines below a first line that names the client, or
/// all of them from the first down. A line held twice shows as one more.
std::string StreetsOf(const Element& bill, std::initializer_list<std::string_view> names) {
    std::vector<std::string> lines;
    for (const char* field : {"Addr1", "Addr2", "Addr3"}) {
        // Empty fields are skipped, so a gap between lines closes up and does not count as an
        // empty street.
        if (!bill.Text(field).empty()) lines.push_back(bill.Text(field));
    }
    // Only the first line is held against the names; an equal text further down counts as a
    // street. The check for emptiness must come first, since front() on an empty vector is
    // undefined.
    if (!lines.empty() && std::ranges::find(names, lines.front()) != names.end()) lines.erase(lines.begin());
    // Padding to two gives one street as "A|" and none as "|". Lines are never cut, so a third one
    // shows as "A|B|C" and fails against any expected pair, which is how a repeated line is
    // caught.
    lines.resize(std::max<std::size_t>(lines.size(), 2));
    return Join(lines, "|");
}

/// A client that the host holds without streets leaves the lines typed in QuickBooks as they are when the host sends
/// before it fetches them, on top or below the company, and the fetch brings them in.
TEST_F(BridgeTest, LeavesTheLinesTypedInQuickBooksWhereTheHostHoldsNoStreet) {
    struct Case {
        const char* layout;
        sandbox::RecordFields lines;
        const char* streets;
    };
    const Case cases[] = {{"on top",
                           {{"BillAddress/Addr1", "18 Rue Emile Zola"}, {"BillAddress/Addr2", "Batiment B"}},
                           "18 Rue Emile Zola|Batiment B"},
                          {"below the company",
                           {{"BillAddress/Addr1", "Westfield College"}, {"BillAddress/Addr2", "18 Rue Emile Zola"}},
                           "18 Rue Emile Zola|"}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.layout);
        // A new world for each case keeps the address table down to one client, which the query
        // below depends on, as it names no contact.
        BridgeWorld world;
        const std::string link =
            IdOf(world.company.Add("Customer", {{"Name", "Westfield College"}, {"CompanyName", "Westfield College"}}));
        // The client is created with the link already set, so both sides belong together without
        // any transfer. The lines can then be typed in QuickBooks while the host still knows
        // nothing of them.
        world.office.AddClient("Westfield College", {{"company_name", "Westfield College"}, {"QBLinkID", link}},
                               {{"company_name", "Westfield College"}, {"QBLinkID", link}});
        world.company.Change(link, each.lines);
        for (int round = 1; round <= 2; ++round) {
            // The send must come before the fetch: it goes out while the host holds no streets,
            // and that is the moment when the typed lines could be lost.
            ASSERT_TRUE(world.Send(enClients) && world.Fetch(enClients));
            const Recordset address = world.office.db.Open(Sql{"SELECT address1, address2 FROM address"});
            EXPECT_EQ(address.Text("address1") + '|' + address.Text("address2"), each.streets)
                << "after round " << round;
            // The placeholder line of a modify without streets may stand in for the company's.
            EXPECT_EQ(StreetsOf(world.company.Find("Customer", link)["BillAddress"], {"Westfield College", "."}),
                      each.streets)
                << "after round " << round;
        }
    }
}

/// The add cuts a long company to the first line and blanks its vertical tabs. That line still names the client, and
/// is no street, once QuickBooks has renamed the company.
TEST_F(BridgeTest, KnowsTheCompanyInTheFirstLineAsTheAddWroteIt) {
    // The text is 52 characters long with a vertical tab in it, so the line that the add writes
    // differs from the stored company in both length and content. A plain comparison of the two
    // would not match.
    const std::string longCompany = "Riverside Library Trust for the County\vof Cumberland";
    const HostRow client =
        office.AddClient("Riverside", {{"company_name", longCompany}}, {{"company_name", longCompany}});
    ASSERT_TRUE(Send(enClients));
    company.Change(office.LinkOf(client), {{"CompanyName", "Riverside Trust"}});
    // The fetch follows the rename with no send between, so the first line still carries the old
    // company in its shortened form. The client has no street; were the line not recognised, its
    // text would land in address1.
    ASSERT_TRUE(Fetch(enClients));
    EXPECT_EQ(office.db.Open(Sql{"SELECT address1 FROM address"}).Text("address1"), "");
}

/// What a QuickBooks user or the host can do to a client whose add wrote its company above its street. The streets
/// stay streets on both sides: the host holds them as edited, and QuickBooks has them once, below its first line where
/// that names the client, else from its first line down as they were typed there.
TEST(ClientStreets, StayStreetsWhateverIsDoneToTheClientOnEitherSide) {
    using Edit = std::function<void(BridgeWorld&, const HostRow&, const std::string&)>;
    // Builds an edit of one address column. The address is looked up when the edit runs, because
    // the client's key is not known before then. The column is kept as a view, so callers must
    // pass text that outlives the edit, as the literals below do. Moving modify_date an hour past
    // kNowInUTC dates the client later than the world's present.
    const auto inHost = [](std::string_view column, const char* value) {
        return [column, value](BridgeWorld& world, const HostRow& client, const std::string&) {
            const Value id =
                world.office.db.Open(Sql{"SELECT address_id FROM address WHERE contact_id = ?", client.key}).At(0);
            world.office.Change({"address", "address_id", id.Text()}, {{column, value}});
            world.office.Change(client, {{"modify_date", BridgeWorld::kNowInUTC + std::chrono::hours(1)}});
        };
    };
    // An edit in QuickBooks comes in before the host sends again, as when the books are fetched first.
    const auto inQuickBooks = [](sandbox::RecordFields fields) {
        // The fields are copied into the edit, so it can be applied again for every start.
        // ASSERT_TRUE needs a function that returns void and leaves only this lambda, not the test
        // that called it.
        return [fields](BridgeWorld& world, const HostRow&, const std::string& link) {
            world.company.Change(link, fields);
            ASSERT_TRUE(world.Fetch(enClients));
        };
    };
    // A whole round lies between the two edits, so the second meets a client whose first edit has
    // already passed through both sides.
    const auto both = [](Edit first, Edit second) {
        return [first, second](BridgeWorld& world, const HostRow& client, const std::string& link) {
            first(world, client, link);
            ASSERT_TRUE(world.Send(enClients) && world.Fetch(enClients));
            second(world, client, link);
        };
    };
    const Edit renamedInHost = inHost("company_name", "Hillcrest Schools");
    const Edit renamedInQuickBooks = inQuickBooks({{"CompanyName", "Hillcrest Schools"}});
    const Edit streetInQuickBooks = inQuickBooks({{"BillAddress/Addr2", "410 Summit Road"}});
    const Edit retypedInQuickBooks =
        inQuickBooks({{"BillAddress/Addr1", "500 New Road"}, {"BillAddress/Addr2", "Floor 2"}});
    struct Case {
        const char* edit;
        Edit apply;
        const char* streets;
    };
    // The expected text is what both sides must show, written as StreetsOf writes it. For example,
    // a client with "400 Summit Road" below its company that gets "Floor 2" in the third line ends
    // as "400 Summit Road|Floor 2", whichever side it was entered on.
    const Case cases[] = {
        {"company renamed in the host", renamedInHost, "400 Summit Road|"},
        {"company renamed in QuickBooks", renamedInQuickBooks, "400 Summit Road|"},
        {"company removed in QuickBooks", inQuickBooks({{"CompanyName", kNull}}), "400 Summit Road|"},
        {"customer renamed in QuickBooks", inQuickBooks({{"Name", "Hillcrest Schools"}}), "400 Summit Road|"},
        {"street edited in QuickBooks", streetInQuickBooks, "410 Summit Road|"},
        {"second street added in QuickBooks", inQuickBooks({{"BillAddress/Addr3", "Floor 2"}}),
         "400 Summit Road|Floor 2"},
        {"street edited in the host", inHost("address1", "410 Summit Road"), "410 Summit Road|"},
        {"company renamed and street edited in QuickBooks",
         inQuickBooks({{"CompanyName", "Hillcrest Schools"}, {"BillAddress/Addr2", "410 Summit Road"}}),
         "410 Summit Road|"},
        {"company renamed in the host, then street edited in QuickBooks", both(renamedInHost, streetInQuickBooks),
         "410 Summit Road|"},
        {"company renamed in QuickBooks, then in the host", both(renamedInQuickBooks, renamedInHost),
         "400 Summit Road|"},
        {"both lines typed again in QuickBooks", retypedInQuickBooks, "500 New Road|Floor 2"},
        {"street moved up in QuickBooks",
         inQuickBooks({{"BillAddress/Addr1", "400 Summit Road"}, {"BillAddress/Addr2", kNull}}), "400 Summit Road|"},
        {"company renamed in the host, then both lines typed again in QuickBooks",
         both(renamedInHost, retypedInQuickBooks), "500 New Road|Floor 2"}};
    struct Start {
        const char* entered;
        bool isOfTheHost;
        int roundsBeforeEdit;
    };
    // The three starts hold the same name, company and street but differ in their past: added by
    // the host's send, only fetched so far, or fetched and then sent back once. Each edit has to
    // come out the same for all of them.
    const Start starts[] = {{"entered in the host", true, 0},
                            {"entered in QuickBooks", false, 0},
                            {"entered in QuickBooks and sent back", false, 1}};
    for (const Start& start : starts) {
        for (const Case& each : cases) {
            SCOPED_TRACE(fmt::format("{}, {}", each.edit, start.entered));
            BridgeWorld world;
            // The key stays empty until the first fetch, as a customer entered in QuickBooks has
            // no contact before it.
            HostRow client{"contact", "contact_id", ""};
            std::string link;
            if (start.isOfTheHost) {
                client = world.office.AddClient(
                    "Hillcrest School Board", {{"company_name", "Hillcrest School Board"}},
                    {{"company_name", "Hillcrest School Board"}, {"address1", "400 Summit Road"}, {"city", "Bangor"}});
                ASSERT_TRUE(world.Send(enClients));
                link = world.office.LinkOf(client);
            } else {
                // Typed in the same layout that the host's add uses, company above street, so one
                // table of edits fits every start.
                link = IdOf(world.company.Add("Customer", {{"Name", "Hillcrest School Board"},
                                                           {"CompanyName", "Hillcrest School Board"},
                                                           {"BillAddress/Addr1", "Hillcrest School Board"},
                                                           {"BillAddress/Addr2", "400 Summit Road"},
                                                           {"BillAddress/City", "Bangor"}}));
            }
            ASSERT_TRUE(world.Fetch(enClients));
            // Read through the link for both kinds of start, so the edits and queries below need
            // not know where the client came from.
            client.key = world.office.Linked("contact", link).Text("contact_id");
            for (int round = 0; round < start.roundsBeforeEdit; ++round)
                ASSERT_TRUE(world.Send(enClients) && world.Fetch(enClients));

            each.apply(world, client, link);
            // The second round has no edit before it and shows that the result of the first one is
            // stable.
            for (int round = 1; round <= 2; ++round) {
                ASSERT_TRUE(world.Send(enClients) && world.Fetch(enClients));
                const Recordset address = world.office.db.Open(
                    Sql{"SELECT address1, address2 FROM address WHERE contact_id = ?", client.key});
                EXPECT_EQ(address.Text("address1") + '|' + address.Text("address2"), each.streets)
                    << "after round " << round;
                const Element bill = world.company.Find("Customer", link)["BillAddress"];
                // Both company names are passed because the edit decides which of them the first
                // line bears; either one names the client and is no street.
                EXPECT_EQ(StreetsOf(bill, {"Hillcrest School Board", "Hillcrest Schools"}), each.streets)
                    << "after round " << round;
            }
        }
    }
}

/// Whether no line of QuickBooks' bill address repeats another.
bool HoldsEachLineOnce(const Element& bill) {
    std::vector<std::string> lines;
    for (const char* field : {"Addr1", "Addr2", "Addr3"}) {
        // Empty lines are passed over, otherwise two unused lines would count as a repetition.
        if (bill.Text(field).empty()) continue;
        if (std::ranges::find(lines, bill.Text(field)) != lines.end()) return false;
        lines.push_back(bill.Text(field));
    }
    return true;
}

/// Lines typed in QuickBooks, one or all at once, reach the host as typed, over an address that the host's add wrote
/// below the company or that was written in QuickBooks with its street on top; and rounds in which nobody edits, also
/// after a company changed on one side and fetched twice, leave the streets as they are: the host keeps its own values
/// that QuickBooks holds cut or cleaned, and QuickBooks holds no line twice. Under either option, and both sides
/// settle.
TEST(ClientStreets, ComeInAsTypedAndStayAsTheyAreUnderEitherOption) {
    using Edit = std::function<void(BridgeWorld&, const HostRow&, const std::string&)>;
    // Unlike the edit of the same name in the test above, this one does not fetch; the test itself
    // fetches twice after every edit.
    const auto inQuickBooks = [](sandbox::RecordFields fields) {
        return [fields](BridgeWorld& world, const HostRow&, const std::string& link) {
            world.company.Change(link, fields);
        };
    };
    // Changes the company in the address row alone, by a direct statement, and then dates the
    // client later, as a host edit does in the test above.
    const Edit companyInHost = [](BridgeWorld& world, const HostRow& client, const std::string&) {
        world.office.db.Execute(
            Sql{"UPDATE address SET company_name = 'Summit Schools' WHERE contact_id = ?", client.key});
        world.office.Change(client, {{"modify_date", BridgeWorld::kNowInUTC + std::chrono::hours(1)}});
    };
    // A null street also serves as the mark of a client entered in QuickBooks, so a start in the
    // host must have a first street.
    struct Start {
        const char* entered;
        Value street, street2, city;  ///< of a client that the host entered; Null for one entered in QuickBooks
    };
    const Start starts[] = {{"entered in the host", "400 Summit Road", "Floor 2", kNull},
                            {"entered in QuickBooks", kNull, kNull, kNull},
                            {"entered in the host, longer than QuickBooks' lines",
                             "1400 Commonwealth Avenue, Building C, Suite 1207, Rear Entrance", "4 Tide\vRow",
                             "Newcastle upon Tyne, Tyne and Wear"}};
    struct Case {
        const char* edit;
        Edit apply;
        // Entries match starts by position. A start added later without its texts gets null
        // entries here, and its cases are then skipped without any failure.
        std::array<const char*, std::size(starts)> streets;  ///< the host's after the edit, by start; none: no case
    };
    // The full texts with their vertical tab, since the host must keep them even though QuickBooks
    // holds them shortened and cleaned.
    const char* longStreets = "1400 Commonwealth Avenue, Building C, Suite 1207, Rear Entrance|4 Tide\vRow";
    // Edits of single lines are limited to the start with its street on top; in the other two the
    // company holds the first line, so the same edit would mean something else. The last case
    // suits every start because it also empties the third line, where the second street of a host
    // client sits below company and first street.
    const Case cases[] = {
        {"nothing", inQuickBooks({}), {"400 Summit Road|Floor 2", "3 Mill Lane|Unit 4", longStreets}},
        {"company changed in QuickBooks",
         inQuickBooks({{"CompanyName", "Summit Schools"}}),
         {"400 Summit Road|Floor 2", "3 Mill Lane|Unit 4", longStreets}},
        {"company changed in the host", companyInHost, {"400 Summit Road|Floor 2", "3 Mill Lane|Unit 4", longStreets}},
        {"first line typed again in QuickBooks",
         inQuickBooks({{"BillAddress/Addr1", "5 Mill Lane"}}),
         {nullptr, "5 Mill Lane|Unit 4", nullptr}},
        {"first line typed again in QuickBooks, the others emptied",
         inQuickBooks({{"BillAddress/Addr1", "21 Harbour View"}, {"BillAddress/Addr2", ""}}),
         {nullptr, "21 Harbour View|", nullptr}},
        {"second line typed again in QuickBooks",
         inQuickBooks({{"BillAddress/Addr2", "Unit 5"}}),
         {nullptr, "3 Mill Lane|Unit 5", nullptr}},
        {"both lines typed again in QuickBooks",
         inQuickBooks({{"BillAddress/Addr1", "5 Mill Lane"}, {"BillAddress/Addr2", "Unit 5"}}),
         {nullptr, "5 Mill Lane|Unit 5", nullptr}},
        {"all lines typed again in QuickBooks",
         inQuickBooks(
             {{"BillAddress/Addr1", "500 New Road"}, {"BillAddress/Addr2", "Floor 3"}, {"BillAddress/Addr3", kNull}}),
         {"500 New Road|Floor 3", "500 New Road|Floor 3", "500 New Road|Floor 3"}}};
    for (const bool isMostRecent : {false, true}) {
        for (std::size_t which = 0; which < std::size(starts); ++which) {
            const Start& start = starts[which];
            const bool isOfTheHost = !start.street.IsNull();
            for (const Case& each : cases) {
                const char* expected = each.streets[which];
                if (expected == nullptr) continue;
                SCOPED_TRACE(
                    fmt::format("{}, {}, {}", each.edit, start.entered, isMostRecent ? "most recent" : "options off"));
                BridgeWorld world;
                // Set before the first transfer, so the whole history of the client runs under one
                // option.
                world.bridge.SetUsePreferencesKX(isMostRecent);
                HostRow client{"contact", "contact_id", ""};
                std::string link;
                if (isOfTheHost) {
                    client = world.office.AddClient("Summit School Board", {{"company_name", "Summit School Board"}},
                                                    {{"company_name", "Summit School Board"},
                                                     {"address1", start.street},
                                                     {"address2", start.street2},
                                                     {"city", start.city}});
                    ASSERT_TRUE(world.Send(enClients));
                    link = world.office.LinkOf(client);
                } else {
                    link = IdOf(world.company.Add("Customer", {{"Name", "Mill Studio"},
                                                               {"CompanyName", "Mill Studio"},
                                                               {"BillAddress/Addr1", "3 Mill Lane"},
                                                               {"BillAddress/Addr2", "Unit 4"}}));
                }
                ASSERT_TRUE(world.Fetch(enClients));
                client.key = world.office.Linked("contact", link).Text("contact_id");
                // Checks the city on every reading as well, so a long one that came back shortened
                // fails at the round where it happened. It has to be EXPECT_EQ: the ASSERT form
                // cannot be used in a function that returns a value.
                const auto hostStreets = [&] {
                    const Recordset address = world.office.db.Open(
                        Sql{"SELECT address1, address2, city FROM address WHERE contact_id = ?", client.key});
                    EXPECT_EQ(address.Text("city"), start.city.Text());
                    return address.Text("address1") + '|' + address.Text("address2");
                };

                each.apply(world, client, link);
                // The second fetch meets the same customer again with no send between, so it must
                // read the lines as the first one did, even though the host's row has changed
                // meanwhile.
                ASSERT_TRUE(world.Fetch(enClients) && world.Fetch(enClients));
                EXPECT_EQ(hostStreets(), expected) << "after two fetches";
                std::string quickBooksBefore;
                // No one edits during these rounds. The first send may still rewrite QuickBooks'
                // lines, so they are compared only between rounds 2 and 3, while the host's
                // streets and the absence of repeated lines are checked every time.
                for (int round = 1; round <= 3; ++round) {
                    ASSERT_TRUE(world.Send(enClients) && world.Fetch(enClients));
                    EXPECT_EQ(hostStreets(), expected) << "after round " << round;
                    const Element bill = world.company.Find("Customer", link)["BillAddress"];
                    EXPECT_TRUE(HoldsEachLineOnce(bill)) << LinesOf(bill) << " after round " << round;
                    const std::string quickBooksNow = LinesOf(bill);
                    if (round == 3) {
                        EXPECT_EQ(quickBooksNow, quickBooksBefore);
                    }
                    quickBooksBefore = quickBooksNow;
                }
            }
        }
    }
}

}  // namespace
}  // namespace plqb
