#include <filesystem>
#include <fstream>

#include "fixture.h"

namespace plqb::sandbox {
namespace {

class CompanyTransactions : public CompanyTest {
protected:
    CompanyTransactions() {
        company.Add("Customer", {{"Name", "Acme"}});
        company.Add("Customer", {{"Name", "Tower"}, {"ParentRef", "Acme"}});
        company.Add("Vendor", {{"Name", "Printers"}});
        company.Add("ItemService", {{"Name", "Design"},
                                    {"SalesAndPurchase/SalesDesc", "Design work"},
                                    {"SalesAndPurchase/SalesPrice", 80},
                                    {"SalesAndPurchase/PurchaseCost", 30}});
    }

    void AddInvoice(const std::string& id, int amount) {
        company.Add("Invoice", {{"TxnID", id},
                                {"RefNumber", id},
                                {"CustomerRef", "Acme:Tower"},
                                Line("InvoiceLineRet", {{"Amount", amount}})});
    }

    Response Pay(std::string_view total, std::string_view applications, std::string_view payer = "Acme") {
        return Send(Request("ReceivePaymentAdd", fmt::format("{}<TotalAmount>{}</TotalAmount>{}",
                                                             Ref("Customer", payer), total, applications)));
    }

    static std::string To(std::string_view invoice, std::string_view amount, std::string_view more = {}) {
        return fmt::format("<AppliedToTxnAdd><TxnID>{}</TxnID><PaymentAmount>{}</PaymentAmount>{}</AppliedToTxnAdd>",
                           invoice, amount, more);
    }

