/*
 * Follows whole invoice sends from selection to the link saved on the host row, with the failures
 * that can come between. Most tests run for both ways of sending; InvoiceSdkSend holds those for
 * the US edition. An invoice that the company accepts gets its TxnID as link, and that link keeps
 * a later send from adding it again. So the tests compare three things after a send: the invoices
 * in the company, the links in the host database, and the boxes or log entries that tell the user
 * about the rest.
 */
#include "sync/invoices/export_fixture.h"

namespace plqb {
namespace {

// Filled by a send that gets through. It must stay empty after one that ends early or leaves an
// invoice waiting.
constexpr std::string_view kLastSend = "QBSEND__Invoices_LastSendAt";

using InvoiceSend = InvoiceExportBothWays;
INSTANTIATE_TEST_SUITE_P(, InvoiceSend, kBothWays, CountryName);

TEST_P(InvoiceSend, AddsAnInvoiceOnceAndLinksIt) {
    const HostRow invoice = AddInvoice("1001", {{"modify_date", kNull}});
    // The older table has a row with the same key. The Australian way has to link and date this
    // one too, the other way must leave it without a link.
    const HostRow older = office.Add("TransactionTable", "TransactionID", {{"TransactionID", invoice.key}});
    AddInvoice("draft", {{"flag_finalized", 0}});
    AddInvoice("refund", {{"invoice_amount", -0.01}});
    system.SetNow({2013, 3, 4, 22, 0});  // in UTC the next day

    EXPECT_TRUE(Send(enInvoices));
    const std::string txnId = company.Find("Invoice", "1001").Text("TxnID");
    EXPECT_EQ(office.LinkOf(invoice), txnId);
    EXPECT_EQ(office.LinkOf(older), IsAustralian() ? txnId : "");
    EXPECT_EQ(CPLQBBridge::NewQBLinkID(), txnId);
    EXPECT_EQ(IsAustralian() ? office.Read(older)["LastUpdated"] : office.Read(invoice)["modify_date"],
              Value(DateTime(2013, 3, 5)));
    // The refund is selected and shown in the progress, though it is not added; the draft is not
    // even selected.
    EXPECT_THAT(desktop.Progress().items, UnorderedElementsAre("Invoice Number: 1001", "Invoice Number: refund"));
    EXPECT_NE(office.Setting(kLastSend), "");

    // The new date is later than the one the send wrote, so this shows that a change does not make
    // a linked invoice go out again.
    office.Change(invoice, {{"modify_date", DateTime(2013, 3, 6)}});
    EXPECT_TRUE(Send(enInvoices));
    EXPECT_EQ(company.Count("Invoice"), 1);
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_P(InvoiceSend, PreparesNothingWithoutInvoices) {
    EXPECT_TRUE(Send(enInvoices));
    EXPECT_THAT(company.Sent("AccountAddRq"), IsEmpty());
}

TEST_P(InvoiceSend, OnlyTheSdkWayReplacesADeletedInvoiceAndOnlyTheOtherSendsOneOfNothing) {
    // The link points to an invoice that the company does not have.
    const HostRow deleted = AddInvoice("deleted", {{"QBLinkID", "DEAD-1"}});
    AddInvoice("nothing", {{"invoice_amount", 0}});

    EXPECT_TRUE(Send(enInvoices));
    EXPECT_THAT(TextsOf(company.All("Invoice"), "RefNumber"), ElementsAre(IsAustralian() ? "nothing" : "deleted"));
    EXPECT_EQ(office.LinkOf(deleted), IsAustralian() ? "DEAD-1" : company.Find("Invoice", "deleted").Text("TxnID"));
}

TEST_P(InvoiceSend, GoesOnAfterARefusalOnlyOnYes) {
    AddInvoice("1");
    AddInvoice("2");
    // The scripted answer serves a single request. The No therefore ends the first send before the
    // other invoice is tried.
    company.On("InvoiceAddRq").Answer(3180, "Cannot save");
    desktop.Answer(Button::No);
    EXPECT_FALSE(Send(enInvoices));
    EXPECT_THAT(Boxes(), ElementsAre(AllOf(HasSubstr("Cannot save\r\nError Code: 3180"),
                                           EndsWith("vendor.\r\n\r\nDo you want to continue?"))));
    EXPECT_EQ(company.Count("Invoice"), 0);

    company.On("InvoiceAddRq").Answer(3180);
    EXPECT_TRUE(Send(enInvoices));
    EXPECT_EQ(company.Count("Invoice"), 1);

    // The refused invoice got no link, which is why this send still finds it.
    EXPECT_TRUE(Send(enInvoices));
    EXPECT_THAT(TextsOf(company.All("Invoice"), "RefNumber"), UnorderedElementsAre("1", "2"));
}

TEST_P(InvoiceSend, EndsAtAnInvalidReference) {
    for (const char* number : {"1", "2", "3"}) AddInvoice(number);
    // The first invoice is in the company by then and must keep its link, while the third may not
    // be tried. The test does not assume which number comes first and looks the link up by the id
    // in the company.
    company.On("InvoiceAddRq").Nth(2).Answer(3140);

    EXPECT_FALSE(Send(enInvoices));
    EXPECT_THAT(Boxes(), ElementsAre(AllOf(StartsWith("Invalid Reference."),
                                           EndsWith("valid account from the\r\nSync Settings in  Plandrel."))));
    ASSERT_EQ(company.Count("Invoice"), 1);
    EXPECT_EQ(office.Linked("invoice", IdOf(company.All("Invoice")[0])).RecordCount(), 1);
    EXPECT_EQ(office.Setting(kLastSend), "");
}

TEST_P(InvoiceSend, EndsWithoutALinkWhenTheAnswerIsLost) {
    for (const char* number : {"1", "2", "3"}) AddInvoice(number);
    company.On("InvoiceAddRq").Nth(2).LoseAnswer();

    EXPECT_FALSE(Send(enInvoices));
    // Two requests for three invoices: a lost answer ends the send at once.
    EXPECT_THAT(company.Sent("InvoiceAddRq"), SizeIs(2));
    EXPECT_EQ(office.db.Scalar(Sql{"SELECT COUNT(*) FROM invoice WHERE QBLinkID IS NOT NULL"}).Int(), 1);
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("The answer was lost")));
}

TEST_P(InvoiceSend, LogsBothIdsWhenTheLinkCannotBeSaved) {
    const HostRow invoice = AddInvoice("1");
    // The link cannot be saved at this length, but the company already has the invoice, so the log
    // must give both ids to match them by hand. The original id follows the 51 digits, so the
    // expected text covers just its beginning.
    const std::string tooLong(51, '7');
    company.On("InvoiceAddRq").Replace("<TxnID>", "<TxnID>" + tooLong);

    EXPECT_FALSE(Send(enInvoices));
    EXPECT_THAT(Log(), AllOf(HasSubstr(fmt::format("Host ID = {}, QuickBooks ID = {}", invoice.key, tooLong)),
                             HasSubstr("Error tranfering Invoice to QB. Transaction ID = " + invoice.key)));
}

TEST_P(InvoiceSend, FinishesTheInvoiceInHandOnCancel) {
    AddInvoice("1");
    AddInvoice("2");
    // The cancel arrives during the first invoice, which must still be added and linked before the
    // send stops.
    desktop.CancelAfterItems(1);

    EXPECT_FALSE(Send(enInvoices));
    ASSERT_EQ(company.Count("Invoice"), 1);
    EXPECT_EQ(office.Linked("invoice", IdOf(company.All("Invoice")[0])).RecordCount(), 1);
    EXPECT_EQ(Boxes().back(), "Operation cancelled!");
}

TEST_P(InvoiceSend, WaitsForTheItemOfACodeThatTheTransferCouldNotAdd) {
    const HostRow code = office.AddAccountCode("Printing");
    const HostRow invoice = AddInvoice("1", {{"time_amount", kNull}, {"expense_amount", 40}, {"invoice_amount", 40}});
    // Each way reads the expense from its own tables, so the row is added where the way under test
    // looks for it.
    if (IsAustralian()) {
        office.Add("Expense", "ExpID", {{"ExpID", code.key}});
        office.Add("ExpenseLog", "ELID",
                   {{"TransactionID", invoice.key}, {"ExpID", code.key}, {"ELUnits", 2}, {"ELChgAmt", 40}});
    } else {
        office.Add("time_expense", "time_expense_id",
                   {{"invoice_id", invoice.key},
                    {"project_id", project.key},
                    {"slip_type_id", 2},
                    {"account_code_id", code.key},
                    {"hours", 2},
                    {"invoiced_amount", 40}});
    }
    const HostRow timeOnly = AddInvoice("2");
    // The code's item is refused once, so the code has no link when the invoices are reached.
    company.On("ItemOtherChargeAddRq").Answer(3175);

    Send(enAll);

    EXPECT_EQ(office.LinkOf(code), "");
    EXPECT_EQ(office.LinkOf(invoice), "");
    EXPECT_NE(office.LinkOf(timeOnly), "") << "an invoice whose lines all have their items goes";
    EXPECT_THAT(Log(), HasSubstr("Invoice 1 was not transferred to QuickBooks, because an item of its lines could not "
                                 "be added. Transaction ID = " +
                                 invoice.key));
    EXPECT_EQ(office.Setting(kLastSend), "");

    // The refusal is used up, so this send adds the item first and then the waiting invoice. Had
    // the invoice gone out earlier, its expense would be on the wrong item for good.
    EXPECT_TRUE(Send(enAll));

    EXPECT_EQ(Request().Text("RefNumber"), "1");
    ASSERT_THAT(LineElements(), Not(IsEmpty()));
    EXPECT_EQ(LineElements()[0].Text("ItemRef/ListID"), office.LinkOf(code)) << "the expense is on its own item";
    EXPECT_EQ(company.Count("Invoice"), 2);
}

TEST_P(InvoiceSend, NeedsTheLinksOfBothClientAndProject) {
    AddInvoice("1");
    // The link is put back after each turn, so that one owner at a time lacks it.
    for (const HostRow& owner : {client, project}) {
        const std::string link = office.LinkOf(owner);
        office.Change(owner, {{"QBLinkID", ""}});
        EXPECT_FALSE(Send(enInvoices));
        office.Change(owner, {{"QBLinkID", link}});
    }
    EXPECT_THAT(company.Sent("InvoiceAddRq"), IsEmpty());
    EXPECT_THAT(Boxes(), SizeIs(IsAustralian() ? 0 : 2));
}

TEST_P(InvoiceSend, FillsTheHeader) {
    // The values are chosen to need changes: the vertical tab becomes a space, the street is cut
    // from 45 to 41 characters and the zip from 14 to 13. Likewise the number below is cut to 11
    // characters, and the date of 1899 is raised to 1901-01-01.
    office.db.Execute(Sql{"UPDATE address SET company_name = ?, address2 = ?, city = ?, state = ?, zip = ?",
                          "Acme\vHoldings", std::string(45, 's'), "Leeds", "WY", "12345678901234"});
    AddInvoice("2013-0001-REV2", {{"invoice_date", DateTime(1899, 12, 15)}});
    SendLines();

    EXPECT_EQ(Request().Text("CustomerRef/ListID"), job);
    EXPECT_EQ(Request().Text("RefNumber"), "2013-0001-R");
    EXPECT_EQ(Request().Text("TxnDate"), "1901-01-01");
    EXPECT_FALSE(Request().Has("BillAddress/Addr2"));
    EXPECT_THAT(TextsOf(Request()["BillAddress"].Children(), ""),
                ElementsAre("Acme Holdings", std::string(41, 's'), "Leeds", "WY", "1234567890123"));
}

TEST_P(InvoiceSend, FallsDueByTheTermsOfTheJobElseOfTheCustomer) {
    // The calls build on each other: terms of the client come first, then those of the project,
    // which take precedence. The dates count from the invoice date, 2013-01-31 + 10 days =
    // 2013-02-10 and + 30 days = 2013-03-02.
    const auto dueDate = [&](Assignments columns) {
        AddInvoice("1", columns);
        SendLines();
        return Request().Text("DueDate");
    };
    const auto terms = [&](int days) { return office.Add("TermsTable", "TermID", {{"GraceDays", days}}).key; };

    EXPECT_EQ(dueDate({}), IsAustralian() ? "" : "2013-01-31");
    office.Add("Client", "ClientID", {{"QBLinkID", office.LinkOf(client)}, {"TermID", terms(10)}});
    EXPECT_EQ(dueDate({}), "2013-02-10");
    office.Change(project, {{"TermID", terms(30)}});
    EXPECT_EQ(dueDate({}), "2013-03-02");
    EXPECT_EQ(dueDate({{"remit_date", DateTime(2013, 6, 1)}}), IsAustralian() ? "2013-03-02" : "2013-06-01");
    // Without an invoice date there is no due date, not even from the remit date.
    EXPECT_EQ(dueDate({{"remit_date", DateTime(2013, 6, 1)}, {"invoice_date", kNull}}), "");
}

TEST_P(InvoiceSend, ScansNoTableForAnInvoice) {
    const auto stepsFor = [&](int invoices) {
        office.db.Execute(Sql{"DELETE FROM invoice"});
        for (int i = 0; i < invoices; ++i) {
            // The time amount alternates between 0 and 1, so invoices with and without services
            // are both measured.
            const HostRow invoice = AddInvoice("1", {{"time_amount", i % 2}, {"expense_amount", 5}});
            office.Add("time_expense", "time_expense_id", {{"invoice_id", invoice.key}});
        }
        // Read after the rows are added, so that just the send is measured.
        const auto before = database.FullScanSteps();
        SendLines();
        return database.FullScanSteps() - before;
    };
    const auto few = stepsFor(4);
    // Ten times the invoices may take up to 15 times the steps. A full scan for each invoice would
    // grow with the square, about 100 times, and fail.
    EXPECT_LE(stepsFor(40), 15 * few);
}

class InvoiceSdkSend : public InvoiceExportTest {
protected:
    InvoiceSdkSend() { Open({"US"}); }
};

TEST_F(InvoiceSdkSend, AddsNothingWhenTheLinkCannotBeCheckedAndGoesOnWithoutAsking) {
    const HostRow invoice = AddInvoice("1", {{"QBLinkID", "ABC-1"}});
    AddInvoice("2");
    company.On("InvoiceQueryRq").Answer(1000, "Busy");
    // This No would end the send if a question were asked. That "2" still goes out proves that
    // there is none.
    desktop.Answer(Button::No);

    EXPECT_FALSE(Send(enInvoices));
    EXPECT_THAT(TextsOf(company.Sent("InvoiceAddRq"), "InvoiceAdd/RefNumber"), ElementsAre("2"));
    EXPECT_EQ(office.LinkOf(invoice), "ABC-1");
    EXPECT_THAT(Boxes(), ElementsAre(AllOf(StartsWith("QuickBooks has reported the following error:"),
                                           HasSubstr("Busy\r\nError Code: 1000"))));
}

TEST_F(InvoiceSdkSend, SendsTheOthersAndTellsOfTheBadInvoicesAtTheEnd) {
    const HostRow unbuildable = AddInvoice("no hours");
    // Without hours this slip keeps the invoice from being built.
    office.Add("time_expense", "time_expense_id", {{"invoice_id", unbuildable.key}, {"slip_type_id", 1}});
    for (const char* number : {"1", "2", "3"}) AddInvoice(number);
    company.On("InvoiceAddRq").Raise(errors::kRequestNotValid);

    EXPECT_FALSE(Send(enInvoices));
    EXPECT_EQ(company.Count("Invoice"), 2);
    // Which of the three was hit by the raised error is not assumed: it is the one left without a
    // link, apart from the invoice that could not be built.
    const Recordset invalid =
        office.db.Open(Sql{"SELECT * FROM invoice WHERE QBLinkID IS NULL AND invoice_id <> ?", unbuildable.key});
    const std::string key = invalid.Text("invoice_id");
    const std::string number = invalid.Text("invoice_number");
    // The first box appears while the invoices are being built; the two about the bad invoices
    // follow when the rest are through.
    EXPECT_THAT(Boxes(),
                ElementsAre(HasSubstr("procedure: AssignInvoiceFldValues."),
                            StartsWith("There was a problem in transfering Invoice(s)."),
                            EndsWith(fmt::format("is zero: -\r\n\r\nTransactionID = {},  TransactionInvNum = {}", key,
                                                 number))));
    EXPECT_THAT(Log(),
                HasSubstr(fmt::format("its amount is zero. TransactionID = {}  TransactionInvNum = {}", key, number)));
}

}  // namespace
}  // namespace plqb
