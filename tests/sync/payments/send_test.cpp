/*
 * Drives the sending of payments and retainer deposits from the sandbox office to the sandbox
 * company and checks both ends. A test builds invoices, payments or deposits in the office, may
 * arrange refusals, calls Send(enPayments), and then compares the company's transactions, the
 * links and dates written back to the office, and the boxes and log the user gets. Most tests run
 * once for each value in kBothWays, and isAustralian picks the expected result where the two ways
 * differ. Order matters: a refusal must be arranged before the Send it is to hit, and a repeated
 * Send starts from the links the one before it left behind.
 */
#include "sync/payments/fixture.h"

namespace plqb {
namespace {

using PaymentSend = PaymentWaysTest;
// The empty first argument means no prefix, so test names start with the suite name; CountryName
// supplies the suffix that tells the runs apart.
INSTANTIATE_TEST_SUITE_P(, PaymentSend, kBothWays, CountryName);

using SdkPaymentSend = PaymentTest;

// Fixes the world to "AU" for a test that concerns only the older tables, so it needs no
// parameter.
class QbxmlPaymentSend : public testing::Test, public PaymentWorld {
protected:
    QbxmlPaymentSend() : PaymentWorld("AU") {}
};

TEST_P(PaymentSend, AddsOnePaymentPerInvoiceAndNeitherSideTakesThemAgain) {
    // Both invoices bear the number O'1 but sit in different projects, so number alone can't tell
    // them apart. The apostrophe would also end an SQL literal early if the number were pasted
    // into a statement unescaped.
    const SharedInvoice first = Bill("O'1", 1000);
    const SharedInvoice second = Bill(AddProject("Annex"), "O'1", 500);
    const HostRow payment = Pay({{first, 300.25_money}, {second, 100}});

    EXPECT_TRUE(Send(enPayments));
    const std::vector<std::string> added = TextsOf(company.All("ReceivePayment"), "TxnID");
    ASSERT_THAT(added, SizeIs(2));
    // One host payment has become two in the company, but its row has room for one link, which is
    // that of the last one added.
    EXPECT_EQ(office.LinkOf(payment), added.back());
    EXPECT_EQ(bridge.NewQBLinkID(), added.back());
    // Progress counts host payments, not what is added for them: one item is shown though two went
    // out.
    EXPECT_THAT(desktop.Progress().items, ElementsAre("2/20/2013, Tower"));
    ExpectFields(LastAdd("ReceivePayment"), {{"CustomerRef/ListID", office.LinkOf(second.project)},
                                             {"ARAccountRef/FullName", "Accounts Receivable"},
                                             {"TxnDate", "2013-02-20"},
                                             {"RefNumber", kNull},
                                             {"Memo", kNull}});
    if (isAustralian) {
        // On the older tables the payment row carries the last TxnID, while each application row
        // carries the TxnID of its own payment, here the first.
        EXPECT_EQ(office.Linked("Payment", added.back()).Text("PayID"), payment.key);
        ExpectFields(office.Linked("TransactionTable", added.front()),
                     {{"TransactionPayAmtApplied", 300.25_money}, {"LastUpdated", kNow.Date()}});
    } else {
        EXPECT_EQ(office.db.Scalar(Sql{"SELECT modify_date FROM transaction_items"}), kNow.Date());
    }

    // A fresh modify_date makes the payment look changed. The second Send must still add nothing,
    // so the balances stay at 1000 - 300.25 = 699.75 and 500 - 100 = 400.
    office.Change(payment, {{"modify_date", kNow}});
    EXPECT_TRUE(Send(enPayments));
    EXPECT_EQ(Balance(first), 699.75_money);
    EXPECT_EQ(Balance(second), 400);

    // The opposite direction must recognise the two received payments as the office's own, or the
    // row counts below would grow.
    EXPECT_TRUE(Fetch(enPayments));
    EXPECT_EQ(office.Count("transaction_table"), 1);
    EXPECT_EQ(office.Count("Payment"), isAustralian ? 1 : 0);
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_P(PaymentSend, SendsWhatBringsNoMoneyAsADiscount) {
    constexpr const char* kNoFlag = "qz_client_id";  // a column that decides nothing
    const std::string check = isAustralian ? "Cheque" : "Check";
    const std::string zero = isAustralian ? "0" : "0.00";
    // Both flags are set on the payment. A null account means that real money is expected, in
    // PaymentAmount; a named account means a discount booked to that account.
    struct Case {
        const char *flag, *secondFlag;
        std::string method;
        Value total, account;
    };
    // The pairs show which flag wins. flag_payment beats flag_credit, giving an ordinary check
    // with a total. Next to flag_payment_from_retainer it still decides the method, yet the amount
    // stays a discount, because the money was already received with the retainer. No flag at all
    // counts as an ordinary payment.
    const Case cases[] = {{"flag_payment", "flag_credit", check, "10.01", kNull},
                          {kNoFlag, kNoFlag, check, "10.01", kNull},
                          {"flag_refund_retainer", kNoFlag, "Refund Retainer", "10.01", kNull},
                          {"flag_credit", "flag_payment_from_retainer", "Credit", kNull, "Fees"},
                          {"flag_refund", kNoFlag, "Refund", kNull, "Fees"},
                          {"flag_payment_from_retainer", "flag_retainer", "Retainer", zero, "PLUnearnedRetAccount"},
                          {"flag_payment_from_retainer", "flag_payment", check, zero, "PLUnearnedRetAccount"}};
    company.Add("Account", {{"Name", "Fees"}, {"AccountType", "Income"}});
    office.SetSetting("GENERAL_INVOICE_SERVICE_ACCOUNT", "Fees");
    const SharedInvoice invoice = Bill("1", 100);

    for (const Case& each : cases) {
        SCOPED_TRACE(&each - cases);
        const Currency before = Balance(invoice);
        // Half a cent is rounded up, so 10.005 goes out as 10.01. Seven cases take 70.07 from the
        // invoice of 100, which leaves enough balance for each of them.
        Pay({{invoice, 10.005_money}}, {{each.flag, 1}, {each.secondFlag, 1}});

        EXPECT_TRUE(Send(enPayments));
        const bool isDiscount = !each.account.IsNull();
        // Exactly one of the two amount elements may be filled, so the other is expected to be
        // null in each case.
        ExpectFields(LastAdd("ReceivePayment"),
                     {{"PaymentMethodRef/FullName", each.method},
                      {"TotalAmount", each.total},
                      {isDiscount ? "AppliedToTxnAdd/DiscountAmount" : "AppliedToTxnAdd/PaymentAmount", "10.01"},
                      {isDiscount ? "AppliedToTxnAdd/PaymentAmount" : "AppliedToTxnAdd/DiscountAmount", kNull},
                      {"AppliedToTxnAdd/DiscountAccountRef/FullName", each.account}});
        EXPECT_EQ(Balance(invoice), before - 10.01_money);
    }
}

TEST_P(PaymentSend, BooksARetainerInAndOutOfTheProjectsOwnAccount) {
    const std::string account = IdOf(company.Add("Account", {{"Name", "Held"}, {"AccountType", "Income"}}));
    // Ties the account to Tower alone. The deposit below and the payment drawn from it must both
    // find it by the project.
    office.db.Insert("QBProjectAccounts",
                     {{"ProjectID", tower.key}, {"LineItemType", 8}, {"QBIncomeAccountID", account}});
    Deposit(tower.key, 500);
    Pay({{Bill("1", 100), 100}}, {{"flag_payment_from_retainer", 1}});

    EXPECT_TRUE(Send(enPayments));
    // Only the first line of the deposit's invoice is redirected to the project's account; the
    // second has no override. The discount checked next uses the same account, so what the deposit
    // put in is taken out there again.
    EXPECT_THAT(TextsOf(LastAdd("Invoice").Children("InvoiceLineAdd"), "OverrideItemAccountRef/ListID"),
                ElementsAre(account, ""));
    EXPECT_EQ(LastAdd("ReceivePayment").Text("AppliedToTxnAdd/DiscountAccountRef/ListID"), account);
}

TEST_P(PaymentSend, TellsOfAnInvoiceSettledByHandAndStillSucceeds) {
    const SharedInvoice settled = Bill("1", 100);
    const SharedInvoice open = Bill("2", 100);
    // Pays the first invoice in full directly in the company, behind the office's back, so its
    // balance is zero before anything is sent.
    Receive("Acme:Tower", {On(settled, 100)});
    // This payment mixes the settled invoice with an open one. It is held back as a whole: its 50
    // for the open invoice doesn't go out either, and only the separate payment of 100 does.
    const HostRow payment = Pay({{settled, 100}, {open, 50}});
    Pay({{open, 100}});

    EXPECT_TRUE(Send(enPayments));
    // Looks at the requests rather than the stored payments, so an attempt that was made and
    // refused would show up too.
    EXPECT_THAT(TextsOf(company.Sent("ReceivePaymentAddRq"), "ReceivePaymentAdd/TotalAmount"), ElementsAre("100.00"));
    EXPECT_THAT(Boxes(),
                ElementsAre("There were 1  Plandrel Payment(s) which you have\r\nmanually received in "
                            "QuickBooks. They were not sent\r\nagain to QuickBooks. Please see the \" PLQBLog\" "
                            "file for additional details"));
    EXPECT_THAT(Log(), HasSubstr("manually in QuickBooks for it. Pay ID = " + payment.key + ", ClientID = " + acme.key +
                                 " , ProjectID = " + tower.key + " ReferenceNumber = \"\""));
}

TEST_P(PaymentSend, FailsOverAnAmountAboveTheBalance) {
    // Rounded to cents this would be 100.00 and fit the balance. The test passes only if the
    // amount is compared before it is rounded.
    Pay({{Bill("1", 100), 100.0001_money}});

    EXPECT_FALSE(Send(enPayments));
    EXPECT_EQ(company.Count("ReceivePayment"), 0U);
    EXPECT_THAT(Boxes(),
                ElementsAre(AllOf(HasSubstr("exceeded the QuickBooks' Invoice amount"), EndsWith("details."))));
}

// Three applications become ready at different times: 10 goes at once, 30 when its invoice gets a
// link, and 20 when its project does. What has gone before must not go again, hence the order 10,
// 30, 20 at the end.
TEST_P(PaymentSend, SendsTheRestOfAPaymentOnceItsInvoiceAndProjectAreLinked) {
    const SharedInvoice ready = Bill("1", 100);
    const SharedInvoice noJob = Bill(AddProject("Annex"), "2", 100);
    const SharedInvoice late = Bill("3", 100);
    const HostRow payment = Pay({{noJob, 20}, {ready, 10}, {late, 30}});
    // The job's link has to be read before it is cleared below, since it is put back later to
    // release the last application.
    const std::string job = office.LinkOf(noJob.project);
    // The two ways look for an invoice's link in different tables, so the row to unlink differs.
    const HostRow& lateRow = isAustralian ? late.olderRow : late.row;
    office.Change(noJob.project, {{"QBLinkID", kNull}});
    office.Change(lateRow, {{"QBLinkID", kNull}});

    // The invoice without a link is what makes this run fail. The project without a job doesn't:
    // the next Send succeeds while that is still missing.
    EXPECT_FALSE(Send(enPayments));
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("the associated invoice(s) are not in QuickBooks")));
    EXPECT_THAT(Log(), HasSubstr("Missing Inv Num = 3, ClientID = " + acme.key));