    std::vector<std::string> Balances() { return Texts(company.All("Invoice"), "BalanceRemaining"); }
};

TEST_F(CompanyTransactions, WorksOutLinesAndTotals) {
    company.Add("ItemSubtotal", {{"Name", "Sum"}});
    company.Add("ItemPayment", {{"Name", "Paid"}});
    std::string content = Ref("Customer", "Acme:Tower");
    for (const std::string& line : {
             Ref("Item", "design") + "<Quantity>1.5</Quantity>" + Ref("SalesTaxCode", "NON"),
             Ref("Item", "Design") + "<Desc>Own</Desc><Quantity>3</Quantity><Rate>33.335</Rate>",
             Ref("Item", "Design") + "<Quantity>4</Quantity><Amount>10.00</Amount>" +
                 Ref("OverrideItemAccount", "Other Income"),
             std::string("<Desc>A remark</Desc>"),
             Ref("Item", "Sum"),
             Ref("Item", "Paid") + "<Amount>30.00</Amount>",
         }) {
        content += "<InvoiceLineAdd>" + line + "</InvoiceLineAdd>";
    }

    const Element invoice = Send(Request("InvoiceAdd", content)).Record();

    const std::vector<Element> lines = invoice.Children("InvoiceLineRet");
    EXPECT_THAT(Texts(lines, "Amount"), ElementsAre("120.00", "100.01", "10.00", "", "230.01", "-30.00"));
    EXPECT_THAT(Texts(lines, "Rate"), ElementsAre("80", "33.335", "2.5", "", "", ""));
    EXPECT_THAT(Texts(lines, "Desc"), ElementsAre("Design work", "Own", "Design work", "A remark", "", ""));
    EXPECT_NE(lines.at(0).Text("TxnLineID"), lines.at(1).Text("TxnLineID"));
    EXPECT_FALSE(lines.at(2).Has("OverrideItemAccountRef"));
    EXPECT_THAT(Texts(invoice, {"Subtotal", "BalanceRemaining", "TxnDate", "ARAccountRef/FullName"}),
                ElementsAre("200.01", "200.01", "2013-03-04", "Accounts Receivable"));
}

TEST_F(CompanyTransactions, RefusesWhatCannotBePosted) {
    const auto invoiceWith = [](const std::string& line) {
        return Request("InvoiceAdd", Ref("Customer", "Acme") + "<InvoiceLineAdd>" + line + "</InvoiceLineAdd>");
    };
    const std::pair<std::string, int> cases[] = {
        {invoiceWith(Ref("Item", "Drafting")), 3140},
        {invoiceWith(Ref("Item", "Design") + Ref("OverrideItemAccount", "Fees")), 3140},
        {invoiceWith(Ref("Item", "Design") + "<Rate>-1</Rate>"), 3180},
        {invoiceWith("<Rate>0.123456</Rate>"), 3045},
        {Request("InvoiceAdd", Ref("Customer", "")), 3140},
        {Request("BillAdd", Ref("Vendor", "Acme")), 3140},
        {Request("TimeTrackingAdd", Ref("Entity", "Printers") + "<Duration>1:30</Duration>"), 3035},
        {"<TxnDelRq><TxnDelType>Bill</TxnDelType><TxnID>9</TxnID></TxnDelRq>", 3120},
    };
    for (const auto& [request, status] : cases) EXPECT_EQ(Send(request).statusCode, status) << request;
    EXPECT_EQ(company.Count("Invoice"), 0U);
}

TEST_F(CompanyTransactions, APaymentLowersBalancesUntilItIsDeleted) {
    AddInvoice("1", 100);
    AddInvoice("2", 50);
    company.Add("CreditMemo", {{"TxnID", "M"}, {"CustomerRef", "Acme"}, Line("CreditMemoLineRet", {{"Amount", 20}})});
    const std::string creditAndDiscount =
        "<SetCredit><CreditTxnID>M</CreditTxnID><AppliedAmount>15.00</AppliedAmount></SetCredit>"
        "<DiscountAmount>5.00</DiscountAmount>";

    const Element payment = Pay("100.00", To("1", "60.00") + To("2", "30.00", creditAndDiscount)).Record();

    EXPECT_THAT(Texts(payment, {"UnusedPayment", "AppliedToTxnRet/RefNumber", "AppliedToTxnRet/Amount"}),
                ElementsAre("10.00", "1", "60.00"));
    EXPECT_THAT(Texts(company.Find("Invoice", "2"), {"AppliedAmount", "IsPaid"}), ElementsAre("-50.00", "true"));
    EXPECT_THAT(Balances(), ElementsAre("40.00", "0.00"));
    EXPECT_EQ(company.Find("CreditMemo", "M").Text("CreditRemaining"), "5.00");

    Send(fmt::format("<TxnDelRq><TxnDelType>ReceivePayment</TxnDelType><TxnID>{}</TxnID></TxnDelRq>", IdOf(payment)));
    EXPECT_THAT(Balances(), ElementsAre("100.00", "35.00"));
}

TEST_F(CompanyTransactions, ARefusedPaymentChangesNothing) {
    AddInvoice("1", 100);
    company.Add("Customer", {{"Name", "Other"}});
    EXPECT_EQ(Pay("110.00", To("1", "60.00") + To("1", "50.00")).statusCode, 3210);
    EXPECT_EQ(Pay("50.00", To("1", "60.00")).statusCode, 3210);
    EXPECT_EQ(Pay("20.00", To("1", "10.00") + To("9", "10.00")).statusCode, 3120);
    EXPECT_EQ(Pay("10.00", To("1", "10.00"), "Other").statusCode, 3120);
    EXPECT_THAT(Balances(), ElementsAre("100.00"));
    EXPECT_EQ(company.Count("ReceivePayment"), 0U);
}

TEST_F(CompanyTransactions, AppliesTheFiltersOfAQuery) {
    company.Add("Vendor", {{"Name", "Other"}});
    company.Add("Bill", {{"RefNumber", 9}, {"VendorRef", "Printers"}, Line("ItemLineRet", {{"ItemRef", "Design"}})});
    system.Advance(24h);
    company.Add("Bill", {{"RefNumber", 10}, {"VendorRef", "Other"}, {"TxnDate", DateTime(2012, 1, 1)}});

    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"<RefNumber>10</RefNumber>", {"10"}},
        {"<ModifiedDateRangeFilter><ToModifiedDate>2013-03-04</ToModifiedDate></ModifiedDateRangeFilter>", {"9"}},
        {"<TxnDateRangeFilter><ToTxnDate>2012-01-01</ToTxnDate></TxnDateRangeFilter>", {"10"}},
        {"<EntityFilter><FullName>Nobody</FullName><FullName>other</FullName></EntityFilter>", {"10"}},
        {"<RefNumberRangeFilter><FromRefNumber>2</FromRefNumber></RefNumberRangeFilter>", {"9", "10"}},
    };
    for (const auto& [filter, numbers] : cases) {
        EXPECT_EQ(Texts(Send(fmt::format("<BillQueryRq>{}</BillQueryRq>", filter)).Records(), "RefNumber"), numbers);
    }
    EXPECT_FALSE(Send("<BillQueryRq/>").Record().Has("ItemLineRet"));
    EXPECT_THAT(Texts(Send("<BillQueryRq><IncludeLineItems>1</IncludeLineItems></BillQueryRq>").Record(),
                      {"ItemLineRet/Cost", "AmountDue"}),
                ElementsAre("30", "30.00"));
}

