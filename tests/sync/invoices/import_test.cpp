/*
 * Checks what the US way writes for each sale. An invoice becomes a row in invoice with one row
 * each in invoice_lineitems and invoice_options, and also raises the totals of its project and
 * phase. A credit memo becomes a row in transaction_table with an item in transaction_items, and
 * lowers the project's balance. The tests set up earlier amounts on the host, fetch, and compare
 * the columns, so the expected totals are the earlier amounts plus those of the sales.
 */
#include "import_fixture.h"
#include "services/keys.h"

namespace plqb {
namespace {

constexpr DateTime kToday{2013, 3, 4};
// The date that AddSale in the fixture gives a sale by default; the two have to change together.
constexpr DateTime kSaleDate{2013, 2, 20};

class InvoiceImport : public InvoiceImportTest {
protected:
    InvoiceImport() : InvoiceImportTest("US") {}

    Recordset Invoice(const std::string& txnId) { return office.Linked("invoice", txnId); }

    /// The one row of that table that belongs to the invoice.
    Recordset PartOf(const std::string& txnId, SqlName table) {
        Recordset rows =
            office.db.Open("SELECT * FROM " + Sql{table} + Sql{" WHERE invoice_id = ?", Invoice(txnId)["invoice_id"]});
        // A wrong count is reported but does not stop the test, so the caller still goes on to
        // compare columns.
        EXPECT_EQ(rows.RecordCount(), 1);
        return rows;
    }