    office.Change(lateRow, {{"QBLinkID", late.txnId}});
    EXPECT_TRUE(Send(enPayments));
    // The payment itself stays unlinked until its last application has gone; a link set earlier
    // would mark it as done with 20 still to send.
    EXPECT_EQ(office.LinkOf(payment), "");

    office.Change(noJob.project, {{"QBLinkID", job}});
    EXPECT_TRUE(Send(enPayments));
    EXPECT_THAT(TextsOf(company.All("ReceivePayment"), "TotalAmount"), ElementsAre("10.00", "30.00", "20.00"));
    EXPECT_EQ(office.LinkOf(payment), bridge.NewQBLinkID());
}

// The SDK way dates every application of a payment at once, when its first undated one is sent; a statement for each
// would rewrite the whole payment as many times as it has applications. The older tables date each row of its own.
TEST_P(PaymentSend, DatesTheApplicationsOfUndatedInvoicesWithOneStatementForEachPaymentOrRow) {
    constexpr DateTime kChanged{2013, 2, 1};
    struct Case {
        std::vector<bool> dated;  ///< of each invoice paid; on the qbXML way the application row is dated
        bool firstGoes;           ///< else the first invoice's project has no job in QuickBooks
        int statements;
        std::vector<Value> dates;  ///< of the application rows afterwards
    };
    const Value today = kNow.Date();
    // Take the last case, where the first application is held back and the third is dated. The
    // older tables need one statement, for the second row alone, and the first stays null. The SDK
    // way also needs one, but it dates all three rows, the unsent one included. With everything
    // dated neither way writes anything.
    const std::vector<Case> cases =
        isAustralian ? std::vector<Case>{{{false, false, false}, true, 3, {today, today, today}},
                                         {{true, false, false}, true, 2, {kChanged, today, today}},
                                         {{true, true, true}, true, 0, {kChanged, kChanged, kChanged}},
                                         {{false, false, true}, false, 1, {kNull, today, kChanged}}}
                     : std::vector<Case>{{{false, false, false}, true, 1, {today, today, today}},
                                         {{true, false, false}, true, 1, {today, today, today}},
                                         {{true, true, true}, true, 0, {kNull, kNull, kNull}},
                                         {{false, false, true}, false, 1, {today, today, today}}};
    int statements = 0;
    // The hook stays in place for all cases and counts only the statements that set the date,
    // whatever else a run executes.
    database.SetHook([&](const sandbox::Statement& statement) {
        if (statement.Contains(isAustralian ? "SET LastUpdated" : "TRANSACTION_ITEMS] SET modify_date")) ++statements;
    });
    const HostRow annex = AddProject("Annex");
    const std::string annexJob = office.LinkOf(annex);

    for (const Case& each : cases) {
        SCOPED_TRACE(&each - cases.data());
        // Numbers continue from the count of invoices already there, so they don't repeat between
        // cases: with three present, the next are 3, 4 and 5.
        const int first = static_cast<int>(company.Count("Invoice"));
        std::vector<SharedInvoice> invoices;
        for (std::size_t i = 0; i < each.dated.size(); ++i) {
            // Only the first invoice belongs to Annex, so cutting that project's link holds back
            // this one application and no other.
            invoices.push_back(Bill(i == 0 ? annex : tower, std::to_string(first + i), 100));
        }
        const HostRow payment = Pay({{invoices[0], 10}, {invoices[1], 20}, {invoices[2], 30}});
        const Sql applications =
            isAustralian
                ? Sql{"SELECT TransactionID As Id FROM TransactionTable WHERE PayID = ?", payment.key}
                : Sql{"SELECT transaction_item_id As Id FROM transaction_items WHERE trans_id = ?", payment.key};
        std::vector<std::string> rows;
        for (const Recordset& row : office.db.Open(applications)) rows.push_back(row.Text("Id"));
        for (std::size_t i = 0; i < each.dated.size(); ++i) {
            if (!each.dated[i]) continue;
            // What "dated" means differs: the older tables hold the date on the application row,
            // the SDK way looks at the invoice's modify_date. That is why the SDK rows are still
            // null after the all-dated case.
            office.db.Execute(
                isAustralian
                    ? Sql{"UPDATE TransactionTable SET LastUpdated = ? WHERE TransactionID = ?", kChanged, rows[i]}
                    : Sql{"UPDATE invoice SET modify_date = ? WHERE invoice_id = ?", kChanged, invoices[i].row.key});
        }
        office.Change(annex, {{"QBLinkID", each.firstGoes ? annexJob : ""}});
        // Reset directly before Send, so that nothing executed while setting up enters the figure.
        statements = 0;

        // Success is expected in the last case as well: an application that waits for its
        // project's job is no failure and, as the end of the test shows, raises no box.
        EXPECT_TRUE(Send(enPayments));
        EXPECT_EQ(statements, each.statements);
        std::vector<Value> dates;
        for (const std::string& row : rows) {
            dates.push_back(office.db.Scalar(
                isAustralian ? Sql{"SELECT LastUpdated FROM TransactionTable WHERE TransactionID = ?", row}
                             : Sql{"SELECT modify_date FROM transaction_items WHERE transaction_item_id = ?", row}));
        }
        EXPECT_EQ(dates, each.dates);
    }
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_P(PaymentSend, GoesOnAfterARefusalAsItsStatusAndTheUserSay) {
    // The fields sent and lastBox describe the end state: the amounts the company then holds, and
    // text from the last box, where an empty string means that no box may appear.
    struct Case {
        int status;
        Button answer;
        bool succeeds;
        std::vector<std::string> sent;
        std::string lastBox;
    };
    // After status 3120 the older way drops the rest of the refused payment, tells the user and
    // still succeeds, so only 3.00 arrives. The SDK way goes on with the 2.00 of the same payment,
    // shows nothing and reports failure.
    const Case unmatched = isAustralian ? Case{3120, Button::Yes, true, {"3.00"}, "Error Code: 3120\r\nSeverity: \r\n"}
                                        : Case{3120, Button::Yes, false, {"2.00", "3.00"}, ""};
    // Status 3140 ends the run whatever the user would answer, whereas 3175 leaves it to the user:
    // Yes skips to the next payment, No cancels the run.
    const Case cases[] = {unmatched,
                          {3140, Button::Yes, false, {}, "There was a problem in transfering Payment(s)."},
                          {3175, Button::Yes, true, {"3.00"}, "vendor.\r\n\r\nDo you want to continue?"},
                          {3175, Button::No, false, {}, "Operation cancelled!"}};
    const SharedInvoice invoice = Bill("1", 100);

    for (const Case& each : cases) {
        SCOPED_TRACE(&each - cases);
        // Each case has to start without the payments of the one before on either side, or its
        // list of amounts would contain theirs.
        office.db.Execute(Sql{"DELETE FROM transaction_table"});
        for (const Element& old : company.All("ReceivePayment")) company.Remove(IdOf(old));
        desktop.ClearHistory();
        // Two applications on one payment show whether a refusal of the first also drops the
        // second; the separate payment of 3 shows whether the run goes on at all.
        const HostRow refused = Pay({{invoice, 1}, {invoice, 2}});
        Pay({{invoice, 3}});
        company.On("ReceivePaymentAddRq").Answer(each.status);
        desktop.AnswerByDefault(each.answer);

        EXPECT_EQ(Send(enPayments), each.succeeds);
        EXPECT_EQ(TextsOf(company.All("ReceivePayment"), "TotalAmount"), each.sent);
        // This line does the checking for an empty lastBox, because an empty substring is found in
        // any text.
        EXPECT_EQ(Boxes().empty(), each.lastBox.empty());
        EXPECT_THAT(Boxes().empty() ? "" : Boxes().back(), HasSubstr(each.lastBox));
        EXPECT_THAT(Log(), HasSubstr("Error transferring Payment to QB. Pay ID = " + refused.key));
    }
}

TEST_P(PaymentSend, AddsTheMethodsFirstAndSendsNothingWithoutThem) {
    // Methods are added even when no payment waits, and the run counts as a success. Accounts are
    // prepared only when there is something to send.
    EXPECT_TRUE(Send(enPayments));
    const std::vector<std::string> names = TextsOf(company.Sent("PaymentMethodAddRq"), "PaymentMethodAdd/Name");
    if (isAustralian) {
        EXPECT_THAT(names, ElementsAre("Check", "Cash", "Credit", "Refund", "Retainer", "Refund Retainer",
                                       "Credit Card", "EFT", "Money Order"));
    } else {
        EXPECT_THAT(names, ElementsAre("Cash", "Credit", "Refund", "Retainer", "Refund Retainer"));
    }
    EXPECT_THAT(company.Sent("AccountAddRq"), IsEmpty()) << "there is no payment to prepare for";

    Pay({{Bill("1", 100), 100}});
    // Refuses one preparation per round. Either refusal must end the run before the waiting
    // payment of 100 goes out, with one box for each.
    for (const char* preparation : {"PaymentMethodAddRq", "AccountAddRq"}) {
        company.On(preparation).Answer(3175);
        EXPECT_FALSE(Send(enPayments));
    }
    EXPECT_EQ(company.Count("ReceivePayment"), 0U);
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("Error Code: 3175"), HasSubstr("AddAccount()")));
}

