/*
 * Checks what the Australian way writes for each sale: one header row in TransactionTable and its
 * detail rows in ManInvDetail. Each test adds sales to company, fetches, and looks the header up
 * by the sale's TxnID; the header's TransactionID then leads to the details. Invoices and credit
 * memos share both tables, and credit memos are told apart by negative amounts and a "CM" in front
 * of the number.
 */
#include "import_fixture.h"

namespace plqb {
namespace {

class InvoiceImportQbxml : public InvoiceImportTest {
protected:
    InvoiceImportQbxml() : InvoiceImportTest("AU") {}

    Recordset Header(const std::string& txnId) { return office.Linked("TransactionTable", txnId); }

    /// Each as "description|amount|units|rate|item|item type|expense flag".
    std::vector<std::string> Details(const std::string& txnId) {
        std::vector<std::string> details;
        // Needs the header to exist, as its TransactionID is the key. The tests compare the rows
        // in the order in which the sale's lines were given.
        const Sql query{"SELECT * FROM ManInvDetail WHERE TransactionID = ?", Header(txnId)["TransactionID"]};
        for (const Recordset& row : office.db.Open(query)) {
            // The amount is stored in two columns, so their equality is checked here for every row
            // and the text needs just one of them.
            EXPECT_EQ(row["ManInvDetailTot"], row["ManInvDetailAmt"]);
            std::string text = row.Text("ManInvDetailDesc");
            for (const char* column :
                 {"ManInvDetailAmt", "ItemUnits", "ItemRate", "ManInvItemID", "ManInvItemType", "ExpFlag"}) {
                text += '|' + row.Text(column);
            }
            details.push_back(text);
        }
        return details;
    }
};

TEST_F(InvoiceImportQbxml, BooksAWorkedInvoiceLineByLine) {
    const auto line = [](sandbox::RecordFields fields) { return Line("InvoiceLineRet", std::move(fields)); };
    // 100 + 40 + 90 + 25 + 0 + (30 + 12) = 297, and 29.70 of tax.
    const std::string id = AddSale(
        "Invoice", "77",
        {{"SalesTaxTotal", 29.7},
         {"AppliedAmount", -30},
         {"Memo", "Stage one"},
         {"IsToBePrinted", true},
         line({{"ItemRef", "Design"}, {"Desc", "Owner's plans"}, {"Quantity", 3}, {"Rate", 33}, {"Amount", 100}}),
         line({{"ItemRef", "Prints"}, {"Desc", "Sets"}, {"Amount", 40}}),
         line({{"ItemRef", "Sum"}, {"Desc", "So far"}}),
         Line("InvoiceLineGroupRet",
              {line({{"ItemRef", "Prints"}, {"Desc", "Kit"}, {"Quantity", 4}, {"Rate", 0}, {"Amount", 30}}),
               line({{"ItemRef", "Design"}, {"Desc", "Spare"}, {"Quantity", 0}, {"Rate", 6}, {"Amount", 12}}),
               line({{"ItemRef", "Sum"}, {"Desc", "The kit"}})}),
         line({{"ItemRef", "Survey"}, {"Desc", "Levels"}, {"Quantity", 2}, {"Rate", 0}, {"Amount", 90}}),
         line({{"ItemRef", "Sundries"}, {"Amount", 25}}),
         line({{"ItemRef", "Design"}, {"Desc", "Waived"}, {"Quantity", 0}, {"Rate", 45}}),
         line({{"ItemRef", "Design"}, {"Amount", 0}}),
         line({{"Desc", "Thank you"}})});
    FetchQuietly();

    // The one expense is the 40 for Prints outside the group; the other 257 of the 297 counts as
    // service, including the grouped Prints line of 30. The tax goes whole into ExpTaxAmt, and 297
    // + 29.70 gives the 326.7 billed, which the applied 30 does not reduce. The transaction is
    // dated today, the invoice by its own date.
    ExpectColumns(Header(id), {{"TransactionInvNum", "77"},
                               {"ClientID", "ACME"},
                               {"ProjectID", "Tower:"},
                               {"ServiceAmt", 257},
                               {"ExpAmt", 40},
                               {"ServiceTaxAmt", 0},
                               {"ExpTaxAmt", 29.7},
                               {"TransactionInvBillAmt", 326.7},
                               {"TransactionMemo", "Stage one"},
                               {"TransactionInvSendBillFlag", "P"},
                               {"TransactionManInv", -1},
                               {"TransactionDate", DateTime(2013, 3, 4)},
                               {"InvoiceDate", DateTime(2013, 2, 20)},
                               {"TransactionInvDateTo", DateTime(2013, 2, 20)},
                               {"LastUpdated", DateTime(2013, 3, 4, 19, 30)}});
    // The rate is worked out again from amount and quantity: 100 / 3 gives 33.3333 in place of 33,
    // and 30 / 4 gives 7.5. A missing quantity counts as 1, while a quantity of 0 keeps the given
    // rate, as for Spare. Survey is both activity and expense code, and the activity wins.
    // Sundries is unknown to the host, so its QuickBooks link stands in for the code. Subtotals
    // and the line with neither description nor amount leave no row, and a missing description
    // becomes a dot.
    EXPECT_THAT(Details(id),
                ElementsAre("Owner's plans|100|3|33.3333|DES:|1|0", "Sets|40|1|40|PRINT:|0|-1", "Kit|30|4|7.5|||0",
                            "Spare|12|0|6|||0", "Levels|90|2|0|SUR:|1|0", ".|25|1|25|" + unknownItem + "|1|0",
                            "Waived|0|0|45|DES:|1|0", "Thank you|0|1|0|||0", "Calculated Taxes|29.7|||||"));
}

TEST_F(InvoiceImportQbxml, BooksAWorkedCreditMemoNegated) {
    const auto line = [](sandbox::RecordFields fields) { return Line("CreditMemoLineRet", std::move(fields)); };
    const std::string id = AddSale("CreditMemo", "LONG",
                                   {{"SalesTaxTotal", 10},
                                    {"IsToBePrinted", false},
                                    line({{"ItemRef", "Design"}, {"Desc", "Plans"}, {"Amount", 60}}),
                                    line({{"ItemRef", "Sum"}}),
                                    Line("CreditMemoLineGroupRet", {line({{"ItemRef", "Prints"}, {"Amount", 40}})})});
    // The answer carries a number of 20 characters. With "CM" in front it would have 22, so its
    // first two are dropped: "AB" goes and "CMCDEFGHIJKLMNOPQRST" is stored.
    company.On("CreditMemoQueryRq").Replace("LONG", "ABCDEFGHIJKLMNOPQRST");
    FetchQuietly();

    ExpectColumns(Header(id), {{"TransactionInvNum", "CMCDEFGHIJKLMNOPQRST"},
                               {"ServiceAmt", -100},
                               {"ExpAmt", 0},
                               {"ExpTaxAmt", -10},
                               {"TransactionInvBillAmt", -110},
                               {"TransactionMemo", kNull},
                               {"TransactionInvSendBillFlag", "B"}});
    EXPECT_THAT(Details(id), ElementsAre("Plans|-60|||||", ".|-40|||||", "Calculated Taxes|-10|||||"));
}

TEST_F(InvoiceImportQbxml, SumsUpASaleWithoutLinesOfItsOwnAndCountsItsTaxOnce) {
    const auto addGrouped = [&](const std::string& kind) {
        return AddSale(
            kind, "1",
            {{"SalesTaxTotal", 10},
             Line(kind + "LineGroupRet", {Line(kind + "LineRet", {{"ItemRef", "Prints"}, {"Amount", 100}})})});
    };
    const std::string invoice = addGrouped("Invoice");
    const std::string memo = addGrouped("CreditMemo");
    const std::string bare = AddSale("CreditMemo", "2", {{"Subtotal", kNull}, {"TotalAmount", 50}});
    FetchQuietly();

    // With nothing but grouped lines, the sale gets a single summary row instead of one for each
    // line. That row holds 100 and not 110, because the tax has its own row.
    EXPECT_THAT(Details(invoice),
                ElementsAre("Invoice transfered from QuickBooks|100|||||", "Calculated Taxes|10|||||"));
    ExpectColumns(Header(invoice), {{"ServiceAmt", 100}, {"ExpAmt", 0}});
    EXPECT_THAT(Details(memo), ElementsAre("Credit Memo from QuickBooks|-100|||||", "Calculated Taxes|-10|||||"));
    EXPECT_THAT(Details(bare), ElementsAre("Credit Memo from QuickBooks|0|||||"));
    // A missing Subtotal is not made up for by the TotalAmount of 50: the service amount stays
    // Null and the billed amount is 0.
    ExpectColumns(Header(bare), {{"ServiceAmt", kNull}, {"TransactionInvBillAmt", 0}});
}

TEST_F(InvoiceImportQbxml, PullsABareCustomerButNoJob) {
    const std::string customer = AddCustomer("Bolt");
    AddCustomer("Annex", "Acme");
    AddSale("Invoice", "1", 10, "Bolt");
    AddSale("Invoice", "2", 10, "Acme:Annex");
    FetchQuietly();

    // The fetch adds the unknown customer Bolt as a contact, but does not book its invoice. The
    // unknown job Annex is not even added, so Tower remains the one project.
    EXPECT_EQ(office.Linked("contact", customer).Text("contact_name"), "Bolt");
    EXPECT_EQ(office.Count("Project"), 1);
    EXPECT_EQ(office.Count("TransactionTable"), 0);
}

TEST_F(InvoiceImportQbxml, FailsInSilenceWhenQuickBooksRefusesTheQuery) {
    AddSale("Invoice", "1", 10);
    // A refused invoice query makes the fetch return false without a box, unlike a refused query
    // for subtotal items, which is reported.
    company.On("InvoiceQueryRq").Answer(status::kObjectNotFound);

    EXPECT_FALSE(Fetch(enInvoices));
    EXPECT_THAT(Boxes(), IsEmpty());
}

}  // namespace
}  // namespace plqb
