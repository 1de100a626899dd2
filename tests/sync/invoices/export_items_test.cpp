/*
 * Runs invoice sends against a scripted company and checks the items, accounts and lines that come
 * with them. The tests run once for each way of sending, and IsAustralian() picks the expected
 * values where the two ways differ. A test writes settings and known company records first, then
 * adds an invoice and sends it, and at the end reads what the company received. Items are prepared
 * before an invoice goes out, so a failure in that preparation can stop the whole send; the last
 * tests script such failures and check the message boxes.
 */
#include "sync/invoices/export_fixture.h"
#include "sync/invoices/invoice_export.h"

namespace plqb {
namespace {

class InvoiceItems : public InvoiceExportBothWays {
protected:
    // Keeps the order in which the company holds the items, so a comparison with ElementsAre also
    // checks the order of creation.
    [[nodiscard]] std::vector<std::string> ServiceItems() const { return TextsOf(company.All("ItemService"), "Name"); }
};
INSTANTIATE_TEST_SUITE_P(, InvoiceItems, kBothWays, CountryName);

TEST_P(InvoiceItems, AreAddedBeforeTheFirstInvoice) {
    const std::string fees = Known("Account", "Fees", {{"AccountType", "Income"}});
    Known("Account", "Recharges", {{"AccountType", "Income"}});
    // This setting holds the id that Known returns, the next one the plain name of an account. The
    // send has to resolve both forms.
    office.SetSetting("GENERAL_InvIncomeAcct_No5", fees);
    office.SetSetting("GENERAL_INVOICE_EXP_ACCOUNT", "Recharges");
    AddInvoice("1");
    SendLines();

    if (IsAustralian()) {
        // The Australian way makes 14 items, three more than the other: PL-DPE-DSE-PaidToday,
        // PLMainServiceTaxAmt and PLMainExpenseTaxAmt.
        EXPECT_THAT(ServiceItems(), ElementsAre("PLInvDiscount", "PLInvRetainerAmtApplied", "PL-DPE-DSE-MiscAmt",
                                                "PL-DPE-DSE-PaidToday", "Basic Services", "PL-PST", "PLExpenseAmt",
                                                "PL-GST", "PLMainServiceTaxAmt", "PLMainExpenseTaxAmt", "Adjustment",
                                                "From  Plandrel", "PLLateFeeAmt", "PLFixedFee"));
    } else {
        EXPECT_THAT(ServiceItems(), ElementsAre("PLInvDiscount", "PLInvRetainerAmtApplied", "PL-DPE-DSE-MiscAmt",
                                                "Basic Services", "PL-PST", "PLExpenseAmt", "PL-GST", "Adjustment",
                                                "From  Plandrel", "PLLateFeeAmt", "PLFixedFee"));
    }
    // Joins the two accounts of an item as income/expense, so that one comparison also notices
    // when they are swapped.
    const auto accountsOf = [&](std::string_view kind, const std::string& item) {
        const Element trade = company.Find(kind, item)["SalesAndPurchase"];
        return trade.Text("IncomeAccountRef/FullName") + "/" + trade.Text("ExpenseAccountRef/FullName");
    };
    // Basic Services has Other Income as its expense account even though an expense account is
    // set. Adjustment takes Recharges there, and PLExpenseAmt takes it on both sides.
    EXPECT_EQ(accountsOf("ItemService", "Basic Services"), "Fees/Other Income");
    EXPECT_EQ(accountsOf("ItemService", "Adjustment"), "Fees/Recharges");
    EXPECT_EQ(accountsOf("ItemService", "PLExpenseAmt"), "Recharges/Recharges");
    // The test does not add this account, so the send has to create it, and as a liability.
    EXPECT_EQ(accountsOf("ItemOtherCharge", "PLRetainerChargeItem"), "PLUnearnedRetAccount/PLUnearnedRetAccount");
    EXPECT_EQ(company.Find("Account", "PLUnearnedRetAccount").Text("AccountType"), "OtherCurrentLiability");
    EXPECT_EQ(company.Find("ItemPayment", IsAustralian() ? "KXRetainerPayment" : "PLRetainerPayment")
                  .Text("PaymentMethodRef/FullName"),
              IsAustralian() ? "Cheque" : "Check");
    EXPECT_EQ(desktop.CurrentPointer(), Pointer::Default);
}

TEST_P(InvoiceItems, MakeASalesTaxItemOfATaxWithALiabilityAccountAndAVendor) {
    PlayGirdlex();
    const std::string owed = Known("Account", "Tax Owed", {{"AccountType", "OtherCurrentLiability"}});
    // Number 6 gets a liability account and a vendor, number 8 just the account. So the first tax,
    // 7, becomes a sales tax item, while the second, 5, keeps an ordinary line with a quantity.
    office.SetSetting("GENERAL_InvIncomeAcct_No6", owed);
    office.SetSetting("GENERAL_InvVendorID_No6", Known("Vendor", "Revenue"));
    office.SetSetting("GENERAL_InvIncomeAcct_No8", owed);
    AddInvoice("1", {{"tax_amount1", 7}, {"tax_amount2", 5}});

    if (IsAustralian()) {
        EXPECT_THAT(SendLines(), ElementsAre("Basic Services 1 x 100.00", "PL-PST x 7.00", "PL-GST 1 x 5.00"));
    } else {
        EXPECT_THAT(SendLines(), ElementsAre("Basic Services 1 for 100.00", "GX-PST for 7.00", "GX-GST 1 for 5.00"));
        // The sales tax line carries no tax code, hence the empty middle entry.
        EXPECT_THAT(TextsOf(LineElements(), "SalesTaxCodeRef/FullName"), ElementsAre("NON", "", "NON"));
    }
    EXPECT_THAT(TextsOf(company.All("ItemSalesTax"), "TaxVendorRef/FullName"), ElementsAre("Revenue"));
}

// The send query leaves several of these columns empty, so the test has a query of its own.
TEST_P(InvoiceItems, CoverEveryFurtherAmountInTheGirdlexEdition) {
    PlayGirdlex();
    // The first test shows that one of the two ways does not create these items, so they must
    // exist before the query bills 3 and 4 on them.
    for (const char* item : {"PLMainServiceTaxAmt", "PLMainExpenseTaxAmt"}) Known("ItemService", item);
    // One way takes the contract type from clc_category, the other from ProjectConType, so both
    // are set.
    office.Change(project, {{"clc_category", "Cost + Fixed Fee"},
                            {"ProjectConType", "Cost + Fixed Fee"},
                            {"QBClassID", Known("Class", "Civic")}});
    ChooseIncomeAccount(LineItemType::RetainerAmount, "Retainers");
    AddInvoice("1");
    // The fixed fee comes out of the services, 1000 - 400 = 600, and gets its own line. The
    // discount of 25 and the retainer of 100 are positive here and must arrive negated. The
    // placeholder takes the link of the job.
    const Sql query{
        "SELECT invoice_id As TransactionID, NULL As TransactionTableQBLinkID, modify_date As LastUpdated, "
        "'1' As TransactionInvNum, CONVERT(CHAR(50), project_id) As ProjectID, 'C' As ClientQBLinkID, "
        "? As ProjectQBLInkID, NULL As InvoiceDate, NULL As ClientCompany, NULL As ClientStreet, NULL As "
        "ClientStreet2, "
        "NULL As ClientCity, NULL As ClientState, NULL As ClientZip, NULL As TransactionManInv, 0 As AdjustmentTotal, "
        "'B' As TransactionInvSendBillFlag, 900 As TransactionInvBillAmt, 1000 As ServiceAmt, 400 As FixedFee, "
        "40 As ExpAmt, 9 As TransactionManInvMiscAmt, 1 As ServiceTaxAmt, 2 As ExpTaxAmt, 3 As MainServiceTaxAmt, "
        "4 As MainExpenseTaxAmt, 25 As TransactionInvDiscount, 100 As InvRetainerAmtApplied, 15 As LateFee, "
        "-1 As IsLateFeeInvoice FROM invoice",
        job};

    // Calling the move function directly, to pass the query, means that the test has to connect
    // first.
    ASSERT_TRUE(bridge.ConnectToQB(true));
    const auto send = IsAustralian() ? MoveInvoicesToQB_QBXML : MoveInvoicesToQB;
    EXPECT_EQ(send({office.db, query}), SyncStatus::Done);

    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_EQ(Request().Text("IsToBePrinted"), IsAustralian() ? "0" : "false");
    if (IsAustralian()) {
        // With IsLateFeeInvoice at -1 this way bills the 900 of the invoice as late fee, the other
        // way the 15 of LateFee. The miscellaneous 9 has a line here but not there.
        EXPECT_THAT(Lines(), ElementsAre("Basic Services 1 x 600.00 in Civic", "PLExpenseAmt 1 x 40.00 in Civic",
                                         "PL-DPE-DSE-MiscAmt 1 x 9.00", "PL-PST 1 x 1.00", "PL-GST 1 x 2.00 in Civic",
                                         "PLMainServiceTaxAmt 1 x 3.00 in Civic",
                                         "PLMainExpenseTaxAmt 1 x 4.00 in Civic", "PLInvDiscount 1 x -25.00 in Civic",
                                         "PLRetainerChargeItem 1 x -100.00 in Civic to Retainers",
                                         "GXLateFeeAmt 1 x 900.00", "PLFixedFee 1 x 400.00"));
    } else {
        EXPECT_THAT(
            Lines(),
            ElementsAre("Basic Services 1 for 600.00 in Civic", "PLExpenseAmt 1 for 40.00 in Civic",
                        "GX-PST 1 for 1.00", "GX-GST 1 for 2.00 in Civic", "PLMainServiceTaxAmt 1 for 3.00 in Civic",
                        "PLMainExpenseTaxAmt 1 for 4.00 in Civic", "PLInvDiscount 1 for -25.00 in Civic",
                        "PLRetainerChargeItem 1 for -100.00 in Civic to Retainers", "GXLateFeeAmt 1 for 15.00",
                        "PLFixedFee 1 for 400.00"));
    }
}

TEST_P(InvoiceItems, DecideWhetherAnyInvoiceIsSent) {
    // The first six cases stop the send, the last two let it go on. Those two have to stand last:
    // a send that goes through leaves its items in the company, and a refusal of ItemServiceAddRq
    // needs an item that is still to be added.
    const struct {
        const char* request;
        int status;
        std::string box;  ///< none when the send goes on
    } cases[] = {
        {"AccountAddRq", 3180, "\"AddAccount()\" : QuickBooks has reported the following error:"},
        {"ItemPaymentAddRq", 3140, "\"AddPaymentItem()\" : QuickBooks"},
        {"ItemOtherChargeAddRq", 3180, "\"AddItemOtherCharge()\" : QuickBooks"},
        {"AccountQueryRq", 1000, "procedure: ValidateInvRelatedItems."},
        {"ItemServiceAddRq", 3140, "valid account from the\r\n\"Sync Settings \"  Screen."},
        {"ItemServiceAddRq", 3180, "Error Code: 3180"},
        {"ItemPaymentAddRq", 3180, ""},
        {"ItemPaymentAddRq", 3100, ""},
    };
    for (const auto& [request, status, box] : cases) {
        SCOPED_TRACE(fmt::format("{} answered with {}", request, status));
        AddInvoice("1");
        // The cases share one desktop and one company, so the boxes and requests of the previous
        // case must be cleared or they would be counted again.
        desktop.ClearHistory();
        company.ClearSent();
        company.On(request).Answer(status);

        EXPECT_EQ(Send(enInvoices), box.empty());
        EXPECT_EQ(company.Sent("InvoiceAddRq").empty(), !box.empty());
        // Where no box is expected the list is empty and Each holds without comparing anything.
        EXPECT_THAT(Boxes(), AllOf(SizeIs(box.empty() ? 0 : 1), testing::Each(HasSubstr(box))));
        EXPECT_EQ(desktop.CurrentPointer(), Pointer::Default);
    }
}

TEST_P(InvoiceItems, AreNotTakenForGrantedWithoutAnAnswer) {
    AddInvoice("1");
    // An error is raised here in place of an answer with a status. It must stop the send just as
    // firmly.
    company.On("ItemServiceAddRq").Raise(errors::kRequestNotParsed);

    EXPECT_FALSE(Send(enInvoices));
    EXPECT_THAT(company.Sent("InvoiceAddRq"), IsEmpty());
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("Scripted failure")));
}

}  // namespace
}  // namespace plqb