// An application row names its invoice by number and project. One that lacks either matches no invoice, not even one
// that lacks it too, as the sample office's older invoice rows lack their project: SQL Server takes "ProjectID = NULL"
// for true of those while ANSI_NULLS is off.
TEST_F(QbxmlPaymentSend, MatchesAnApplicationWithoutItsProjectOrNumberToNoInvoice) {
    const SharedInvoice whole = Bill("13-100", 100);
    const SharedInvoice withoutProject = Bill("13-101", 100);
    office.Change(withoutProject.olderRow, {{"ProjectID", kNull}});
    const struct {
        // Held by reference, so the invoices declared above must outlive this table.
        const SharedInvoice& invoice;
        Value project, number;
        Currency amount;
    } kCases[] = {
        {whole, tower.key, "13-100", 10},
        {withoutProject, kNull, "13-101", 11},
        {whole, tower.key, kNull, 12},
    };
    for (const auto& each : kCases) {
        // Pay creates a complete application first; the update then overwrites the two values that
        // matching depends on.
        const HostRow payment = Pay({{each.invoice, each.amount}});
        office.db.Execute(Sql{"UPDATE TransactionTable SET ProjectID = ?, TransactionInvNum = ? WHERE PayID = ?",
                              each.project, each.number, payment.key});
    }
    // Switched on after the setup, so the list holds only the lookups made by Send.
    WatchLookupsByNullLink();

    EXPECT_FALSE(Send(enPayments));

    EXPECT_THAT(lookupsByNullLink, IsEmpty());
    EXPECT_THAT(TextsOf(company.All("ReceivePayment"), "TotalAmount"), ElementsAre("10.00"));
    // The number in the message is blank because this application has none, so the client is what
    // identifies it.
    EXPECT_THAT(Log(), HasSubstr("Missing Inv Num = , ClientID = " + acme.key));
    EXPECT_EQ(Balance(withoutProject), 100);
}

