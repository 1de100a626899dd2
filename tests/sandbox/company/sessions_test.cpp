#include "fixture.h"
#include "platform/qbxml/request.h"

namespace plqb::sandbox {
namespace {

using CompanySessions = CompanyTest;

std::string AddVendor(std::string_view name) {
    return Request("VendorAdd", fmt::format("<Name>{}</Name>", name));
}

TEST_F(CompanySessions, EachEditionTakesItsOwnCountryOnly) {
    const std::pair<const char*, std::string_view> editions[] = {
        {"US", "3.0"}, {"CA", "CA3.0"}, {"UK", "UK3.0"}, {"AU", "3.0"}};
    for (const auto& [country, header] : editions) {
        company.SetEdition({.country = country, .hostVersion = 12});
        for (const auto& other : editions) {
            EXPECT_EQ(NumberRaisedBy([&] {
                          return manager->QueryHost(other.first, {3, 0});
                      }),
                      other.first == country ? 0 : errors::kVersionNotSupported);
            EXPECT_EQ(NumberRaisedBy([&] { return manager->DoRequests(Document("<HostQueryRq/>", other.second)); }),
                      other.second == header ? 0 : errors::kVersionNotSupported);
        }
        const Element host = RecordsOf(manager->QueryHost(country, {3, 0})->Detail(0)).at(0);
        EXPECT_THAT(Texts(host, {"Country", "MajorVersion"}), ElementsAre(country, "12"));
    }
    company.SetEdition({.reportedCountry = ""});
    EXPECT_FALSE(Send("<HostQueryRq/>").Record().Has("Country"));
}

TEST_F(CompanySessions, TheProcessorKeepsToItsProtocol) {
    const auto processor = company.CreateRequestProcessor();
    const auto ask = [&](const std::string& ticket) { processor->ProcessRequest(ticket, Document("<HostQueryRq/>")); };
    EXPECT_THROW(processor->BeginSession("", OpenMode::DontCare), Error);
    processor->OpenConnection("id", "name");
    EXPECT_THROW(ask(""), Error);

    company.ClearSent();
    company.On("BeginSession").Raise(Hresult(0x80040416));
    EXPECT_EQ(NumberRaisedBy([&] { processor->BeginSession("", OpenMode::DontCare); }), Hresult(0x80040416));
    const std::string ticket = processor->BeginSession("B.QBW", OpenMode::SingleUser);
    EXPECT_THAT(company.Calls(), ElementsAre("BeginSession(, 2)", "BeginSession(B.QBW, 0)"));
    EXPECT_EQ(company.OpenSessions(), 2);
    EXPECT_NO_THROW(ask(ticket));
    EXPECT_THROW(ask("forged"), Error);

    processor->EndSession(ticket);
    EXPECT_THROW(ask(ticket), Error);
    processor->CloseConnection();
    EXPECT_EQ(company.OpenSessions(), 1);
    EXPECT_EQ(company.OpenConnections(), 1);
}

TEST_F(CompanySessions, KeepsSubscriptions) {
    company.SetEdition({.country = "AU"});
    auto set = MessageSet::ForSubscriptions("CA", {3, 0});
    for (const std::string_view step : {"Query", "Add", "Add", "Query", "Del", "Del", "Add"}) {
        auto request = set.Append(step == "Del" ? "SubscriptionDelRq" : fmt::format("UIEventSubscription{}Rq", step));
        if (step == "Del") request["SubscriptionType"].Set("UI");
        if (step == "Add") {
            request = request["UIEventSubscriptionAdd"];
            request["DeliveryPolicy"].Set("DeliverAlways");
            request["CompanyFileEventSubscription/CompanyFileEventOperation"].Set("Open");
        }
        request["SubscriberID"].Set("{535004C6-3559-497d-B652-C3BF6B5E8DBF}");
    }
    std::vector<int> statuses;
    for (const Response& response : ResponseSet::Parse(manager->DoSubscriptionRequests(set.ToXml())->ToXml())) {
        statuses.push_back(response.statusCode);
    }
    EXPECT_THAT(statuses, ElementsAre(1, 0, 3180, 0, 0, 3120, 0));
    EXPECT_THAT(company.Subscriptions(), ElementsAre("UI"));
}

TEST_F(CompanySessions, ScriptsPickTheirRequests) {
    company.On("VendorAddRq").Nth(2).Answer(3100);
    company.On("VendorAddRq").Nth(2).Answer(3261, "No access");
    company.On().Nth(6).Always().Answer(3250);
    std::string requests = "<HostQueryRq/>";
    for (const auto* name : {"A", "B", "C", "D", "E", "F"}) requests += AddVendor(name);

    std::vector<int> statuses;
    for (const Response& response : SendAll(requests)) statuses.push_back(response.statusCode);

    EXPECT_THAT(statuses, ElementsAre(0, 0, 3100, 3261, 0, 3250, 3250));
    EXPECT_THAT(Texts(company.All("Vendor"), "Name"), ElementsAre("A", "D"));
    EXPECT_THAT(Texts(company.Sent("VendorAddRq"), "VendorAdd/Name"), ElementsAre("A", "B", "C", "D", "E", "F"));
    EXPECT_THROW(company.On("VendorAdd"), Error);
}

TEST_F(CompanySessions, AFailureComesBeforeOrAfterTheWork) {
    company.On().Nth(2).Raise(7);
    EXPECT_EQ(NumberRaisedBy([&] { return SendAll(AddVendor("Raised") + AddVendor("Too")); }), 7);
    company.On().Reply("<QBXML>");
    EXPECT_EQ(NumberRaisedBy([&] { return Send(AddVendor("Replied")); }), errors::kAnswerNotUnderstood);
    company.On().LoseAnswer(8);
    EXPECT_EQ(NumberRaisedBy([&] { return Send(AddVendor("Lost")); }), 8);
    company.On().Replace("ListID>", "Other>");
    EXPECT_EQ(IdOf(Send(AddVendor("Damaged")).Record()), "");
    company.On().Before([&] { company.Add("Customer", {{"Name", "Raced"}}); });
    EXPECT_EQ(Send(AddVendor("Raced")).statusCode, status::kNameInUse);

    EXPECT_THAT(Texts(company.All("Vendor"), "Name"), ElementsAre("Lost", "Damaged"));
}

TEST_F(CompanySessions, ShowsWhatItWasAskedWithoutKeepingIt) {
    std::vector<std::string> seen;
    company.OnDocument([&](const std::string& document) { seen.push_back(document); });
    company.SetRecording(false);
    company.Add("Invoice", {{"TxnID", "I"}});
    const char* request =
        "<TxnDisplayModRq><TxnDisplayModType>Invoice</TxnDisplayModType><TxnID>I</TxnID></TxnDisplayModRq>";

    EXPECT_EQ(manager->DoRequests(Document(request))->Detail(0), nullptr);

    EXPECT_THAT(seen, ElementsAre(Document(request)));
    EXPECT_THAT(company.Displayed(), ElementsAre("I"));
    EXPECT_TRUE(company.Documents().empty());
}

}  // namespace
}  // namespace plqb::sandbox
