/*
 * Exercises both directions of the qbXML exchange as plain text, with no QuickBooks running. The
 * request tests append requests to a MessageSet, reach fields by path, set values and compare the
 * XML or the text of a field. The answer tests parse one sample, kAnswer, into a ResponseSet and
 * walk its Elements; the same sample, cut short at every length, must be refused. Failures are
 * compared by number through NumberRaisedBy, where 0 means that nothing was raised.
 */
#include <gmock/gmock.h>

#include "platform/error.h"
#include "platform/qbxml/request.h"
#include "platform/qbxml/response.h"
#include "support/raised.h"

namespace plqb {
namespace {

using namespace literals;
using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;

MessageSet UsSet() {
    return MessageSet::ForSdk("US", {3, 0});
}

// The fields are set out of order on purpose: CustomerRef comes last here but first in the XML,
// and its ListID goes before its FullName. Only repeated elements, like the two invoice lines, and
// the requests themselves keep the order of the calls.
TEST(MessageSet, WritesWireOrderWhateverTheOrderOfSetting) {
    auto set = MessageSet::ForSdk("CA", {3, 0});
    const auto invoice = set.Append("InvoiceAddRq")["InvoiceAdd"];
    invoice.Append("InvoiceLineAdd")["Desc"].Set("first");
    // An empty text still writes the element, which differs from not setting it.
    invoice["Memo"].Set("");
    // Asking for a limit must leave no trace: BillAddress does not appear in the expected XML.
    EXPECT_EQ(invoice["BillAddress/City"].GetMaxLength(), 31U);
    // Keep writes the element although nothing inside it is set.
    invoice["ShipAddress"].Keep();
    invoice.Append("InvoiceLineAdd")["Desc"].Set("second");
    // Null counts as not present here, so no RefNumber is written.
    invoice["RefNumber"].SetCutIfPresent(kNull);
    invoice["CustomerRef/FullName"].Set("Acme");
    invoice["CustomerRef/ListID"].Set("1-1");
    set.Append("HostQueryRq");

    EXPECT_EQ(set.ToXml(),
              R"(<?xml version="1.0" ?><?qbxml version="CA3.0"?><QBXML><QBXMLMsgsRq onError="continueOnError">)"
              R"(<InvoiceAddRq requestID="0"><InvoiceAdd>)"
              "<CustomerRef><ListID>1-1</ListID><FullName>Acme</FullName></CustomerRef>"
              "<ShipAddress></ShipAddress><Memo></Memo><InvoiceLineAdd><Desc>first</Desc></InvoiceLineAdd>"
              "<InvoiceLineAdd><Desc>second</Desc></InvoiceLineAdd></InvoiceAdd></InvoiceAddRq>"
              R"(<HostQueryRq requestID="1"></HostQueryRq></QBXMLMsgsRq></QBXML>)");
}

// The 24 characters of County go out whole, without an error. Here a request has a requestID only
// if Append was given one, whereas the sets made by ForSdk number their requests from 0.
TEST(MessageSet, LeavesTheJudgingToQuickBooksForTheProcessor) {
    auto set = MessageSet::ForProcessor();
    set.Append("CustomerModRq")["CustomerMod/BillAddress/County"].Set("Far more than twenty-one");
    set.Append("HostQueryRq", "0");
    EXPECT_EQ(set.ToXml(), R"(<?xml version="1.0" encoding='iso-8859-1' ?> <?qbxml version="2.1"?> )"
                           R"(<QBXML><QBXMLMsgsRq onError="continueOnError"><CustomerModRq><CustomerMod><BillAddress>)"
                           "<County>Far more than twenty-one</County></BillAddress></CustomerMod></CustomerModRq>"
                           R"(<HostQueryRq requestID="0"></HostQueryRq></QBXMLMsgsRq></QBXML>)");
}

// References into the set must outlive ToXml, a later Append and the removal of their parent.
// Unsetting VendorAddress also clears State, and setting State through the old reference brings
// the parent back.
TEST(MessageSet, CanBeChangedAndExtendedAfterItWasSent) {
    auto set = UsSet();
    const auto vendor = set.Append("VendorAddRq")["VendorAdd"];
    const auto state = vendor["VendorAddress/State"];
    vendor["Name"].Set("Acme");
    state.Set("Ohio");
    EXPECT_THAT(set.ToXml(), HasSubstr("<State>Ohio</State>"));

    vendor["VendorAddress"].Unset();
    vendor["Name"].Set("1Acme");
    set.Append("VendorQueryRq");
    EXPECT_FALSE(state.IsSet());
    EXPECT_THAT(set.ToXml(), HasSubstr("<VendorAdd><Name>1Acme</Name></VendorAdd></VendorAddRq><VendorQueryRq"));

    state.Set("Utah");
    EXPECT_THAT(set.ToXml(), HasSubstr("<VendorAddress><State>Utah</State></VendorAddress>"));
}

TEST(MessageSet, WritesAValueAsItsElementDemands) {
    // The element decides the format for numbers, while text passes as it is: the number 7 becomes
    // "7.00" as an Amount, but the text "7" stays "7". Amounts round halves away from zero on the
    // decimal digits, so -2.675 gives "-2.68" even though the nearest double lies slightly closer
    // to zero. A Rate has at most five decimals and no trailing zeros.
    const std::tuple<const char*, Value, const char*> cases[] = {
        {"InvoiceLineAdd/Amount", 2.665_money, "2.67"},
        {"InvoiceLineAdd/Amount", -2.675, "-2.68"},
        {"InvoiceLineAdd/Amount", 7, "7.00"},
        {"InvoiceLineAdd/Amount", "7", "7"},
        {"InvoiceLineAdd/Rate", 100.0 / 3, "33.33333"},
        {"InvoiceLineAdd/Rate", 100_money, "100"},
        {"InvoiceLineAdd/Quantity", 0.000015, "0.00002"},
        {"TxnDate", DateTime(2013, 3, 4, 14, 39), "2013-03-04"},
        {"IsPending", -1, "true"},
        {"IsPending", false, "false"},
        {"RefNumber", 1001, "1001"},
        {"Memo", kNull, ""},
    };
    auto set = UsSet();
    const auto invoice = set.Append("InvoiceAddRq")["InvoiceAdd"];
    for (const auto& [path, value, text] : cases) {
        invoice[path].Set(value);
        EXPECT_EQ(invoice[path].Text(), text) << path;
    }

    // This field takes a time as well, so midnight is written out, whereas TxnDate above drops its
    // time.
    const auto from = set.Append("CustomerQueryRq")["FromModifiedDate"];
    from.Set(DateTime(2013, 3, 4));
    EXPECT_EQ(from.Text(), "2013-03-04T00:00:00");
    const auto duration = set.Append("TimeTrackingAddRq")["TimeTrackingAdd/Duration"];
    // Hours are not carried over into days: 25 hours stay "25H".
    duration.SetDuration(25h + 30min);
    EXPECT_EQ(duration.Text(), "PT25H30M0S");
}

TEST(MessageSet, SendsAnyTextAsAsciiThatReadsBackTheSame) {
    auto set = UsSet();
    const auto customer = set.Append("CustomerAddRq")["CustomerAdd"];
    customer["Name"].Set("<A&\"é€😀\">");
    // The limit counts characters, not bytes: five of the six letters remain, though they take ten
    // bytes in UTF-8.
    customer["MiddleName"].SetCut("ÄÖÜäöü");
    // The vertical tab, the stray byte FF, the character U+FFFF and the unfinished sequence C3
    // each become one space. The literal is split because a hex escape would swallow a following d
    // or e as one more digit.
    customer["Notes"].Set(
        "a\r\nb\vc\xFF"
        "d\xEF\xBF\xBF"
        "e\xC3");

    const std::string xml = set.ToXml();
    // The range also excludes raw line breaks. They have to go out as character references,
    // because an XML parser would turn a raw "\r\n" into "\n".
    EXPECT_TRUE(std::ranges::all_of(xml, [](char c) { return c >= ' ' && c <= '~'; }));
    const Element sent = Element::Parse(xml)["QBXMLMsgsRq/CustomerAddRq/CustomerAdd"];
    EXPECT_EQ(sent.Text("Name"), "<A&\"é€😀\">");
    EXPECT_EQ(sent.Text("MiddleName"), "ÄÖÜäö");
    EXPECT_EQ(sent.Text("Notes"), "a\r\nb c d e ");
}

TEST(MessageSet, RefusesWhatTheSdkRefuses) {
    using Fields = std::vector<std::pair<const char*, std::string>>;
    // Two errors are told apart. An unknown name, a text set on a container such as ParentRef, or
    // a subscription request in an ordinary set is an invalid argument; content that breaks a rule
    // makes the request not valid. The query rows cover filters that exclude each other, such as
    // ListID with NameRangeFilter, and ones that combine, such as TxnID with IncludeLineItems.
    const std::tuple<const char*, Fields, int> cases[] = {
        {"CustomerAddRq", {{"CustomerAdd/Name", std::string(41, 'x')}}, 0},
        {"CustomerAddRq", {{"CustomerAdd/Name", std::string(42, 'x')}}, errors::kRequestNotValid},
        {"CustomerAddRq", {{"CustomerAdd/Phone", "1"}}, errors::kRequestNotValid},
        {"CustomerAddRq", {}, errors::kRequestNotValid},
        {"CustomerAddRq", {{"CustomerAdd/Nmae", "A"}}, errors::kInvalidArgument},
        {"CustomerAddRq", {{"CustomerAdd/ParentRef", "A"}}, errors::kInvalidArgument},
        {"CustomerAddRq", {{"CustomerAdd/Name", "A"}, {"CustomerAdd/OpenBalance", "1.5"}}, errors::kRequestNotValid},
        {"SubscriptionDelRq", {}, errors::kInvalidArgument},
        {"CustomerQueryRq", {{"ListID", ""}}, errors::kRequestNotValid},
        {"CustomerQueryRq", {{"ActiveStatus", "all"}}, errors::kRequestNotValid},
        {"CustomerQueryRq", {{"ToModifiedDate", "2013-02-30"}}, errors::kRequestNotValid},
        {"CustomerQueryRq", {{"ToModifiedDate", "2013-02-28"}, {"NameRangeFilter/ToName", "B"}}, 0},
        {"CustomerQueryRq", {{"ListID", "1"}, {"NameRangeFilter/ToName", "B"}}, errors::kRequestNotValid},
        {"BillQueryRq", {{"TxnID", "1"}, {"IncludeLineItems", "true"}}, 0},
        {"BillQueryRq", {{"TxnDateRangeFilter/ToTxnDate", "2013-02-28"}, {"EntityFilter/FullName", "A"}}, 0},
        {"BillQueryRq",
         {{"TxnDateRangeFilter/ToTxnDate", "2013-02-28"}, {"ModifiedDateRangeFilter/ToModifiedDate", "2013-02-28"}},
         errors::kRequestNotValid},
    };
    for (const auto& row : cases) {
        // The whole life of a request runs inside the call, so an error counts whether Append, the
        // path, Set or ToXml raises it.
        const auto build = [&] {
            auto set = UsSet();
            const auto request = set.Append(std::get<0>(row));
            for (const auto& [path, text] : std::get<1>(row)) request[path].Set(text);
            return set.ToXml();
        };
        EXPECT_EQ(NumberRaisedBy(build), std::get<2>(row)) << testing::PrintToString(row);
    }
    EXPECT_EQ(NumberRaisedBy([] { return UsSet().ToXml(); }), errors::kRequestNotValid);
    EXPECT_EQ(NumberRaisedBy([] { return MessageSet::ForSdk("US", {0, 0}); }), errors::kVersionNotSupported);
}

TEST(MessageSet, KnowsWhatEachCountryAndVersionHas) {
    struct Case {
        const char* country;
        QBVersion version;
        const char* request;
        const char* path;
        bool exists;
    };
    // A later version is not always a superset: TimeTrackingAdd/Rate exists for US 2.1 but not for
    // 3.0. Elements known elsewhere raise kNotInThisVersion, unlike the misspelt name in the test
    // before.
    const Case cases[] = {
        {"US", {3, 0}, "VendorAddRq", "VendorAdd/VendorAddress/Province", false},
        {"CA", {3, 0}, "VendorAddRq", "VendorAdd/VendorAddress/Province", true},
        {"CA", {3, 0}, "VendorAddRq", "VendorAdd/VendorAddress/State", false},
        {"CA", {3, 0}, "VendorAddRq", "VendorAdd/VendorAddress/County", false},
        {"UK", {3, 0}, "VendorAddRq", "VendorAdd/VendorAddress/County", true},
        {"US", {2, 1}, "CustomerModRq", "CustomerMod/ParentRef/ListID", false},
        {"US", {2, 1}, "TimeTrackingAddRq", "TimeTrackingAdd/Rate", true},
        {"US", {3, 0}, "TimeTrackingAddRq", "TimeTrackingAdd/Rate", false},
        {"US", {1, 0}, "TxnDelRq", "TxnID", false},
    };
    for (const Case& c : cases) {
        auto set = MessageSet::ForSdk(c.country, c.version);
        // ToXml is not called, since these requests hold a single field and would also be judged
        // on what else they need.
        EXPECT_EQ(NumberRaisedBy([&] { set.Append(c.request)[c.path].Set("1"); }),
                  c.exists ? 0 : errors::kNotInThisVersion)
            << c.country << ' ' << c.path;
    }
}

TEST(MessageSet, PutsSubscriptionsIntoTheirOwnEnvelope) {
    auto set = MessageSet::ForSubscriptions("UK", {3, 0});
    set.Append("UIEventSubscriptionQueryRq")["SubscriberID"].Set("{535004C6-3559-497d-B652-C3BF6B5E8DBF}");
    EXPECT_THAT(set.ToXml(), HasSubstr(R"(<?qbxml version="UK3.0"?><QBXML><QBXMLSubscriptionMsgsRq><UIEvent)"));
    EXPECT_THAT(set.ToXml(), Not(HasSubstr("onError")));
}

// Each oddity has a check below. Novelty holds a ListID but must not count as a record, and the
// declared windows-1252 must not change how the ö in the literal is read.
constexpr std::string_view kAnswer = R"(<?xml version="1.0" encoding="windows-1252" ?>
<QBXML>
  <QBXMLMsgsRs>
    <CustomerQueryRs requestID="0" statusCode="0" statusSeverity="Info" statusMessage="Status OK">
      <Novelty><ListID>no</ListID></Novelty>
      <CustomerRet>
        <ListID>1-1</ListID>
        <TimeModified>2013-03-04T14:39:03-08:00</TimeModified>
        <Name>M&#252;ller &amp; Söhne</Name>
        <ParentRef>
          <FullName> </FullName>
        </ParentRef>
        <Phone/>
        <Notes>a<![CDATA[<b>]]>c</Notes>
      </CustomerRet>
      <CustomerRet><ListID>2-1</ListID></CustomerRet>
    </CustomerQueryRs>
    <TxnDelRs statusCode="3120" statusSeverity="Error" statusMessage="Object &quot;9&quot; is gone"/>
  </QBXMLMsgsRs>
</QBXML>)";

TEST(ResponseSet, ReadsARealAnswer) {
    const auto answer = ResponseSet::Parse(std::string(kAnswer));
    ASSERT_EQ(answer.Count(), 2U);
    EXPECT_EQ(answer.At(0).Records().size(), 2U);
    EXPECT_EQ(answer.At(1).statusCode, status::kObjectNotFound);
    EXPECT_EQ(answer.At(1).statusMessage, "Object \"9\" is gone");
    EXPECT_FALSE(answer.At(1).Record());
    // An index past the last answer raises the same error as an answer that cannot be parsed.
    EXPECT_EQ(NumberRaisedBy([&] { return answer.At(2); }), errors::kAnswerNotUnderstood);

    const Element customer = ResponseSet::Parse(std::string(kAnswer)).At(0).Record();  // outlives its set
    EXPECT_EQ(IdOf(customer), "1-1");
    // The offset of -08:00 is dropped, not applied: the time stays 14:39:03 as written.
    EXPECT_EQ(customer.Get("TimeModified").Date(), DateTime(2013, 3, 4, 14, 39, 3));
    EXPECT_EQ(customer.Text("Name"), "Müller & Söhne");
    // A text of nothing but a space is kept, not trimmed away as layout.
    EXPECT_EQ(customer.Text("ParentRef/FullName"), " ");
    EXPECT_EQ(customer.Text("Notes"), "a<b>c");
    // An element that is present but empty gives an empty text, while an absent one gives Null.
    // Paths may go on through absent elements without raising.
    EXPECT_EQ(customer.Get("Phone"), Value(""));
    EXPECT_TRUE(customer["Fax"]["Deeper"].Get().IsNull());
    EXPECT_TRUE(customer["Fax"].Children().empty());
}

TEST(ResponseSet, RaisesOnADamagedAnswer) {
    // In turn: two roots, an answer without a status code, and a status code that is not a number.
    std::vector<std::string> damaged = {
        "<QBXML/><QBXML/>",
        "<QBXML><QBXMLMsgsRs><HostQueryRs/></QBXMLMsgsRs></QBXML>",
        R"(<QBXML><QBXMLMsgsRs><HostQueryRs statusCode="0x"/></QBXMLMsgsRs></QBXML>)",
    };
    // Runs from the empty text up to the sample without its final ">", so no cut may pass as a
    // shorter but complete answer.
    for (std::size_t length = 0; length < kAnswer.size(); ++length) damaged.emplace_back(kAnswer.substr(0, length));
    for (const std::string& text : damaged) {
        EXPECT_EQ(NumberRaisedBy([&] { return ResponseSet::Parse(text); }), errors::kAnswerNotUnderstood) << text;
    }
}

}  // namespace
}  // namespace plqb