TEST_F(SdkPaymentSend, SendsAgainOnlyTheApplicationsThatQuickBooksHasLost) {
    const SharedInvoice first = Bill("1", 100);
    const SharedInvoice second = Bill("2", 100);
    const HostRow payment = Pay({{first, 10}, {second, 20}}, {{"flag_payment", 1}, {"modify_date", kNow}});
    // The leading space must survive into the memo, so the notes may not be trimmed on the way.
    office.db.Execute(Sql{"UPDATE transaction_items SET notes = ' by post'"});
    EXPECT_TRUE(Send(enPayments));
    EXPECT_EQ(LastAdd("ReceivePayment").Text("Memo"), " by post");
    // The payment's link names the last one added, so this deletes the 20 for the second invoice
    // and leaves the 10 for the first.
    company.Remove(office.LinkOf(payment));

    for (const int check : {1, 2}) {
        // Refuses the first query in one run and the second in the next. A failed query doesn't
        // prove that a payment is gone, so nothing may be added again on the strength of it: the
        // count stays at 1.
        company.On("ReceivePaymentQueryRq").Nth(check).Answer(3175);
        EXPECT_FALSE(Send(enPayments));
        EXPECT_EQ(company.Count("ReceivePayment"), 1U);
    }
    EXPECT_TRUE(Send(enPayments));
    // The first invoice is still paid once, 100 - 10 = 90, and the second is paid again, 100 - 20
    // = 80. Had both been sent again, the first would stand at 80.
    EXPECT_EQ(Balance(first), 90);
    EXPECT_EQ(Balance(second), 80);
    EXPECT_TRUE(company.Find("ReceivePayment", office.LinkOf(payment)));
}

