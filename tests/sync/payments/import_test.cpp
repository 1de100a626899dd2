/*
 * Checks what a fetch of payments from QuickBooks writes into the host, in both sets of tables. A
 * test bills invoices on both sides, has QuickBooks receive a payment, fetches, and compares
 * invoices, projects and postings; many fetch again, because a payment must not be booked twice.
 * Invoices that the host is to lack are deleted from it or stripped of their link, while
 * QuickBooks keeps them. The last part runs a table of edits that change a payment between
 * fetches, and checks that the host neither repeats an application nor holds more than the payment
 * was worth.
 */
#include <algorithm>
#include <map>
#include <optional>

#include "services/keys.h"
#include "sync/payments/fixture.h"

namespace plqb {
namespace {

// The world is built with its default country, so these tests look at transaction_table and
// transaction_items.
class PaymentImport : public PaymentTest {
protected:
    void ExpectPaid(const SharedInvoice& invoice, Currency paid, Currency remaining) {
        SCOPED_TRACE(invoice.number);
        // The flag for a fully paid invoice is expected to be null, not 0, while anything remains.
        ExpectFields(office.Read(invoice.row), {{"invoice_paid", paid},
                                                {"invoice_remaining", remaining},
                                                {"clc_balance_due", remaining},
                                                {"flag_fully_paid", remaining == 0 ? Value(1) : Value()}});
    }

    // The balance is what was billed less what was paid, so it goes below zero for a payment
    // without an invoice.
    void ExpectPaid(const HostRow& project, Currency paid, Currency balance) {
        ExpectFields(office.Read(project), {{"clc_t_paid", paid}, {"clc_t_project_balance", balance}});
    }