TEST_F(CompanyTransactions, ATestCanShapeARecordAsItLikes) {
    const Element invoice =
        company.Add("Invoice", {{"CustomerRef/ListID", "gone"},
                                {"CustomerRef/FullName", "Gone"},
                                {"SalesTaxTotal", 1},
                                {"IsPending", kNull},
                                {"Memo", ""},
                                Line("InvoiceLineGroupRet", {Line("InvoiceLineRet", {{"Amount", 2}})}),
                                Line("InvoiceLineRet", {{"ItemRef", "Design"}, {"Desc", kNull}})});
    EXPECT_THAT(
        Texts(invoice, {"CustomerRef/FullName", "IsPending", "Memo", "InvoiceLineRet/Desc", "BalanceRemaining"}),
        ElementsAre("Gone", "absent", "", "absent", "83.00"));
    EXPECT_EQ(invoice.Children().back().Name(), "InvoiceLineRet");

    company.Add("ReceivePayment", {Line("AppliedToTxnRet", {{"TxnID", IdOf(invoice)}, {"Amount", 4}})});
    const Element changed = company.Change(IdOf(invoice), {{"Memo", kNull}, Line("InvoiceLineRet", {{"Amount", 7}})});
    EXPECT_THAT(Texts(changed, {"Memo", "Subtotal", "BalanceRemaining"}), ElementsAre("absent", "9.00", "6.00"));

    EXPECT_EQ(NumberRaisedBy([&] { company.Add("Invoice", {{"Meno", "x"}}); }), errors::kInvalidArgument);
    EXPECT_EQ(NumberRaisedBy([&] { company.Add("Invoice", {{"CustomerRef", "Gone"}}); }), status::kInvalidReference);
}

TEST_F(CompanyTransactions, SurvivesItsFileAndTakesRecordsWrittenByHand) {
    AddInvoice("1", 100);
    Pay("60.00", To("1", "60.00"));
    const std::string deletedId = IdOf(company.Add("Class", {{"Name", "Old"}}));
    company.Remove(deletedId);
    const auto file = std::filesystem::path(testing::TempDir()) / (system.NewGuid().ToText() + ".xml");
    company.Save(file);

    Company loaded(system);
    loaded.Load(file);
    EXPECT_EQ(loaded.Find("Invoice", "1").Text("BalanceRemaining"), "40.00");
    EXPECT_EQ(Texts(loaded.All("Customer"), "ListID"), Texts(company.All("Customer"), "ListID"));
    EXPECT_GT(IdOf(loaded.Add("Class", {{"Name", "New"}})), deletedId);

    std::ofstream(file)
        << "<Company><ReceivePaymentRet><CustomerRef><FullName>Zed</FullName></CustomerRef>"
           "<AppliedToTxnRet><Amount>10</Amount><TxnID>1</TxnID></AppliedToTxnRet></ReceivePaymentRet>"
           "<CustomerRet><Name>Zed</Name></CustomerRet><Subscription type='UI'>{A}</Subscription></Company>";
    loaded.Load(file);
    loaded.Save(file);
    Company again(system);
    again.Load(file);
    std::filesystem::remove(file);
    EXPECT_EQ(again.Find("Invoice", "1").Text("BalanceRemaining"), "30.00");
    EXPECT_EQ(again.Find("Customer", "Zed").Text("TimeCreated"), "2013-03-04T12:00:00-08:00");
    EXPECT_THAT(again.Subscriptions(), ElementsAre("UI"));
}

}  // namespace
}  // namespace plqb::sandbox