TEST(RetainerDeposit, IsPostedOnceAsAnInvoiceThatPaysItself) {
    struct Case {
        const char *country, *amountElement, *paymentItem, *date;
    };
    // Only the US takes the line amount in Amount; the others take it in Rate. The UK case expects
    // the same day and month in the year 1901, which has no 29 February; the next test builds on
    // that.
    const Case cases[] = {{"US", "Amount", "PLRetainerPayment", "1985-03-15"},
                          {"CA", "Rate", "PLRetainerPayment", "1985-03-15"},
                          {"UK", "Rate", "PLRetainerPayment", "1901-03-15"},
                          {"AU", "Rate", "KXRetainerPayment", "1985-03-15"}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.country);
        // The country is fixed when a world is built, so each case needs its own, which also keeps
        // the deposits apart.
        PaymentWorld world(each.country);
        const HostRow deposit = world.Deposit(world.tower.key, 1234.567_money,
                                              {{"transaction_date", DateTime(1985, 3, 15, 9)}, {"modify_date", kNull}});
        EXPECT_TRUE(world.Send(enPayments));
        // The second run must find the deposit linked and leave it alone. The check for a single
        // invoice below proves it.
        EXPECT_TRUE(world.Send(enPayments));

        const Element request = world.LastAdd("Invoice");
        const std::vector<Element> lines = request.Children("InvoiceLineAdd");
        ExpectFields(request, {{"CustomerRef/ListID", world.office.LinkOf(world.tower)}, {"TxnDate", each.date}});
        EXPECT_THAT(TextsOf(lines, "ItemRef/FullName"), ElementsAre("PLRetainerChargeItem", each.paymentItem));
        // Both lines carry the same rounded amount, 1234.567 as 1234.57: one charges the retainer
        // and the other pays it.
        EXPECT_THAT(TextsOf(lines, each.amountElement), ElementsAre("1234.57", "1234.57"));
        EXPECT_THAT(TextsOf(world.company.All("Invoice"), "TxnID"), ElementsAre(world.office.LinkOf(deposit)));
        // The older tables store a deposit in two rows, and both must get the link of its invoice.
        if (world.isAustralian) {
            EXPECT_EQ(world.office.Linked("Payment", world.office.LinkOf(deposit)).Text("PayID"), deposit.key);
            EXPECT_EQ(world.office.Linked("TransactionTable", world.office.LinkOf(deposit)).Text("PayID"), deposit.key);
        }
        EXPECT_THAT(world.Boxes(), IsEmpty());
    }
}

