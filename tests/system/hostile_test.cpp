// Text that could break a statement or a document, in every place where outside text enters: the host's columns,
// QuickBooks' fields, PassedID and the saved filters. It must arrive as it is, cut, or with blanks for what XML
// cannot carry, and never become part of a statement.

#include "sandbox/seed/seed.h"
#include "support/bridge_test.h"

namespace plqb {
namespace {

using testing::Each;

/// Each text but the empty one holds this, so that a statement that took it in can be caught.
constexpr std::string_view kMarker = "Zq";

constexpr int kExpense = 6;  // an account type

struct HostileText {
    const char* label;
    std::string text;
};

std::string Repeated(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

const HostileText kHostile[] = {
    {"quotes", "Zq O'Brien \"Ltd\" ''"},
    {"markup", "Zq <b>R&amp;D</b> & ]]> <!--"},
    {"control", "Zq\x01tab\tbell\x07unit\x1f."},
    {"percent", "Zq 100% _off_ [a-z]*"},
    {"separators", "Zq a:b, c#d; e\\f"},
    {"broken UTF-8",
     "Zq \xFF\xFE"
     "caf\xC3"
     " \xE2\x82"
     "x"},
    {"non-ASCII", "Zq M\u00fcller \u2013 S\u00f8n \u682a\u5f0f\u4f1a\u793e \U0001F3D7"},
    {"overlong", "Zq " + Repeated("\u03a9x", 160)},
    {"statement", "Zq'); DELETE FROM contact; --"},
};

/// The first `limit` characters of a UTF-8 text.
std::string Cut(std::string_view text, std::size_t limit) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < limit; ++characters) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return std::string(text.substr(0, end));
}

/// The length of the UTF-8 sequence that starts the text, or 0 when it starts with a byte that is no character.
std::size_t SequenceAt(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    if (length == 0 || length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
    }
    return length;
}

/// What XML can carry of the text: a blank for each control character but tab, line feed and carriage return, and
/// for each byte that is no UTF-8.
std::string Carried(std::string_view text) {
    std::string carried;
    while (!text.empty()) {
        const std::size_t length = SequenceAt(text);
        const bool isControl = length == 1 && static_cast<unsigned char>(text[0]) < 0x20 && text[0] != '\t' &&
                               text[0] != '\n' && text[0] != '\r';
        carried += length == 0 || isControl ? std::string(" ") : std::string(text.substr(0, length));
        text.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return carried;
}

std::string Blanked(std::string text, std::string_view marks) {
    for (char& c : text) {
        if (marks.find(c) != std::string_view::npos) c = ' ';
    }
    return text;
}

class Hostile : public BothWaysTest {
protected:
    Hostile() {
        database.SetHook([this](const sandbox::Statement& statement) {
            if (statement.Contains(kMarker)) spliced.emplace_back(statement.text);
        });
    }

    std::vector<std::string> spliced;
};
INSTANTIATE_TEST_SUITE_P(, Hostile, kBothWays, CountryName);

TEST_P(Hostile, HostTextReachesQuickBooksWholeOrCut) {
    std::vector<std::pair<const HostileText*, HostRow>> clients;
    for (const HostileText& hostile : kHostile) {
        const std::string name = std::string(hostile.label) + ' ' + hostile.text;
        clients.emplace_back(&hostile, office.AddClient(Cut(name, 100), {},
                                                        {{"company_name", Cut(hostile.text, 100)},
                                                         {"address1", Cut(hostile.text, 100)},
                                                         {"city", Cut(hostile.text, 50)},
                                                         {"first_name", Cut(hostile.text, 50)}}));
    }

    EXPECT_TRUE(Send(enClients));
    for (const auto& [hostile, client] : clients) {
        SCOPED_TRACE(hostile->label);
        const Element customer = company.Find("Customer", office.LinkOf(client));
        ASSERT_TRUE(customer) << "not sent";
        const std::string name = std::string(hostile->label) + ' ' + hostile->text;
        EXPECT_EQ(customer.Text("Name"), Cut(Carried(name), 41));
        EXPECT_EQ(customer.Text("CompanyName"), Cut(Carried(hostile->text), 41));
        EXPECT_EQ(customer.Text("FirstName"), Cut(Carried(hostile->text), 25));
        EXPECT_EQ(customer.Text("BillAddress/Addr2"), Cut(Carried(hostile->text), 41));
        // Only the SDK way blanks the commas of a city.
        const std::string city = Cut(Carried(hostile->text), 31);
        EXPECT_EQ(customer.Text("BillAddress/City"), IsAustralian() ? city : Blanked(city, ","));
    }
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_THAT(spliced, IsEmpty());
}

TEST_P(Hostile, QuickBooksTextReachesTheHostWholeOrCut) {
    std::vector<std::pair<const HostileText*, std::string>> customers;
    for (const HostileText& hostile : kHostile) {
        const std::string name = Cut(Carried(std::string(hostile.label) + ' ' + hostile.text), 41);
        const Element customer = company.Add("Customer", {{"Name", name},
                                                          {"CompanyName", Cut(Carried(hostile.text), 41)},
                                                          {"FirstName", Cut(Carried(hostile.text), 25)},
                                                          {"BillAddress/Addr2", Cut(Carried(hostile.text), 41)},
                                                          {"BillAddress/City", Cut(Carried(hostile.text), 31)},
                                                          {"Notes", Carried(hostile.text)}});
        customers.emplace_back(&hostile, IdOf(customer));
    }

    EXPECT_TRUE(Fetch(enClients));
    for (const auto& [hostile, link] : customers) {
        SCOPED_TRACE(hostile->label);
        const std::string name = Cut(Carried(std::string(hostile->label) + ' ' + hostile->text), 41);
        if (IsAustralian()) {
            const Recordset client = office.Linked("Client", link);
            EXPECT_EQ(client.Text("ClientCompany"), Cut(Carried(hostile->text), 41));
            EXPECT_EQ(client.Text("ClientCity"), Cut(Carried(hostile->text), 31));
        } else {
            const Recordset contact = office.Linked("contact", link);
            EXPECT_EQ(contact.Text("clc_contact_name_display"), Blanked(name, ",#;:'"));
            EXPECT_EQ(contact.Text("company_name"), Cut(Carried(hostile->text), 41));
            const Recordset address = office.Linked("address", link);
            EXPECT_EQ(address.Text("city"), Cut(Carried(hostile->text), 31));
        }
    }
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_THAT(spliced, IsEmpty());
}

TEST_P(Hostile, PassedIdIsBoundOrRefused) {
    const HostRow client = office.AddClient("Acme");
    for (const HostileText& hostile : kHostile) {
        SCOPED_TRACE(hostile.label);
        desktop.ClearHistory();
        bridge.SetPassedID(hostile.text);

        // The id of a client is a GUID, which the database will not compare with such a text.
        EXPECT_FALSE(Send(enClients));
        EXPECT_THAT(Boxes(), ElementsAre(AllOf(HasSubstr("Conversion failed"), HasSubstr("to uniqueidentifier"),
                                               HasSubstr("MoveClientsToQB"))));
        // Time entries are narrowed by their links, which are texts, and none is named.
        desktop.ClearHistory();
        EXPECT_TRUE(Send(enTimeEntries));
        EXPECT_THAT(Boxes(), IsEmpty());
        // An invoice is named by its project's key and its number, separated by a comma.
        if (hostile.text.find(',') == std::string::npos) {
            EXPECT_TRUE(Send(enInvoices));
            EXPECT_THAT(Boxes(), IsEmpty());
        } else {
            EXPECT_FALSE(Send(enInvoices));
            EXPECT_THAT(Boxes(), ElementsAre(AllOf(HasSubstr("to uniqueidentifier"), HasSubstr("MoveInvoicesToQB"))));
        }
    }
    EXPECT_EQ(office.LinkOf(client), "");
    EXPECT_THAT(company.Sent("CustomerAddRq"), IsEmpty());
    EXPECT_THAT(spliced, IsEmpty());
}

TEST_P(Hostile, APassedIdFetchesNothing) {
    company.Add("Customer", {{"Name", "Acme"}});
    for (const HostileText& hostile : kHostile) {
        SCOPED_TRACE(hostile.label);
        desktop.ClearHistory();
        bridge.SetPassedID(hostile.text);
        // QuickBooks' ids are plain ASCII; what cannot be one is refused before or by QuickBooks, if at all.
        Fetch(enClients);
        EXPECT_THAT(Boxes(), Each(HasSubstr("ListID")));
    }
    EXPECT_EQ(IsAustralian() ? office.Count("Client") : office.Count("contact"), 0);
    EXPECT_THAT(spliced, IsEmpty());
}

TEST_P(Hostile, ASavedFilterIsBoundAndMatchesItsTextExactly) {
    bridge.SetUsePreferencesKX(true);
    office.SetSetting("QBSEND__Accounts_OptFilter1b", "True");
    const HostRow other = office.Add("AccountList", "AccountID",
                                     {{"AccountID", "1"}, {"AccountName", "Other"}, {"AccountTypeID", kExpense}});
    std::vector<std::pair<const HostileText*, HostRow>> accounts;
    for (const HostileText& hostile : kHostile) {
        const std::string name = Cut(hostile.text, 100);
        accounts.emplace_back(
            &hostile, office.Add("AccountList", "AccountID",
                                 {{"AccountID", hostile.label}, {"AccountName", name}, {"AccountTypeID", kExpense}}));
    }

    for (const auto& [hostile, account] : accounts) {
        SCOPED_TRACE(hostile->label);
        office.SetSetting("QBSEND__Accounts_cmbFilter1a", Cut(hostile->text, 100));
        office.SetSetting("QBSEND__Accounts_cmbFilter1b", Cut(hostile->text, 100));
        company.ClearSent();
        Send(enAccounts);
        // Only the account of that very name is asked for, whatever QuickBooks then makes of the name.
        EXPECT_THAT(TextsOf(company.Sent("AccountAddRq"), "AccountAdd/Name"),
                    ElementsAre(StartsWith(Cut(Carried(hostile->text), 31))));
    }
    EXPECT_EQ(office.LinkOf(other), "");
    EXPECT_THAT(spliced, IsEmpty());
}

TEST_P(Hostile, ASalutationTooLongForQuickBooksIsRefusedOnTheSdkWayAndCutOnTheQbxmlWay) {
    const HostRow client = office.AddClient("Acme", {}, {{"salutation", "Right Honourable Sir"}});

    EXPECT_TRUE(Send(enClients));
    if (IsAustralian()) {
        EXPECT_EQ(company.Find("Customer", office.LinkOf(client)).Text("Salutation"), "Right Honourabl");
        EXPECT_THAT(Boxes(), IsEmpty());
    } else {
        EXPECT_EQ(office.LinkOf(client), "");
        EXPECT_THAT(Boxes(), ElementsAre(AllOf(HasSubstr("Salutation: the value is longer than 15 characters"),
                                               HasSubstr("MoveClientsToQB"))));
    }
}

/// What the sample office sent, with hostile text in the free-text columns of its rows, or without.
struct SampleRun {
    sandbox::Simulation::Counts records;
    std::vector<std::string> boxes;
    std::vector<std::string> notes;  ///< of the time tracking sent
    std::vector<std::string> spliced;
};

SampleRun SendTheSampleOffice(const std::string& country, const std::string* hostile) {
    BridgeWorld world;
    world.company.SetEdition({.country = country});
    sandbox::Seed(world.office, world.company, country, BridgeWorld::kNow.Date());
    SampleRun run;
    if (hostile) {
        const std::string text = *hostile;
        world.office.db.Execute(Sql{"UPDATE time_expense SET description = ?, notes = ?", Cut(text, 255), text});
        world.office.db.Execute(Sql{"UPDATE address SET address1 = ?, address2 = ?, city = ?", Cut(text, 100),
                                    Cut(text, 100), Cut(text, 50)});
        world.database.SetHook([&](const sandbox::Statement& statement) {
            if (statement.Contains(kMarker)) run.spliced.emplace_back(statement.text);
        });
    }
    world.Send(enAll);
    world.Send(enExpenseLog);
    run.records = world.simulation.RecordCounts();
    run.boxes = world.Boxes();
    run.notes = TextsOf(world.company.Sent("TimeTrackingAddRq"), "TimeTrackingAdd/Notes");
    return run;
}

class HostileSample : public testing::TestWithParam<const char*> {};
INSTANTIATE_TEST_SUITE_P(, HostileSample, kBothWays, CountryName);

TEST_P(HostileSample, SendsAllThatItSendsWithoutIt) {
    const SampleRun usual = SendTheSampleOffice(GetParam(), nullptr);
    ASSERT_THAT(usual.notes, Not(IsEmpty()));
    std::vector<HostileText> texts(std::begin(kHostile), std::end(kHostile));
    texts.push_back({"empty", ""});  // elsewhere it means "none", and is no hostile value
    for (const HostileText& hostile : texts) {
        SCOPED_TRACE(hostile.label);
        const SampleRun run = SendTheSampleOffice(GetParam(), &hostile.text);
        EXPECT_EQ(run.records, usual.records);
        EXPECT_EQ(run.boxes, usual.boxes);
        EXPECT_THAT(run.notes, Each(Cut(Carried(hostile.text), 255)));
        EXPECT_THAT(run.spliced, IsEmpty());
    }
}

}  // namespace
}  // namespace plqb