    /// The one posting of that amount.
    Recordset Posted(SqlName table, Currency amount) {
        // The row is found by its amount alone, so a test that uses this must give its postings
        // different amounts.
        Recordset rows = office.db.Open("SELECT * FROM " + Sql{table} + Sql{" WHERE amount = ?", amount});
        EXPECT_EQ(rows.RecordCount(), 1);
        return rows;
    }
};

TEST_F(PaymentImport, BooksEachApplicationOnItsOwnInvoiceOnce) {
    // The fetch books on the account with this code when the host has one. The discount test below
    // adds none and finds account_code null in the posting and empty in the item.
    const std::string account = office.AddAccountCode("From QuickBooks", {{"code", "FROMQB:"}}).key;
    // The same number on another project exposes a match by number alone, and the apostrophe
    // exposes a number that is put into a statement unescaped.
    const SharedInvoice namesake = Bill(AddProject("Annex"), "O'1", 70);
    const SharedInvoice invoice = Bill("O'1", 100.30_money);
    // Only the applied part of the 150 is booked: Tower ends at 100.10 + 0.20 = 100.30 paid,
    // without the other 49.90.
    const Element payment = Receive("Acme:Tower", {On(invoice, 100.10_money), {"TotalAmount", 150}});
    EXPECT_TRUE(Fetch(enPayments));
    ExpectPaid(invoice, 100.10_money, 0.20_money);

    const Fields both = {{"project_id", tower.key}, {"account_code", account},     {"clc_payment", 100.10_money},
                         {"clc_credit", 0},         {"flag_payment", 1},           {"flag_credit", kNull},
                         {"create_date", kPaidOn},  {"created_by_id", kDefaultKey}};
    const Recordset row = office.Linked("transaction_table", IdOf(payment));
    const Recordset item = Posted("transaction_items", 100.10_money);
    ExpectFields(row, both);
    ExpectFields(item, both);
    // transaction_date follows the invoice here, while create_date above holds the day of the
    // payment.
    ExpectFields(row, {{"contact_id", acme.key},
                       {"transaction_date", kBilledOn},
                       {"clc_transaction_type", "Payment"},
                       {"clc_account_balance", 0.20_money},
                       {"clc_contact_name", "Acme"},
                       {"clc_project_name", "Tower"},
                       {"account_name", "From QuickBooks"}});
    ExpectFields(item, {{"trans_id", row["trans_id"]}, {"invoice_id", invoice.row.key}, {"tran_item_date", kBilledOn}});

    Receive("Acme:Tower", {On(invoice, 0.20_money)});
    EXPECT_TRUE(Fetch(enPayments));
    // Taken once everything is in, so that the next fetch has nothing left to add and any further
    // row is a double.
    const auto counts = simulation.RowCounts();
    EXPECT_TRUE(Fetch(enPayments));
    EXPECT_EQ(simulation.RowCounts(), counts);
    ExpectPaid(invoice, 100.30_money, 0);
    ExpectPaid(tower, 100.30_money, 0);
    ExpectPaid(namesake.project, 0, 70);

    // Payments that came from QuickBooks must not go back there as new ones.
    EXPECT_TRUE(Send(enPayments));
    EXPECT_THAT(company.Sent("ReceivePaymentAddRq"), IsEmpty());
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_F(PaymentImport, GivesEachDiscountToItsOwnInvoiceAndProject) {
    const SharedInvoice first = Bill("1", 100);
    const SharedInvoice second = Bill(AddProject("Annex"), "2", 60);
    const SharedInvoice foreign = Bill(AddProject("Barn"), "3", 40);
    // Without its link the host's row no longer matches the QuickBooks invoice, so neither the 38
    // nor the discount of 2 may be booked.
    office.Change(foreign.row, {{"QBLinkID", kNull}});
    Receive("Acme", {On(first, 95, 5), On(second, 50, 3), On(foreign, 38, 2), {"Memo", std::string(300, 'm')}});

    EXPECT_TRUE(Fetch(enPayments));
    ExpectPaid(first, 100, 0);
    ExpectPaid(tower, 100, 0);
    ExpectPaid(second, 53, 7);
    ExpectPaid(second.project, 53, 7);
    // Two invoices are matched, and each gets one posting for the payment and one for the
    // discount.
    EXPECT_EQ(office.Count("transaction_table"), 4);
    // The balance of 95 is Tower's 100 less this discount alone, not less the 95 that was paid as
    // well. The memo of 300 characters is cut to 255.
    ExpectFields(Posted("transaction_table", 5), {{"clc_transaction_type", "Credit"},
                                                  {"clc_credit", 5},
                                                  {"flag_credit", 1},
                                                  {"flag_payment", kNull},
                                                  {"clc_account_balance", 95},
                                                  {"transaction_date", kPaidOn},
                                                  {"account_code", kNull},
                                                  {"notes", std::string(255, 'm')}});
    ExpectFields(Posted("transaction_items", 3), {{"invoice_id", second.row.key}, {"account_code", ""}});
}

TEST_F(PaymentImport, CountsTheMethodCreditForTheProjectAlone) {
    company.Add("PaymentMethod", {{"Name", "credit"}});
    const SharedInvoice invoice = Bill("1", 100);
    Receive("Acme:Tower", {On(invoice, 40), {"PaymentMethodRef", "credit"}});

    EXPECT_TRUE(Fetch(enPayments));
    // The invoice stays open in full, but its paid amount is now 0 where an untouched invoice has
    // null. The project still goes from 100 to 60.
    ExpectPaid(invoice, 0, 100);
    ExpectPaid(tower, 40, 60);
    ExpectFields(Posted("transaction_items", 40),
                 {{"trans_type", "Credit"}, {"clc_credit", 40}, {"clc_payment", 0}, {"flag_credit", 1}});
}

TEST_F(PaymentImport, BooksAnUnappliedPaymentOnThePayersProject) {
    const Element phase = company.Add("Customer", {{"Name", "Roof"}, {"ParentRef", "Acme:Tower"}});
    // A payment by a phase belongs to the project above it, so the 30 is expected on Tower.
    office.AddPhase(tower, "Roof", {{"QBLinkID", IdOf(phase)}});
    company.Add("Customer", {{"Name", "Stranger"}});
    Receive("Acme", {{"TotalAmount", 500}});
    Receive("Acme:Tower:Roof", {{"TotalAmount", 30}});
    Receive("Stranger", {{"TotalAmount", 9}});

    EXPECT_TRUE(Fetch(enPayments));
    // The third payer is unknown to the host, so its 9 leaves no posting.
    EXPECT_EQ(office.Count("transaction_table"), 2);
    ExpectPaid(tower, 30, -30);
    // The client itself paid, so there is no project to book on. The fetch makes one named Legacy
    // that carries the client's own link, and its balance falls to -500 because nothing was billed
    // there.
    ExpectFields(office.Linked("Project", office.LinkOf(acme)), {{"project_name", "Legacy"},
                                                                 {"clc_t_paid", 500},
                                                                 {"clc_t_project_balance", -500},
                                                                 {"clc_t_profit_cash", 500},
                                                                 {"clc_t_profit_accrued", 0}});
    ExpectFields(Posted("transaction_table", 500), {{"clc_payment", 500}, {"clc_account_balance", -500}});
    ExpectFields(Posted("transaction_items", 500), {{"trans_type", "Overpayment"}, {"invoice_id", kNull}});
}

TEST_F(PaymentImport, BooksNoApplicationOfAPaymentThatWentInAsAppliedToNoInvoice) {
    const SharedInvoice invoice = Bill("1", 100);
    const Element payment = Receive("Acme:Tower", {{"TotalAmount", 30}});
    EXPECT_TRUE(Fetch(enPayments));
    // The 30 was already booked in full as unapplied, so booking the application that is added
    // here would count the same money twice.
    company.Change(IdOf(payment), {On(invoice, 30)});

    EXPECT_TRUE(Fetch(enPayments));
    EXPECT_EQ(office.Count("transaction_table"), 1);
    ExpectFields(office.Read(invoice.row), {{"invoice_paid", kNull}, {"invoice_remaining", 100}});
    ExpectPaid(tower, 30, 70);
}

TEST_F(PaymentImport, LeavesOutAnInvoiceWithoutAProjectOnlyWhenThePayerIsNoProject) {
    const Element phase = company.Add("Customer", {{"Name", "Roof"}, {"ParentRef", "Acme:Tower"}});
    office.AddPhase(tower, "Roof", {{"QBLinkID", IdOf(phase)}});
    const SharedInvoice adrift = Bill("1", 100);
    const SharedInvoice placed = Bill("2", 100);
    // The invoice keeps its link but loses its project, so the project has to come from the payer
    // or not at all.
    office.Change(adrift.row, {{"project_id", kNull}});
    Receive("Acme:Tower:Roof", {On(adrift, 10), On(placed, 20)});
    Receive("Acme:Tower", {On(adrift, 5)});

    EXPECT_TRUE(Fetch(enPayments));
    // The phase's 10 is left out and logged, while Tower's 5 is booked because the payer is itself
    // a project. Tower thus gets 20 + 5 = 25 and keeps 200 - 25 = 175.
    ExpectPaid(adrift, 5, 95);
    ExpectPaid(placed, 20, 80);
    ExpectPaid(tower, 25, 175);
    EXPECT_THAT(Log(), HasSubstr("Invoice 1 has no project"));
}

TEST(PaymentImport_QBXML, WritesThePaymentAndARowForEachInvoiceItHolds) {
    PaymentWorld world("AU");
    sandbox::Office& office = world.office;
    world.company.Add("PaymentMethod", {{"Name", "Credit card"}});
    const SharedInvoice held = world.Bill("1", 100);
    const SharedInvoice foreign = world.Bill("2", 100);
    // This way looks invoices up in TransactionTable, so it is the older row that has to lose its
    // link.
    office.Change(foreign.olderRow, {{"QBLinkID", kNull}});
    // The application that finds no invoice comes first, which shows that it does not keep the
    // next one from being booked.
    const Element applied = world.Receive("Acme:Tower", {world.On(foreign, 5),
                                                         world.On(held, 60.5_money),
                                                         {"PaymentMethodRef", "Credit card"},
                                                         {"RefNumber", "A-7"},
                                                         {"Memo", std::string(300, 'm')}});
    const Element unapplied = world.Receive("Acme:Tower", {{"TotalAmount", 9}});

    EXPECT_TRUE(world.Fetch(enPayments));
    EXPECT_TRUE(world.Fetch(enPayments));
    const Recordset payment = office.Linked("Payment", IdOf(applied));
    // PayAmt is the whole payment, 5 + 60.5 = 65.5, although only the 60.5 gets a row of its own
    // below.
    ExpectFields(payment, {{"PayAmt", 65.5_money},
                           {"PayDate", PaymentWorld::kPaidOn},
                           {"PayMethod", 7},
                           {"PayRef", "A-7"},
                           {"PayMemo", std::string(255, 'm')},
                           {"ClientID", "Acme"},
                           {"PayEnteredBy", "KXQB"}});
    ExpectFields(office.Linked("TransactionTable", IdOf(applied)), {{"PayID", payment["PayID"]},
                                                                    {"ProjectID", world.tower.key},
                                                                    {"TransactionInvNum", "1"},
                                                                    {"TransactionPayAmtApplied", 60.5_money},
                                                                    {"TransactionDate", PaymentWorld::kPaidOn},
                                                                    {"InvoiceDate", PaymentWorld::kBilledOn}});
    ExpectFields(office.Linked("Payment", IdOf(unapplied)), {{"PayMethod", 1}, {"PayRef", kNull}, {"PayMemo", kNull}});
    EXPECT_THAT(world.Boxes(), IsEmpty());
}

// QuickBooks names an applied invoice by its TxnID. An application without one matches no invoice row, not even one
// that was never sent: SQL Server takes "QBLinkID = NULL" for true of those while ANSI_NULLS is off.
TEST(PaymentImport_QBXML, BooksAnApplicationWithoutATxnIdOnNoInvoice) {
    PaymentWorld world("AU");
    const SharedInvoice held = world.Bill("1", 100);
    const SharedInvoice unsent = world.Bill("2", 100);
    world.office.Change(unsent.olderRow, {{"QBLinkID", kNull}});
    const Element payment = world.Receive("Acme:Tower", {world.On(held, 30), world.On(unsent, 20)});
    world.company.On("ReceivePaymentQueryRq").Rewrite([&](std::string answer) {
        const std::size_t start = answer.find("<TxnID>" + unsent.txnId + "</TxnID>");
        // Cuts the whole element out: 7 and 8 are the lengths of its opening and closing tags. The
        // id has to be in the answer, for erase throws std::out_of_range when find gives npos.
        return answer.erase(start, 7 + unsent.txnId.size() + 8);
    });
    // Watching starts after the setup, so that what it gathers comes from the fetch.
    world.WatchLookupsByNullLink();

    EXPECT_TRUE(world.Fetch(enPayments));

    EXPECT_THAT(world.lookupsByNullLink, IsEmpty());
    const Value payId = world.office.Linked("Payment", IdOf(payment))["PayID"];
    std::vector<std::string> booked;
    for (const Recordset& row :
         world.office.db.Open(Sql{"SELECT TransactionInvNum FROM TransactionTable WHERE PayID = ?", payId})) {
        booked.push_back(row.Text("TransactionInvNum"));
    }
    EXPECT_THAT(booked, ElementsAre("1"));
}

using PaymentFetch = PaymentWaysTest;
INSTANTIATE_TEST_SUITE_P(, PaymentFetch, kBothWays, CountryName);

TEST_P(PaymentFetch, TakesOnePaymentByItsIdAndGoesOnPastOneThatFails) {
    const SqlName table = isAustralian ? SqlName("Payment") : SqlName("transaction_table");
    for (const int amount : {1, 2}) Receive("Acme:Tower", {{"TotalAmount", amount}});
    // With an id passed, the fetch takes that payment alone and leaves the 1 and the 2 for the
    // next one.
    bridge.SetPassedID(IdOf(Receive("Acme:Tower", {{"TotalAmount", 3}})));
    EXPECT_TRUE(Fetch(enPayments));
    EXPECT_EQ(office.Count(table), 1);

    bridge.SetPassedID("");
    // Two payments are still to come and one statement fails, so one of them is lost to this fetch
    // and the other booked: 1 + 1 = 2 rows. The text picks a statement that each way runs while it
    // books a payment.
    database.FailNext(isAustralian ? "INSERT INTO Payment" : "clc_t_profit_cash");
    EXPECT_TRUE(Fetch(enPayments));
    EXPECT_EQ(office.Count(table), 2);
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("procedure: MovePaymentsToPL."), HasSubstr("continue transfering")));
    EXPECT_THAT(Log(), HasSubstr("Error transfering Payment to  Plandrel. Customer = Acme:Tower\r\n"));
}

TEST_P(PaymentFetch, WaitsForAnInvoiceWhoseImportFailedRatherThanLeaveItsPartOutForGood) {
    const SharedInvoice held = Bill("1", 100);
    const SharedInvoice failed = Bill("2", 50);
    // With its rows gone from both sets of tables, invoice 2 exists in QuickBooks alone and the
    // next fetch of invoices tries to bring it in.
    office.db.Execute(Sql{"DELETE FROM invoice WHERE QBLinkID = ?", failed.txnId});
    office.db.Execute(Sql{"DELETE FROM TransactionTable WHERE QBLinkID = ?", failed.txnId});
    database.FailNext(isAustralian ? "INSERT INTO TransactionTable" : "INSERT INTO invoice");
    Fetch(enInvoices);
    const Element payment = Receive("Acme:Tower", {On(held, 10), On(failed, 40)});

    EXPECT_TRUE(Fetch(enPayments));
    // Even the 10 for invoice 1, which the host does hold, is kept back: the payment is booked as
    // a whole once both invoices are there.
    EXPECT_EQ(office.Count(isAustralian ? SqlName("Payment") : SqlName("transaction_table")), 0);
    EXPECT_THAT(Log(), HasSubstr("Payment " + IdOf(payment) + " waits for a later fetch, because invoice 2 could not"));

    // Only one statement was made to fail, so this time the invoice gets in, and the payment can
    // follow.
    EXPECT_TRUE(Fetch(enInvoices));
    EXPECT_TRUE(Fetch(enPayments));
    const Sql applied = isAustralian ? Sql{"SELECT TransactionPayAmtApplied FROM TransactionTable WHERE QBLinkID = ? "
                                           "ORDER BY TransactionInvNum",
                                           IdOf(payment)}
                                     : Sql{"SELECT invoice_paid FROM invoice ORDER BY invoice_number"};
    std::vector<Currency> amounts;
    for (const Recordset& row : office.db.Open(applied)) amounts.push_back(row.At(0).Money());
    EXPECT_THAT(amounts, ElementsAre(10, 40));
}

TEST_P(PaymentFetch, BooksAnApplicationWhoseInvoiceCameLaterOnceItIsThereAndOnlyOnce) {
    const SharedInvoice first = Bill("1", 100);
    const SharedInvoice later = Bill("2", 50);
    // Unlike an invoice whose import failed, one that was simply not fetched yet does not hold the
    // payment back; its part is booked later.
    office.db.Execute(Sql{"DELETE FROM invoice WHERE QBLinkID = ?", later.txnId});
    office.db.Execute(Sql{"DELETE FROM TransactionTable WHERE QBLinkID = ?", later.txnId});
    // Bill had raised the balance to 150, and deleting the rows does not lower it, so the 50 of
    // the absent invoice is taken out by hand.
    office.Change(tower, {{"clc_t_project_balance", 100}});
    const Element payment = Receive("Acme:Tower", {On(first, 60), On(later, 40, 5), {"TotalAmount", 100}});

    // Reads the amounts in the order of the invoice numbers. One way takes them from the payment's
    // own rows, which must all hang on a single Payment; the other takes what each invoice has as
    // paid, discounts included.
    const auto expectBooked = [&](std::vector<Currency> applied) {
        if (isAustralian) {
            const Recordset held = office.Linked("Payment", IdOf(payment));
            EXPECT_EQ(held.RecordCount(), 1);
            std::vector<Currency> amounts;
            for (const Recordset& row :
                 office.db.Open(Sql{"SELECT PayID, TransactionPayAmtApplied FROM TransactionTable "
                                    "WHERE QBLinkID = ? ORDER BY TransactionInvNum",
                                    IdOf(payment)})) {
                EXPECT_EQ(row.Text("PayID"), held.Text("PayID"));
                amounts.push_back(row["TransactionPayAmtApplied"].Money());
            }
            EXPECT_EQ(amounts, applied);
            return;
        }
        std::vector<Currency> paid;
        for (const Recordset& row : office.db.Open(Sql{"SELECT invoice_paid FROM invoice ORDER BY invoice_number"})) {
            paid.push_back(row.At(0).Money());
        }
        EXPECT_EQ(paid, applied);
    };

    EXPECT_TRUE(Fetch(enPayments));
    expectBooked({60});
    EXPECT_TRUE(Fetch(enInvoices));
    // Read after the invoice has arrived and before the rest of the payment is booked, so that the
    // check below measures the payment alone.
    const Currency billed = office.Read(tower)["clc_t_project_balance"].Money();

    // The first round books the part that was left over, and the second must leave everything as
    // it is.
    for (int fetch = 1; fetch <= 2; ++fetch) {
        SCOPED_TRACE(fetch);
        EXPECT_TRUE(Fetch(enPayments));
        if (isAustralian) {
            expectBooked({60, 40});
            continue;
        }
        // Here the second invoice has 40 and the discount of 5 as paid, so 50 - 45 = 5 remains.
        // The project has 60 + 45 = 105, and the postings and their items must each add up to the
        // same.
        expectBooked({60, 45});
        ExpectFields(office.Linked("invoice", later.txnId), {{"invoice_remaining", 5}, {"clc_balance_due", 5}});
        ExpectFields(office.Read(tower), {{"clc_t_paid", 105}, {"clc_t_project_balance", billed - 45}});
        EXPECT_EQ(office.db.Scalar(Sql{"SELECT SUM(amount) FROM transaction_table WHERE QBLinkID = ?", IdOf(payment)})
                      .Money(),
                  105);
        EXPECT_EQ(office.db
                      .Scalar(Sql{"SELECT SUM(Item.amount) FROM transaction_items Item INNER JOIN transaction_table "
                                  "Posting ON Item.trans_id = Posting.trans_id WHERE Posting.QBLinkID = ?",
                                  IdOf(payment)})
                      .Money(),
                  105);
    }
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_P(PaymentFetch, BooksNothingOfWhatTheHostSentEvenAfterItsInvoicesAreNumberedAnew) {
    const SharedInvoice first = Bill("1", 100);
    const SharedInvoice second = Bill("2", 100);
    Pay({{first, 30}, {second, 20}});
    ASSERT_TRUE(Send(enPayments));
    // The host's payment goes out as one QuickBooks payment for each invoice, so its two shares
    // make two.
    ASSERT_EQ(company.Count("ReceivePayment"), 2U);
    // The numbers in the host no longer agree with those in QuickBooks, so a fetch that knew its
    // own payments by invoice number would book them again.
    office.db.Execute(Sql{"UPDATE TransactionTable SET TransactionInvNum = TransactionInvNum + 'A'"});
    office.db.Execute(Sql{"UPDATE invoice SET invoice_number = invoice_number + 'A'"});

    const auto count = [&] {
        return std::vector{office.Count("transaction_table"), office.Count("transaction_items"),
                           office.Count("TransactionTable"), office.Count("Payment")};
    };
    const auto before = count();
    EXPECT_TRUE(Fetch(enPayments));
    EXPECT_EQ(count(), before);
    // Pay does not touch the invoice row, so a null here means that the fetch did not either.
    ExpectFields(office.Read(first.row), {{"invoice_paid", kNull}, {"invoice_remaining", 100}});
}

TEST_P(PaymentFetch, TakesNoInvoiceForARetainerDepositThatWentOutAsOne) {
    const HostRow deposit = Deposit(tower.key, 500);
    ASSERT_TRUE(Send(enPayments));
    // With a number, the deposit looks like any other invoice to the fetch below.
    company.Change(office.LinkOf(deposit), {{"RefNumber", "7"}});  // as QuickBooks numbers what has no number
    // Counted before the fetch, because on one way Deposit has already put a row of its own in
    // this table.
    const int older = office.Count("TransactionTable");

    EXPECT_TRUE(Fetch(enInvoices));
    EXPECT_EQ(office.Count("invoice"), 0);
    EXPECT_EQ(office.Count("TransactionTable"), older);
    ExpectFields(office.Read(tower), {{"clc_t_project_balance", 0}, {"clc_t_paid", 0}});
    EXPECT_THAT(Boxes(), IsEmpty());
}

// What QuickBooks users do to a payment that the host holds in part, and what the host holds after it. Its invoices:
// 'A' is 7040 and 'B' 2041, both in the host from the start; 'L' is 7041 and 'N' another job's 2041, which the host
// fetches later.
using Applied = std::vector<std::pair<char, int>>;

// One row of the table below: a payment as it is first, what is done to it, and what the host must
// hold in the end. An invoice that is not named in the expected list must hold nothing.
struct HeldPaymentEdit {
    const char* name;
    Applied first;  ///< as QuickBooks held it at the first fetch, or as the host sent it
    // Empty when the applications stay as they were.
    std::optional<Applied> then;
    int raisedTo = 0;  ///< the payment's amount after the edit, when it is not what its applications add up to
    bool isRenumbered = false;
    bool isRenumberedFirst = false;   ///< before the payment was made
    int discount = 0;                 ///< on the first application; the host books it as a credit of its own
    // Empty keeps the first discount, whereas 0 takes it away.
    std::optional<int> discountThen;  ///< on the first application after the edit, where that differs
    bool isSent = false;
    /// With a log line, for what the host booked is no longer what QuickBooks holds.
    bool isPassedOver = false;
    Applied held;  ///< by the host, after three fetches
    /// Where the host keeps the payment's own amount, on the qbXML way, when that differs from `held`.
    std::optional<Applied> heldWhereItsAmountIsKept;
    /// Where the host books the discounts, on the SDK way, when that differs from `held`; with a log line.
    std::optional<Applied> heldWhereDiscountsAreBooked;
};

// GoogleTest finds this by its name and argument, and prints the edit's name instead of the bytes
// of the struct.
void PrintTo(const HeldPaymentEdit& edit, std::ostream* out) {
    *out << edit.name;
}

// Once an application that the host booked is moved, removed or changed in amount, the payment is
// passed over as a whole: with A 500 and L 300 edited to A 400 and L 300, the host keeps 500 on A
// and books nothing on L. Raising a payment from 500 to 900 for a new application differs by way:
// where the payment's own amount is kept, that is still 500, so the 400 on L stays out. A payment
// that the host sent gets nothing added, and no log line either.
const HeldPaymentEdit kHeldPaymentEdits[] = {
    {.name = "ForAnInvoiceThatArrivesLater", .first = {{'A', 500}, {'L', 300}}, .held = {{'A', 500}, {'L', 300}}},
    {.name = "ForAnInvoiceThatArrivesLaterBesideADiscount",
     .first = {{'A', 500}, {'L', 300}},
     .discount = 20,
     .held = {{'A', 500}, {'L', 300}}},
    {.name = "Moved", .first = {{'A', 500}}, .then = Applied{{'B', 500}}, .isPassedOver = true, .held = {{'A', 500}}},
    {.name = "MovedBesideALaterOne",
     .first = {{'A', 500}, {'L', 300}},
     .then = Applied{{'B', 500}, {'L', 300}},
     .isPassedOver = true,
     .held = {{'A', 500}}},
    {.name = "Removed",
     .first = {{'A', 500}, {'L', 300}},
     .then = Applied{{'L', 300}},
     .isPassedOver = true,
     .held = {{'A', 500}}},
    {.name = "ChangedInAmount",
     .first = {{'A', 500}, {'L', 300}},
     .then = Applied{{'A', 400}, {'L', 300}},
     .isPassedOver = true,
     .held = {{'A', 500}}},
    {.name = "GivenADiscount",
     .first = {{'A', 500}, {'L', 300}},
     .then = Applied{{'A', 500}, {'L', 300}},
     .discountThen = 20,
     .held = {{'A', 500}, {'L', 300}},
     .heldWhereDiscountsAreBooked = Applied{{'A', 500}}},
    {.name = "ChangedInDiscount",
     .first = {{'A', 500}, {'L', 300}},
     .then = Applied{{'A', 500}, {'L', 300}},
     .discount = 20,
     .discountThen = 30,
     .held = {{'A', 500}, {'L', 300}},
     .heldWhereDiscountsAreBooked = Applied{{'A', 500}}},
    {.name = "RidOfItsDiscount",
     .first = {{'A', 500}, {'L', 300}},
     .then = Applied{{'A', 500}, {'L', 300}},
     .discount = 20,
     .discountThen = 0,
     .held = {{'A', 500}, {'L', 300}},
     .heldWhereDiscountsAreBooked = Applied{{'A', 500}}},
    {.name = "InvoiceRenumbered",
     .first = {{'A', 500}, {'L', 300}},
     .isRenumbered = true,
     .held = {{'A', 500}, {'L', 300}}},
    {.name = "InvoiceRenumberedBeforeThePayment",
     .first = {{'A', 500}, {'L', 300}},
     .isRenumberedFirst = true,
     .held = {{'A', 500}, {'L', 300}}},
    {.name = "TwoInvoicesOfOneNumber", .first = {{'B', 600}, {'N', 400}}, .held = {{'B', 600}, {'N', 400}}},
    {.name = "TwoInvoicesOfOneNumberAndAmount", .first = {{'N', 500}, {'B', 500}}, .held = {{'B', 500}, {'N', 500}}},
    {.name = "RaisedWithANewApplication",
     .first = {{'A', 500}},
     .then = Applied{{'A', 500}, {'L', 400}},
     .raisedTo = 900,
     .held = {{'A', 500}, {'L', 400}},
     .heldWhereItsAmountIsKept = Applied{{'A', 500}}},
    {.name = "SentAndGivenASecondApplication",
     .first = {{'A', 500}},
     .then = Applied{{'A', 500}, {'B', 1000}},
     .isSent = true,
     .held = {{'A', 500}}},
};

class HeldPaymentEdits : public testing::TestWithParam<std::tuple<const char*, HeldPaymentEdit>>, public PaymentWorld {
protected:
    // B and N share the number 2041 but belong to different projects, so a match by number alone
    // would mix them up.
    HeldPaymentEdits() : PaymentWorld(std::get<0>(GetParam())), edit(std::get<1>(GetParam())) {
        invoices.emplace('A', Bill("7040", 800));
        invoices.emplace('B', Bill("2041", 1000));
        invoices.emplace('L', Bill("7041", 600));
        invoices.emplace('N', Bill(AddProject("Annex"), "2041", 400));
        // QuickBooks keeps these two, so the next fetch of invoices brings them back.
        for (const char later : {'L', 'N'}) {
            office.db.Execute(Sql{"DELETE FROM invoice WHERE QBLinkID = ?", invoices.at(later).txnId});
            office.db.Execute(Sql{"DELETE FROM TransactionTable WHERE QBLinkID = ?", invoices.at(later).txnId});
        }
    }

    sandbox::RecordFields Applications(const Applied& applied, int discount) {
        sandbox::RecordFields fields;
        for (const auto& [invoice, amount] : applied) {
            // fields is empty for the first application alone, so the discount goes there and
            // nowhere else.
            fields.push_back(On(invoices.at(invoice), amount, fields.empty() ? discount : 0));
        }
        return fields;
    }

    /// What the host's payment rows hold as paid on the invoice, the credit of a discount aside: by its link on the
    /// SDK way, and by its project and either of its numbers on the qbXML way.
    Currency HeldOn(char name) {
        const SharedInvoice& invoice = invoices.at(name);
        if (!isAustralian) {
            // The credit of a discount has flag_credit set and flag_payment null, so the last
            // condition leaves it out: 500 with a discount of 20 counts as 500.
            return office.db
                .Scalar(Sql{"SELECT SUM(Item.amount) FROM transaction_items Item INNER JOIN invoice "
                            "ON Item.invoice_id = invoice.invoice_id WHERE invoice.QBLinkID = ? "
                            "AND (Item.flag_payment = 1 OR Item.flag_credit IS NULL)",
                            invoice.txnId})
                .Or(0)
                .Money();
        }
        // PayID keeps out the rows that stand for the invoices themselves. The project tells B
        // from N, and the second number covers an invoice that became 7040A.
        return office.db
            .Scalar(Sql{"SELECT SUM(TransactionPayAmtApplied) FROM TransactionTable WHERE PayID IS NOT NULL "
                        "AND ProjectID = ? AND TransactionInvNum IN (?, ?)",
                        invoice.project.key, invoice.number, invoice.number + "A"})
            .Or(0)
            .Money();
    }

    const HeldPaymentEdit& edit;
    std::map<char, SharedInvoice> invoices;
};

INSTANTIATE_TEST_SUITE_P(, HeldPaymentEdits, testing::Combine(kBothWays, testing::ValuesIn(kHeldPaymentEdits)),
                         [](const testing::TestParamInfo<std::tuple<const char*, HeldPaymentEdit>>& each) {
                             // GoogleTest needs a different name for each test, made of letters,
                             // digits and underscores, so a new edit must have a name of its own
                             // that keeps to these.
                             return std::string(std::get<0>(each.param)) + "_" + std::get<1>(each.param).name;
                         });

TEST_P(HeldPaymentEdits, HoldEachApplicationOnceAndNeverMoreThanThePayment) {
    // The change is made in QuickBooks alone, so the host still has the invoice as 7040 when the
    // payment comes in.
    if (edit.isRenumberedFirst) company.Change(invoices.at('A').txnId, {{"RefNumber", "7040A"}});
    std::string payment;
    if (edit.isSent) {
        // A sent payment carries just the first application of the edit, and its id is known only
        // from the record that sending it made.
        const auto& [invoice, amount] = edit.first.front();
        Pay({{invoices.at(invoice), amount}});
        ASSERT_TRUE(Send(enPayments));
        ASSERT_EQ(company.Count("ReceivePayment"), 1U);
        payment = IdOf(company.All("ReceivePayment").front());
    } else {
        payment = IdOf(Receive("Acme:Tower", Applications(edit.first, edit.discount)));
        ASSERT_TRUE(Fetch(enPayments));
    }
    // Read before the edit, for the check on the total needs the amount on either side of it.
    const Currency before = company.Find("ReceivePayment", payment).Get("TotalAmount").Money();

    if (edit.isRenumbered) company.Change(invoices.at('A').txnId, {{"RefNumber", "7040A"}});
    // After a renumbering alone the payment is written again with the applications it had.
    // Otherwise what the edit leaves empty falls back to the first state: an edit that only sets
    // discountThen to 20 keeps its amounts.
    if (edit.then || edit.isRenumbered) {
        sandbox::RecordFields fields =
            Applications(edit.then.value_or(edit.first), edit.discountThen.value_or(edit.discount));
        // Without a raise no total is given, and the amount is what the applications add up to.
        if (edit.raisedTo != 0) fields.emplace_back("TotalAmount", edit.raisedTo);
        company.Change(payment, fields);
    }
    const Currency after = company.Find("ReceivePayment", payment).Get("TotalAmount").Money();

    // The invoices that the host lacks arrive between the fetches.
    ASSERT_TRUE(Fetch(enPayments));
    // The second fetch of payments is the first that can book on L and N, and the third must find
    // nothing more to do.
    for (int fetch = 2; fetch <= 3; ++fetch) {
        ASSERT_TRUE(Fetch(enInvoices));
        ASSERT_TRUE(Fetch(enPayments));
    }

    // Each way has one kind of exception, and an edit without one for the way under test falls
    // back to held.
    const std::optional<Applied>& instead =
        isAustralian ? edit.heldWhereItsAmountIsKept : edit.heldWhereDiscountsAreBooked;
    const Applied& expected = instead.value_or(edit.held);
    Currency total;
    for (const char name : {'A', 'B', 'L', 'N'}) {
        SCOPED_TRACE(name);
        const auto found = std::ranges::find(expected, name, &std::pair<char, int>::first);
        // All four invoices are checked, so money that landed on the wrong one shows as well as
        // money that is absent.
        EXPECT_EQ(HeldOn(name), found == expected.end() ? Currency() : Currency(found->second));
        total += HeldOn(name);
    }
    // The larger amount is the bound, because the host keeps what it booked before an edit. With A
    // 500 and L 300 cut to L 300, it still holds 500 although the payment is down to 300.
    EXPECT_LE(total, std::max(before, after));

    // An expectation of its own for this way means that the payment was passed over there, even
    // when the edit is not marked so.
    const bool isPassedOver = edit.isPassedOver || instead.has_value();
    // Compared for equality, so a log line that should not be there fails the test just as an
    // absent one does.
    EXPECT_EQ(Log().find("Payment " + payment + " was passed over") != std::string::npos, isPassedOver);
    EXPECT_THAT(Boxes(), IsEmpty());
}

}  // namespace
}  // namespace plqb