    // Has no QuickBooks link, so it stands for an invoice of the host's own that takes up a number
    // and may add to the balance.
    void AddHostInvoice(std::string_view number, const Value& amount = kNull) {
        office.Add("invoice", "invoice_id",
                   {{"project_id", project.key}, {"invoice_number", number}, {"invoice_amount", amount}});
    }
};

TEST_F(InvoiceImport, BooksAWorkedInvoiceUnpaidWithItsLineOptionsAndTotals) {
    const std::string user = office.AddEmployee("Ada", "Stone").key;
    office.SetSetting("PLQB_SYNC_USER_ID", user);
    // Values to recognise in invoice_options, which takes them from the project's billing options.
    // The rate is not used to work out the tax: 7.5 percent of 869.35 would be 65.20, but the
    // 43.47 from QuickBooks is kept.
    office.db.Execute(Sql{"UPDATE project_bill SET tax_rate1 = 7.5, invoice_output = 'PDF'"});
    office.Change(project, {{"clc_t_invoiced", 500}, {"clc_t_project_balance", 200}});
    AddHostInvoice("1", 500);
    // Even with an expense code linked to the subtotal item, its line must add nothing to the
    // expense of 40.1.
    AddExpenseCode("SUM:", subtotalItem);

    // 600 + 150.25 + 40.10 + 9 + 70 = 869.35, and 43.47 of tax.
    const std::string id =
        AddSale("Invoice", "O'7",
                {{"SalesTaxTotal", 43.47},
                 {"AppliedAmount", -300},
                 Line("InvoiceLineRet", {{"ItemRef", "Design"}, {"Amount", 600}}),
                 Line("InvoiceLineRet", {{"ItemRef", "Survey"}, {"Amount", 150.25}}),
                 Line("InvoiceLineRet", {{"ItemRef", "Sum"}}),
                 Line("InvoiceLineRet", {{"ItemRef", "Prints"}, {"Amount", 40.1}}),
                 Line("InvoiceLineRet", {{"ItemRef", "Sundries"}, {"Amount", 9}}),
                 Line("InvoiceLineRet", {{"Desc", "Thank you"}}),
                 Line("InvoiceLineGroupRet", {Line("InvoiceLineRet", {{"ItemRef", "Design"}, {"Amount", 70}})})});
    // Moves the clock after the bridge has been set up. The create_date below still shows 4 March,
    // and the due date is 30 days after that, 3 April.
    system.SetNow({2013, 3, 5, 21, 0});
    FetchQuietly();

    // Design and Survey make up the cap amount, 600 + 150.25, and Prints the expense. The unknown
    // Sundries and the grouped line are in neither, but do count in the total: 869.35 + 43.47 =
    // 912.82. The applied 300 is left aside, so the whole amount remains unpaid. The account
    // balance adds the 869.35 without tax to the 500 invoiced before.
    ExpectColumns(Invoice(id), {{"invoice_number", "O'7"},
                                {"invoice_filename", "O'7.pdf"},
                                {"contact_id", client.key},
                                {"clc_contact_name", "Acme"},
                                {"project_id", project.key},
                                {"clc_project_name_full", "13-07:Tower"},
                                {"invoice_date", kSaleDate},
                                {"remit_date", kSaleDate},
                                {"create_date", kToday},
                                {"clc_due_date", DateTime(2013, 4, 3)},
                                {"modify_date", DateTime(2013, 3, 6)},
                                {"created_by_id", user},
                                {"invoice_method", "Stipulated Sum"},
                                {"payment_terms", kImportedPaymentTerms},
                                {"cap_amount", 750.25},
                                {"expense_amount", 40.1},
                                {"tax_amount1", 43.47},
                                {"clc_total_tax", 43.47},
                                {"invoice_amount", 912.82},
                                {"invoice_remaining", 912.82},
                                {"clc_balance_due", 912.82},
                                {"invoice_paid", 0},
                                {"account_balance", 1369.35},
                                {"flag_finalized", 1}});
    // The fixture adds no such phase; the import creates it under the project's own link and names
    // it "Legacy".
    const Recordset phase = office.Linked("project_phase", office.LinkOf(project));
    ExpectColumns(PartOf(id, "invoice_lineitems"),
                  {{"amount", 869.35}, {"project_phase_id", phase["project_phase_id"]}, {"flag_cap", 1}});
    ExpectColumns(PartOf(id, "invoice_options"), {{"project_id", project.key},
                                                  {"invoice_method", "Hourly Rate"},
                                                  {"tax_rate1", 7.5},
                                                  {"invoice_output", "PDF"}});
    // The project's invoiced total and balance grow by the amount with tax, 500 + 912.82 and 200 +
    // 912.82, while the fees of project and phase take the 869.35 without it.
    ExpectColumns(office.Read(project), {{"clc_t_invoiced", 1412.82},
                                         {"clc_t_project_balance", 1112.82},
                                         {"clc_last_inv_amnt", 912.82},
                                         {"clc_phase_t_inv_fees_t", 869.35}});
    ExpectColumns(phase, {{"phase_name", "Legacy"}, {"clc_invoiced_fees_fixed", 869.35}});
    EXPECT_THAT(desktop.Progress().items, ElementsAre("Invoice Number: O'7"));
}

TEST_F(InvoiceImport, MakesDoWithoutASubtotalABalanceOrADate) {
    const auto line = Line("InvoiceLineRet", {{"ItemRef", "Design"}, {"Amount", 100}});
    const std::string noSubtotal = AddSale("Invoice", "1", {{"Subtotal", kNull}, {"SalesTaxTotal", 8}, line});
    const std::string noBalance =
        AddSale("Invoice", "2", {{"BalanceRemaining", kNull}, {"TxnDate", kNull}, {"SalesTaxTotal", 8}, line});
    FetchQuietly();

    // The tax column holds the invoice amount less the subtotal, whatever SalesTaxTotal says: 108
    // - 0 here, and 100 - 100 for the second invoice, whose amount falls back on its subtotal. The
    // second balance is the 108 of the first invoice plus 100.
    ExpectColumns(Invoice(noSubtotal),
                  {{"invoice_amount", 108}, {"tax_amount1", 108}, {"cap_amount", kNull}, {"account_balance", 0}});
    ExpectColumns(Invoice(noBalance),
                  {{"invoice_amount", 100}, {"tax_amount1", 0}, {"invoice_date", kToday}, {"account_balance", 208}});
}

TEST_F(InvoiceImport, PlacesACustomersInvoicesOnOneLegacyProjectAndASubJobsOnItsPhase) {
    // Each amount is double the one before, so a total tells which invoices are in it. Invoices 1
    // and 2 share one new project, 10 + 20 = 30. Number 3 finds the Roof phase by its link and
    // raises that phase's fees, though its line item names the project's first phase. Number 4 is
    // left out, because no phase is linked to Cellar.
    const HostRow first = office.AddPhase(project, "Design");
    const HostRow roof = office.AddPhase(project, "Roof", {{"QBLinkID", AddCustomer("Roof", "Acme:Tower")}});
    AddCustomer("Cellar", "Acme:Tower");
    AddSale("Invoice", "1", 10, "Acme");
    const std::string second = AddSale("Invoice", "2", 20, "Acme");
    const std::string ofRoof = AddSale("Invoice", "3", 40, "Acme:Tower:Roof");
    AddSale("Invoice", "4", 80, "Acme:Tower:Cellar");
    FetchQuietly();

    EXPECT_EQ(office.Count("invoice"), 3);
    const Recordset legacy = office.Linked("Project", office.LinkOf(client));
    ExpectColumns(legacy, {{"project_name", "Legacy"}, {"clc_t_invoiced", 30}});
    ExpectColumns(Invoice(second), {{"project_id", legacy["project_id"]}, {"account_balance", 30}});
    ExpectColumns(Invoice(ofRoof), {{"project_id", project.key}, {"account_balance", 40}});
    ExpectColumns(office.Read(roof), {{"clc_invoiced_fees_fixed", 40}});
    ExpectColumns(PartOf(ofRoof, "invoice_lineitems"), {{"project_phase_id", first.key}});
}

TEST_F(InvoiceImport, PrefixesANumberThatIsTakenAndKeepsItWithinTheColumn) {
    // The prefix counts on from one invoice to the next. The first 482 meets 482 and 1-482 and
    // becomes 2-1-482, and the second becomes 3-482. The long number is cut to its last 20
    // characters, which are taken as well; "4-" in front would make 22, so two more go from the
    // left of the number.
    for (const char* taken : {"482", "1-482", "ABCDEFGHIJKLMNOPQRST"}) AddHostInvoice(taken);
    const std::string twice = AddSale("Invoice", "482", 1);
    const std::string once = AddSale("Invoice", "482", 1);
    const std::string overlong = AddSale("Invoice", "LONG", 1);
    company.On("InvoiceQueryRq").Replace("LONG", "xyABCDEFGHIJKLMNOPQRST");
    FetchQuietly();

    EXPECT_EQ(Invoice(twice).Text("invoice_number"), "2-1-482");
    EXPECT_EQ(Invoice(once).Text("invoice_number"), "3-482");
    EXPECT_EQ(Invoice(overlong).Text("invoice_number"), "4-CDEFGHIJKLMNOPQRST");
}

TEST_F(InvoiceImport, FailsAnInvoiceWhoseProjectHasNoBillingOptionsBeforeSavingAnything) {
    office.db.Execute(Sql{"DELETE FROM project_bill"});
    AddSale("Invoice", "1", 100);
    // Belongs to the customer itself and so goes to another project than Tower, which is why it
    // can still be booked.
    const std::string next = AddSale("Invoice", "2", 20, "Acme");

    EXPECT_TRUE(Fetch(enInvoices));
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("procedure: MoveInvoicesToPL."), StartsWith("Do you want to continue")));
    EXPECT_EQ(office.Count("invoice"), 1);
    ExpectColumns(PartOf(next, "invoice_lineitems"), {{"amount", 20}});
    ExpectColumns(office.Read(project), {{"clc_t_invoiced", kNull}});
}