TEST(RetainerDeposit, ThatTheBritishEditionCannotBeGivenIsAskedAboutAndSendsNothing) {
    PaymentWorld world("UK");
    // The deposit that can't be dated comes first, so that the one of the next day shows whether
    // the run carries on past it.
    const HostRow leapDay = world.Deposit(world.tower.key, 10, {{"transaction_date", DateTime(1988, 2, 29)}});
    const HostRow later = world.Deposit(world.tower.key, 20, {{"transaction_date", DateTime(1988, 3, 1)}});

    // Nothing has gone out, so the run is as good as its answer to the question.
    EXPECT_TRUE(world.Send(enPayments));
    EXPECT_EQ(world.office.LinkOf(leapDay), "");
    EXPECT_THAT(TextsOf(world.company.All("Invoice"), "TxnID"), ElementsAre(world.office.LinkOf(later)));
    EXPECT_THAT(world.Boxes(),
                ElementsAre(HasSubstr("AddRetainerPayment()"), StartsWith("A Retainer Payment could not be sent")));
}

TEST_P(PaymentSend, PostsAClientsRetainerToTheCustomerAndPassesOverWhatItCannotPlace) {
    // The marker in place of a project key sends the deposit to the customer instead of a job, and
    // an amount of zero is still posted. The three others are passed over: a negative amount, a
    // project without a link, and no project at all.
    Deposit("{CLIENT RETAINER}", 0);
    Deposit(tower.key, -5);
    Deposit(office.AddProject(acme, "Unlinked").key, 5);
    const HostRow homeless = Deposit("", 5);

    // Passing over a deposit is neither a failure nor worth a box; the one without a project is
    // named in the log.
    EXPECT_TRUE(Send(enPayments));
    EXPECT_THAT(TextsOf(company.All("Invoice"), "CustomerRef/FullName"), ElementsAre("Acme"));
    EXPECT_THAT(Log(), HasSubstr("Pay ID = " + homeless.key));
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_P(PaymentSend, AsksAfterARefusedDeposit) {
    const HostRow deposit = Deposit(tower.key, 5);
    // Unlike a payment, which ends the run on status 3140 without asking, a refused deposit leads
    // to a question. Answering No gives the third box and makes Send fail.
    company.On("InvoiceAddRq").Answer(3140);
    desktop.Answer(Button::No);

    EXPECT_FALSE(Send(enPayments));
    EXPECT_EQ(office.LinkOf(deposit), "");
    EXPECT_THAT(Boxes(), ElementsAre(StartsWith("\"AddRetainerPayment()\" : QuickBooks has reported"),
                                     StartsWith("A Retainer Payment could not be sent"), "Operation cancelled!"));
}

TEST_F(SdkPaymentSend, TakesADepositsAmountFromItsItemAndPostsItAgainWhenDeleted) {
    const HostRow deposit = Deposit(tower.key, 0, {{"modify_date", kNow}});
    // The deposit row holds 0, so the 75 can come only from this item.
    office.Add("transaction_items", "transaction_item_id", {{"trans_id", deposit.key}, {"amount", 75}});
    EXPECT_TRUE(Send(enPayments));
    company.Remove(office.LinkOf(deposit));

    EXPECT_TRUE(Send(enPayments));
    // Looks up the invoice by the link now stored. Finding one shows that the link was replaced
    // after the first invoice was deleted.
    EXPECT_EQ(company.Find("Invoice", office.LinkOf(deposit)).Text("InvoiceLineRet/Amount"), "75.00");
}

}  // namespace
}  // namespace plqb
