/*
 * Runs each test of the invoice fetch once per country value, because "AU" saves invoices and
 * credit memos alike in TransactionTable, while the other way splits them between invoice and
 * transaction_table. A test puts sales into company, the QuickBooks side, calls Fetch, and then
 * looks at the host's tables through office and database. Links shows which sales arrived, and
 * Books shows whether a later step moved the row counts or the project's balance.
 */
#include <map>

#include "import_fixture.h"
#include "services/requests.h"

namespace plqb {
namespace {

class InvoiceImportBothWays : public testing::WithParamInterface<const char*>, public InvoiceImportTest {
protected:
    InvoiceImportBothWays() : InvoiceImportTest(GetParam()) {
        // The US import hangs its lines on a phase that carries the project's own link, and adds
        // that phase if it is missing. Having it beforehand keeps such a row out of the counts in
        // Books.
        office.AddPhase(project, "Legacy", {{"QBLinkID", office.LinkOf(project)}});
    }

    [[nodiscard]] static bool IsAustralian() { return GetParam() == std::string_view("AU"); }

    /// The links of the host's invoices and credits.
    std::vector<std::string> Links() {
        std::vector<std::string> links;
        // Reads both sets of tables whatever the country, so a sale saved in the wrong set, or
        // saved twice, shows up as an extra link.
        for (const SqlName table : {SqlName("invoice"), SqlName("transaction_table"), SqlName("TransactionTable")}) {
            for (const Recordset& row : office.db.Open("SELECT QBLinkID FROM " + Sql{table})) {
                links.push_back(row.Text("QBLinkID"));
            }
        }
        return links;
    }