TEST_F(InvoiceImport, LeavesAFailedInvoiceOutOfTheBalanceOfTheNext) {
    AddSale("Invoice", "1", 100);
    const std::string next = AddSale("Invoice", "2", 20);
    // Fails the first invoice after its amount of 100 has been read. The next must start from 0
    // and show a balance of 20, not 120.
    database.FailNext("UPDATE PROJECT_PHASE");

    EXPECT_TRUE(Fetch(enInvoices));
    ExpectColumns(Invoice(next), {{"account_balance", 20}});
    ExpectColumns(office.Read(project), {{"clc_t_invoiced", 20}});
}

TEST_F(InvoiceImport, BooksTheCreditMemosOfAJobAndOfNoOtherLevel) {
    office.Change(project, {{"clc_t_credit", 100}, {"clc_t_paid", 1000}, {"clc_t_project_balance", 500}});
    // This project and the Roof phase are where invoices of the customer and of the sub-job would
    // go. Credit memos 3 and 4 must be left out even so.
    office.AddProject(client, "Legacy", {{"QBLinkID", office.LinkOf(client)}});
    office.AddPhase(project, "Roof", {{"QBLinkID", AddCustomer("Roof", "Acme:Tower")}});
    const std::string id =
        AddSale("CreditMemo", "1",
                {{"SalesTaxTotal", 20}, Line("CreditMemoLineRet", {{"ItemRef", "Design"}, {"Amount", 230}})});
    // Without a total the memo is still booked, with a Null amount that adds nothing to the
    // project, and without a date it gets today's.
    const std::string empty = AddSale("CreditMemo", "2", {{"TotalAmount", kNull}, {"TxnDate", kNull}});
    AddSale("CreditMemo", "3", 7, "Acme");
    AddSale("CreditMemo", "4", 9, "Acme:Tower:Roof");
    FetchQuietly();

    EXPECT_EQ(office.Count("transaction_table"), 2);
    const Recordset credit = office.Linked("transaction_table", id);
    ExpectColumns(credit, {{"amount", 250},
                           {"clc_credit", 250},
                           {"flag_credit", 1},
                           {"clc_transaction_type", "Credit"},
                           {"account_code", "FROMQB"},
                           {"transaction_date", kSaleDate},
                           {"create_date", kToday},
                           {"contact_id", client.key},
                           {"project_id", project.key},
                           {"clc_contact_name", "Acme"},
                           {"clc_project_number", "13-07"},
                           {"clc_project_name", "Tower"}});
    ExpectColumns(office.db.Open(Sql{"SELECT * FROM transaction_items WHERE trans_id = ?", credit["trans_id"]}),
                  {{"amount", 250}, {"clc_credit", 250}, {"project_id", project.key}, {"tran_item_date", kToday}});
    ExpectColumns(office.Linked("transaction_table", empty), {{"amount", kNull}, {"transaction_date", kToday}});
    // The credit of 230 + 20 = 250 is kept positive here. It raises credit and paid, 100 + 250 and
    // 1000 + 250, and lowers the balance, 500 - 250.
    ExpectColumns(office.Read(project), {{"clc_t_credit", 350}, {"clc_t_paid", 1250}, {"clc_t_project_balance", 250}});

    // The account code is created with the first credit memo, whose trans_id it takes as its own
    // id, and the second memo must not add another.
    const Recordset accounts = office.db.Open(Sql{"SELECT * FROM account_code WHERE code = 'FROMQB'"});
    EXPECT_EQ(accounts.RecordCount(), 1);
    ExpectColumns(accounts, {{"account_code_id", credit["trans_id"]}, {"account_type", "Expense"}});
}

}  // namespace
}  // namespace plqb