    /// The row counts, and the project's balance.
    std::map<std::string, std::string> Books() {
        std::map<std::string, std::string> books{{"balance", office.Read(project).Text("clc_t_project_balance")}};
        for (const std::string& table : database.Tables()) {
            if (table != "PLSTable") books[table] = std::to_string(database.RowCount(table));
        }
        return books;
    }
};

INSTANTIATE_TEST_SUITE_P(, InvoiceImportBothWays, kBothWays, CountryName);

TEST_P(InvoiceImportBothWays, ImportsOnceAndSendsNothingBack) {
    const std::string invoice = AddSale("Invoice", "1", 100);
    const std::string memo = AddSale("CreditMemo", "2", 30);
    FetchQuietly();
    EXPECT_THAT(Links(), UnorderedElementsAre(invoice, memo));
    const auto books = Books();

    // The invoice is linked by now, so the second fetch must pass it by: 999 in place of 100 may
    // change neither balance nor row counts.
    company.Change(invoice, {Line("InvoiceLineRet", {{"ItemRef", "Design"}, {"Amount", 999}})});
    FetchQuietly();
    EXPECT_EQ(Books(), books);

    EXPECT_TRUE(Send(enInvoices));
    EXPECT_EQ(company.Count("Invoice"), 1);
}

TEST_P(InvoiceImportBothWays, DoesNotBringBackAnInvoiceThatWasSent) {
    const HostRow sent = office.Add("invoice", "invoice_id",
                                    {{"project_id", project.key},
                                     {"contact_id", client.key},
                                     {"invoice_number", "9"},
                                     {"invoice_date", kNow},
                                     {"flag_finalized", 1},
                                     {"time_amount", 100},
                                     {"invoice_amount", 100}});
    ASSERT_TRUE(Send(enInvoices));
    // The fetch passes over sales of a job it cannot place, so without the right customer here the
    // check below would hold for the wrong reason.
    ASSERT_EQ(company.Find("Invoice", "9").Text("CustomerRef/FullName"), "Acme:Tower");

    FetchQuietly();
    EXPECT_THAT(Links(), ElementsAre(office.LinkOf(sent)));
}

TEST_P(InvoiceImportBothWays, DoesNotBringBackARetainerDeposit) {
    AddItem("ItemOtherCharge", "Retainer");
    AddItem("ItemPayment", "Retainer paid");
    ASSERT_TRUE(bridge.ConnectToQB(true));

    // A deposit is posted with an empty number, and that is all that keeps it out.
    MessageSet set = fnCreateMsgSetRequest();
    const RequestElement deposit = set.Append("InvoiceAddRq")["InvoiceAdd"];
    deposit["CustomerRef/FullName"].Set("Acme:Tower");
    deposit["RefNumber"].Set("");
    for (const char* item : {"Retainer", "Retainer paid"}) {
        const RequestElement line = deposit.Append("InvoiceLineAdd");
        line["ItemRef/FullName"].Set(item);
        line["Rate"].Set(500);
    }
    // Had the post been refused, there would be no deposit to keep out and the empty result would
    // prove nothing.
    ASSERT_TRUE(DoRequest(set).IsOk());

    FetchQuietly();
    EXPECT_THAT(Links(), IsEmpty());
}

TEST_P(InvoiceImportBothWays, PassesOverWhatIsPendingUnnumberedOrCannotBePlaced) {
    AddCustomer("Annex", "Acme");
    // Orphan has the link and the ProjectID to be found by, but no contact, so its sales have no
    // client to be booked to.
    office.AddProject(client, "Orphan",
                      {{"QBLinkID", AddCustomer("Orphan", "Acme")}, {"ProjectID", "Orphan:"}, {"contact_id", kNull}});
    for (const char* kind : {"Invoice", "CreditMemo"}) {
        AddSale(kind, "1", {{"IsPending", true}, {"Subtotal", 10}});
        AddSale(kind, kNull, 10);
        AddSale(kind, "  ", 10);
        AddSale(kind, "2", 10, "Acme:Annex");
        AddSale(kind, "3", 10, "Acme:Orphan");
    }
    FetchQuietly();
    EXPECT_THAT(Links(), IsEmpty());
}

TEST_P(InvoiceImportBothWays, SavesASaleWholeOrNotAtAll) {
    struct Case {
        std::string kind;
        // Fragments of the SQL statements to break, one per fetch: failing for the US tables,
        // failing_QBXML for the Australian ones. COMMIT comes last, when the rows are written but
        // not yet kept.
        std::vector<const char*> failing, failing_QBXML;
    };
    const Case cases[] = {
        {"Invoice",
         {"FROM project_phase WHERE QBLinkID", "QBLinkID FROM invoice", "FROM pref_job_codes", "INTO invoice_lineitems",
          "INTO invoice_options", "UPDATE PROJECT_PHASE", "COMMIT"},
         {"ClientID FROM Project", "QBLinkID FROM TransactionTable", "FROM Activity", "INTO ManInvDetail", "COMMIT"}},
        {"CreditMemo",
         {"QBLinkID FROM [transaction_table]", "INTO transaction_items", "SET clc_t_credit", "COMMIT"},
         {"INTO ManInvDetail", "COMMIT"}}};
    // Answering No to the question whether to continue makes the fetch return false. After a Yes
    // it returns true despite the failed sale, as the next test shows.
    desktop.AnswerByDefault(Button::No);

    for (const auto& [kind, failing, failing_QBXML] : cases) {
        const std::string id = AddSale(kind, "1", 100);
        CPLQBBridge::SetPassedID(id);
        const auto before = Books();
        for (const char* statement : IsAustralian() ? failing_QBXML : failing) {
            // The failure strikes once. A fragment that matched no statement would let the fetch
            // succeed, and the expectation below would report it.
            database.FailNext(statement);
            EXPECT_FALSE(Fetch(enInvoices)) << statement;
            EXPECT_EQ(Books(), before) << statement;
        }
        EXPECT_TRUE(Fetch(enInvoices));
        EXPECT_THAT(Links(), Contains(id));
    }
}

TEST_P(InvoiceImportBothWays, ReportsAFailedSaleAndGoesOnAfterYes) {
    AddSale("Invoice", "1", 111);
    const std::string invoice = AddSale("Invoice", "2", 20);
    AddSale("CreditMemo", "3", 333);
    const std::string memo = AddSale("CreditMemo", "4", 40);
    // The amounts 111 and 333 occur in the sales that are to fail, so the replacement leaves 20
    // and 40 readable.
    company.On("InvoiceQueryRq").Replace("111.00", "much");
    company.On("CreditMemoQueryRq").Replace("333.00", "more");

    EXPECT_TRUE(Fetch(enInvoices));
    const std::string question = "Do you want to continue transfering rest of the records?";
    EXPECT_THAT(
        Boxes(),
        ElementsAre(HasSubstr(": MoveInvoicesToPL."), question,
                    HasSubstr(IsAustralian() ? ": MoveCreditMemosToPL_QBXML." : ": MoveCreditMemosToPL."), question));
    EXPECT_THAT(Log(), AllOf(HasSubstr("Error transfering Invoice to  Plandrel. Customer = Acme:Tower\r\n"),
                             HasSubstr("Error transfering Credit Memo to  Plandrel. Customer = Acme:Tower\r\n")));
    EXPECT_THAT(Links(), UnorderedElementsAre(invoice, memo));
}

TEST_P(InvoiceImportBothWays, WaitsForAnItemWhoseImportFailedRatherThanCountItsLineInNeither) {
    const std::string invoice =
        AddSale("Invoice", "1", {Line("InvoiceLineRet", {{"ItemRef", unknownItem}, {"Amount", 25}})});
    // Keeps Sundries from becoming a known expense code. The invoice then has to wait, because an
    // imported invoice is not updated later and its 25 would stay out of the expense total for
    // good.
    database.FailNext(IsAustralian() ? "INSERT INTO Expense" : "INSERT INTO account_code");
    Fetch(enExpenseCodes);

    EXPECT_TRUE(Fetch(enInvoices));
    EXPECT_THAT(Links(), IsEmpty());
    EXPECT_THAT(Log(), HasSubstr("Skipping 1 of Acme:Tower, which waits for a later fetch, because its item Sundries"));

    EXPECT_TRUE(Fetch(enExpenseCodes));
    EXPECT_TRUE(Fetch(enInvoices));
    const Recordset row =
        IsAustralian() ? office.Linked("TransactionTable", invoice) : office.Linked("invoice", invoice);
    EXPECT_EQ(row[IsAustralian() ? "ExpAmt" : "Expense_Amount"].Money(), 25);
}

TEST_P(InvoiceImportBothWays, ImportsNoInvoiceWithoutKnowingTheSubtotalItems) {
    AddSale("Invoice", "1", 100);
    const std::string memo = AddSale("CreditMemo", "2", 30);
    // Invoices depend on the list of subtotal items and credit memos do not, so the memo still
    // goes in although the fetch as a whole returns false.
    company.On("ItemSubtotalQueryRq").Answer(status::kObjectNotFound);

    EXPECT_FALSE(Fetch(enInvoices));
    EXPECT_THAT(Boxes(), Contains(HasSubstr(": MoveInvoicesToPL.")));
    EXPECT_THAT(Links(), ElementsAre(memo));
}

TEST_P(InvoiceImportBothWays, FinishesTheInvoiceInHandOnCancel) {
    const std::string first = AddSale("Invoice", "1", 10);
    AddSale("Invoice", "2", 20);
    AddSale("CreditMemo", "3", 30);
    // The cancel comes while invoice 1 is being worked on. That one is still saved, but nothing
    // after it is.
    desktop.CancelAtItem("Invoice Number: 1");

    EXPECT_FALSE(Fetch(enInvoices));
    EXPECT_THAT(Boxes(), Contains("Operation cancelled!"));
    EXPECT_THAT(Links(), ElementsAre(first));
}

TEST_P(InvoiceImportBothWays, FollowsTheSavedFilters) {
    // A1 lies between A0 and A9, and its date, 20 February, is the last day of the range, so the
    // upper bound counts as inside.
    const std::string inRange = AddSale("Invoice", "A1", 10);
    AddSale("Invoice", "B1", 10);
    AddSale("Invoice", "A2", {{"TxnDate", DateTime(2013, 1, 5)}});
    const std::string memo = AddSale("CreditMemo", "A3", 10);
    const std::string otherMemo = AddSale("CreditMemo", "B2", 10);
    for (const auto& [key, value] : {std::pair{"_optFromDate", "True"},
                                     {"_ssdtFrom", "2/1/2013"},
                                     {"_ssdtTo", "2/20/2013"},
                                     {"_OptFilter1b", "True"},
                                     {"_cmbFilter1a", "A0"},
                                     {"_cmbFilter1b", "A9"}}) {
        office.SetSetting(std::string("QBGET__Invoices(QB)") + key, value);
    }
    bridge.SetUsePreferencesKX(true);
    FetchQuietly();

    std::vector<std::string> expected{inRange, memo};
    // B2 is within the dates but outside A0 to A9. The number filter applies to credit memos on
    // the Australian way, but not on the US one.
    if (!IsAustralian()) expected.push_back(otherMemo);
    EXPECT_THAT(Links(), testing::UnorderedElementsAreArray(expected));
}

}  // namespace
}  // namespace plqb
