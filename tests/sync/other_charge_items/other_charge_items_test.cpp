/*
 * Exercises the exchange of expense codes with QuickBooks items in both directions, on the SDK way
 * and on the Australian qbXML way. The send tests add account codes, send them and inspect the
 * items or the requests; the fetch tests add items and inspect the rows. A code and its item are
 * tied by QBLinkID, which decides between an add and a modification, so many tests run twice to
 * show that nothing is duplicated or overwritten. Australian fetches write the older Expense
 * table, the others account_code.
 */
#include "support/bridge_test.h"

namespace plqb {
namespace {

class ExpenseCodeSend : public BothWaysTest {};
INSTANTIATE_TEST_SUITE_P(, ExpenseCodeSend, kBothWays, CountryName);

TEST_P(ExpenseCodeSend, AddsACodeOnceAndNeverWipesItsPrice) {
    const std::string payroll = IdOf(company.Find("Account", "Payroll Expenses"));
    // The account link has to come out as the item's expense account. The modify_date starts as
    // null so that a stamp set by the send can be seen.
    const HostRow code = office.AddAccountCode(
        "Travel:Air",
        {{"code", "Flights"}, {"default_amount", 12.5}, {"QBAccountID2", payroll}, {"modify_date", kNull}});
    // Shares its key with the account code. The Australian way must also write the link and the
    // time into this row, while the other way leaves it without a link.
    const HostRow older = office.Add("Expense", "ExpID", {{"ExpID", code.key}});
    // This name and the next, which differs in case and has a trailing colon, must not become
    // items; the list of names below holds "Travel Air" alone.
    office.AddAccountCode("FromQB");
    office.AddAccountCode("fromqb:");

    EXPECT_TRUE(Send(enExpenseCodes));
    const std::string link = office.LinkOf(code);
    EXPECT_EQ(bridge.NewQBLinkID(), link);
    EXPECT_EQ(office.LinkOf(older), IsAustralian() ? link : "");
    EXPECT_FALSE(IsAustralian() ? office.Read(older).IsNull("LastUpdated") : office.Read(code).IsNull("modify_date"));

    // The second send modifies the item. An amount of null must not clear the price, so both stay
    // at 12.5. The new description reaches SalesDesc, while PurchaseDesc keeps the text from the
    // add.
    office.Change(code, {{"code", "Air fares"}, {"default_amount", kNull}, {"modify_date", kNow}});
    EXPECT_TRUE(Send(enExpenseCodes));
    // The colon of "Travel:Air" would separate levels in QuickBooks, so it is replaced by a blank.
    // The later change did not add a second item.
    EXPECT_THAT(TextsOf(company.All("ItemOtherCharge"), "Name"), ElementsAre("Travel Air"));
    const Element terms = company.Find("ItemOtherCharge", link)["SalesAndPurchase"];
    EXPECT_EQ(terms.Text("SalesDesc"), "Air fares");
    EXPECT_EQ(terms.Text("PurchaseDesc"), "Flights");
    EXPECT_EQ(terms.Get("SalesPrice").Money(), 12.5_money);
    EXPECT_EQ(terms.Get("PurchaseCost").Money(), 12.5_money);
    EXPECT_EQ(terms.Text("IncomeAccountRef/FullName"), "Other Income");
    EXPECT_EQ(terms.Text("ExpenseAccountRef/ListID"), payroll);
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_P(ExpenseCodeSend, KeepsAPercentageThatTheHostHasNoAmountFor) {
    // The fetch of such an item leaves the amount 0. The qbXML way modifies in a form of its own, which QuickBooks
    // refuses for such an item, so only the SDK way has a price to write over the percentage.
    std::vector<std::tuple<int, const char*, const char*>> cases{{0, "10", ""}};
    if (!IsAustralian()) cases.emplace_back(50, "", "50");
    for (const auto& [amount, percent, price] : cases) {
        SCOPED_TRACE(amount);
        const std::string link = IdOf(company.Add("ItemOtherCharge", {{"Name", "Markup"},
                                                                      {"SalesOrPurchase/PricePercent", 10},
                                                                      {"SalesOrPurchase/AccountRef", "Other Income"}}));
        // The link is there from the start, so the send modifies the item rather than adding one.
        office.AddAccountCode("Markup", {{"QBLinkID", link}, {"default_amount", amount}});

        EXPECT_TRUE(Send(enExpenseCodes));
        const Element item = company.Find("ItemOtherCharge", link);
        EXPECT_EQ(item.Text("SalesOrPurchase/PricePercent"), percent);
        EXPECT_EQ(item.Text("SalesOrPurchase/Price"), price);
        // The next case creates "Markup" again, so both sides have to be emptied.
        office.db.Execute(Sql{"DELETE FROM account_code"});
        company.Remove(link);
    }
    // There is one request per case, including the one with amount 0. The percentage thus survives
    // a modification that was really sent, not one that was skipped.
    EXPECT_THAT(company.Sent("ItemOtherChargeModRq"), SizeIs(cases.size()));
}

TEST_P(ExpenseCodeSend, NumbersANameThatIsTakenAndGivesUpInTheEnd) {
    // Names are unique across all kinds of items, so a service item blocks an other-charge item
    // too. With "Travel" and "1Travel" taken, the Australian way counts on from the plain name to
    // "2Travel", while the other puts the next number before its last attempt and gets "21Travel".
    company.Add("ItemService", {{"Name", "Travel"}});
    company.Add("ItemService", {{"Name", "1Travel"}});
    office.AddAccountCode("Travel");
    EXPECT_TRUE(Send(enExpenseCodes));
    EXPECT_THAT(TextsOf(company.All("ItemOtherCharge"), "Name"), ElementsAre(IsAustralian() ? "2Travel" : "21Travel"));

    const HostRow code = office.AddAccountCode("Meals");
    // With every add refused as a name in use, the numbering has to stop at some point and ask.
    // The answer No ends the run, and the code must be left without a link so that a later send
    // can try again.
    company.On("ItemOtherChargeAddRq").Always().Answer(status::kNameInUse);
    desktop.Answer(Button::No);
    EXPECT_FALSE(Send(enExpenseCodes));
    EXPECT_EQ(office.LinkOf(code), "");
    EXPECT_THAT(Boxes(), Contains(EndsWith(IsAustralian() ? "rest of the records?" : "Do you want to continue?")));
}

TEST_P(ExpenseCodeSend, KeepTheirNameAndTheirChangesWhereTheAddNumberedOrCutIt) {
    // This has 42 characters and the item name holds 31, so QuickBooks gets "Consulting for the
    // Harbor Museu".
    const std::string longName = "Consulting for the Harbor Museum extension";
    AddItem("ItemService", "Consulting");
    const HostRow numbered = office.AddAccountCode("Consulting");
    const HostRow cut = office.AddAccountCode(longName);
    ASSERT_TRUE(Send(enExpenseCodes));
    ASSERT_EQ(company.Find("ItemOtherCharge", office.LinkOf(numbered)).Text("Name"), "1Consulting");
    ASSERT_EQ(company.Find("ItemOtherCharge", office.LinkOf(cut)).Text("Name"), longName.substr(0, 31));

    // In each round the fetch sees an item name that differs from the host's because of the
    // earlier add, and must not copy it back. The send then has to reach the same item through its
    // link: the amounts are 40 and then 41, and the item must end at 41 under its numbered name.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(Fetch(enExpenseCodes));
        EXPECT_EQ(office.Read(numbered).Text("name"), "Consulting");
        EXPECT_EQ(office.Read(cut).Text("name"), longName);
        office.Change(numbered, {{"default_amount", 40 + round}, {"modify_date", kNowInUTC}});
        EXPECT_TRUE(Send(enExpenseCodes));
    }
    const Element item = company.Find("ItemOtherCharge", office.LinkOf(numbered));
    EXPECT_EQ(item.Text("Name"), "1Consulting");
    EXPECT_EQ(item.Get("SalesAndPurchase/PurchaseCost").Money(), 41);
    // This message would show that a send had tried the name again instead of using the link.
    EXPECT_THAT(Log(), Not(HasSubstr("already exists in QB")));

    if (IsAustralian()) return;  // whose fetch writes the older table
    // A name that is not the cut form of the host's name is a real rename in QuickBooks, and this
    // one must be taken over.
    company.Change(office.LinkOf(cut), {{"Name", "Consulting fees"}});
    ASSERT_TRUE(Fetch(enExpenseCodes));
    EXPECT_EQ(office.Read(cut).Text("name"), "Consulting fees");
}

TEST_P(ExpenseCodeSend, EndsAtAnInvalidAccount) {
    // The expense account in the settings does not exist, so any further add would fail in the
    // same way. The run has to end at the first code: one request, one box, and nothing sent for
    // the second.
    office.SetSetting("GENERAL_AC_EXPENSE_ACCOUNT", "Gone");
    office.AddAccountCode("Travel");
    office.AddAccountCode("Meals");

    EXPECT_FALSE(Send(enExpenseCodes));
    EXPECT_THAT(company.Sent("ItemOtherChargeAddRq"), SizeIs(1));
    EXPECT_THAT(Boxes(), ElementsAre(EndsWith(IsAustralian() ? "Sync Settings Form." : "Sync Settings in  Plandrel.")));
}

// The US and Canadian requests keep four decimals, so 12.3455 goes out unchanged. The British and
// Australian ones round to three, giving 12.346. The tax code E is expected for Canada and
// Britain.
TEST(ExpenseCodeEditions, DifferInRoundingAndTaxCode) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"US", "12.3455", ""}, {"CA", "12.3455", "E"}, {"UK", "12.346", "E"}, {"AU", "12.346", ""}};
    for (const auto& [country, rate, taxCode] : cases) {
        SCOPED_TRACE(country);
        // A new world for each country keeps the code, the item and the recorded requests of one
        // case out of the next.
        BridgeWorld world;
        world.Play(country);
        world.office.AddAccountCode("Travel", {{"default_amount", 12.3455_money}});

        EXPECT_TRUE(world.Send(enExpenseCodes));
        // Reads the request rather than the stored item, because the text of the rate is what
        // differs between the editions.
        const Element item = world.company.Sent("ItemOtherChargeAddRq").at(0)["ItemOtherChargeAdd"];
        EXPECT_EQ(item.Text("SalesAndPurchase/PurchaseCost"), rate);
        EXPECT_EQ(item.Text("SalesAndPurchase/SalesPrice"), rate);
        EXPECT_EQ(item.Text("TaxCodeForSaleRef/FullName"), taxCode);
    }
}

// The qbXML way modifies in a form of its own, which QuickBooks refuses for an item made for sale or purchase alone.
// The sender takes that refusal for success, so the log is what tells that nothing changed.
TEST(ExpenseCodeRefusals, AreLoggedWhenQuickBooksRefusedAChangeThatCountsAsDone) {
    BridgeWorld world;
    world.Play("AU");
    // This item is for sale alone, so its modification is refused. The second item below, made for
    // sale and purchase, shows that the refusal does not hold up the rest of the run.
    const std::string alone = IdOf(world.company.Add(
        "ItemOtherCharge",
        {{"Name", "Permits"}, {"SalesOrPurchase/Price", 12}, {"SalesOrPurchase/AccountRef", "Other Income"}}));
    const HostRow refused = world.office.AddAccountCode(
        "Permits", {{"QBLinkID", alone}, {"code", "Council permits"}, {"default_amount", 30}});
    const std::string both =
        IdOf(world.company.Add("ItemOtherCharge", {{"Name", "Travel"},
                                                   {"SalesAndPurchase/IncomeAccountRef", "Other Income"},
                                                   {"SalesAndPurchase/ExpenseAccountRef", "Other Income"}}));
    world.office.AddAccountCode("Travel", {{"QBLinkID", both}, {"code", "Fares"}, {"default_amount", 20}});

    EXPECT_TRUE(world.Send(enExpenseCodes));
    // The price stays at 12 although the host asked for 30, while the other item does move to 20.
    // Send returns true and no box appears, which leaves the log as the one trace of the refusal.
    EXPECT_EQ(world.company.Find("ItemOtherCharge", alone).Get("SalesOrPurchase/Price").Money(), 12);
    EXPECT_EQ(world.company.Find("ItemOtherCharge", both).Get("SalesAndPurchase/PurchaseCost").Money(), 20);
    EXPECT_THAT(world.Boxes(), IsEmpty());
    EXPECT_THAT(world.Log(),
                HasSubstr("Modifying Expense Code : 'Council permits' was refused by QB and taken as done. "
                          "Expense Code ID = " +
                          refused.key + ", Error Code = 3170, Error Message = "));
    EXPECT_THAT(world.Log(), Not(HasSubstr("'Fares' was refused")));
}

using ExpenseCodes = BridgeTest;

// The description and the cost lie under different paths for each kind of item, so a case names
// its own paths. The last field is the expected code: the item's name for the inventory item, and
// the description for the other two.
TEST_F(ExpenseCodes, ComeFromItemsOfEveryKindAndGoBackToThem) {
    struct Case {
        const char *kind, *name, *descriptionPath, *costPath, *code;
    };
    const Case cases[] = {
        {"ItemInventory", "Paper", "SalesDesc", "PurchaseCost", "Paper"},
        {"ItemNonInventory", "Board", "SalesAndPurchase/SalesDesc", "SalesAndPurchase/PurchaseCost", "Text"},
        {"ItemOtherCharge", "Permits", "SalesOrPurchase/Desc", "SalesOrPurchase/Price", "Text"}};

    // The first two arrive while there is no other-charge item at all.
    for (const Case& each : cases) {
        SCOPED_TRACE(each.kind);
        const std::string link =
            IdOf(company.Add(each.kind, {{"Name", each.name}, {each.descriptionPath, "Text"}, {each.costPath, 7.25}}));
        // A fetch after each new item also goes over the earlier ones again. The final count of 3
        // shows that they were recognized by their links.
        EXPECT_TRUE(Fetch(enExpenseCodes));
        const Recordset row = office.Linked("account_code", link);
        EXPECT_EQ(row["name"], each.name);
        EXPECT_EQ(row["code"], each.code);
        EXPECT_EQ(row["default_amount"].Money(), 7.25_money);
        EXPECT_EQ(row["account_type"], "Expense");
    }
    EXPECT_EQ(office.Count("account_code"), 3);

    // Renames all three and sets their amounts to 8. Each must be modified as the kind it is, so
    // the count per kind stays at 1 and "Paper" is found as "Paper2".
    office.db.Execute(Sql{"UPDATE account_code SET default_amount = 8, name = name + '2'"});
    EXPECT_TRUE(Send(enExpenseCodes));
    for (const Case& each : cases) {
        SCOPED_TRACE(each.kind);
        ASSERT_EQ(company.Count(each.kind), 1U);
        EXPECT_EQ(company.Find(each.kind, each.name + std::string("2")).Get(each.costPath).Or(0).Money(), 8);
    }
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_F(ExpenseCodes, AreNotAddedAgainWhileOneOfTheThreeQueriesFails) {
    Play("US");
    const std::string link = IdOf(company.Add("ItemInventory", {{"Name", "Paper"}}));
    const HostRow code = office.AddAccountCode("Paper", {{"QBLinkID", link}});

    // A linked item may be of any of three kinds, each with its own query. While one query fails,
    // a link that was not found proves nothing, so the send must fail and keep the link instead of
    // adding the code anew.
    company.On("ItemInventoryQueryRq").Answer(3175);
    EXPECT_FALSE(Send(enExpenseCodes));
    EXPECT_EQ(office.LinkOf(code), link);

    // Now all the queries are answered and the item is really gone, so the code is added as an
    // other-charge item and takes over its link.
    company.Remove(link);
    EXPECT_TRUE(Send(enExpenseCodes));
    EXPECT_THAT(TextsOf(company.All("ItemOtherCharge"), "ListID"), ElementsAre(office.LinkOf(code)));
}

TEST_F(ExpenseCodes, KeepWhatOnlyTheHostKnows) {
    const std::string link = IdOf(company.Add("ItemOtherCharge", {{"Name", "Permits"}, {"SalesOrPurchase/Price", 75}}));
    // The name is meant to follow the item, from "Fees" to "Permits". The account type and the
    // quantity have no counterpart in the item and must outlast the update.
    const HostRow code =
        office.AddAccountCode("Fees", {{"QBLinkID", link}, {"account_type", "Consultant"}, {"default_quantity", 4}});

    // Fails the first update, and the answer No ends that run, which must return false and name
    // the item in the log. The next fetch then completes the change.
    database.FailNext("UPDATE account_code");
    desktop.Answer(Button::No);
    EXPECT_FALSE(Fetch(enExpenseCodes));
    EXPECT_THAT(Log(), HasSubstr("Error transfering Expense Codes to  Plandrel. Expense = Permits"));

    EXPECT_TRUE(Fetch(enExpenseCodes));
    const Recordset row = office.Read(code);
    EXPECT_EQ(row["name"], "Permits");
    EXPECT_EQ(row["account_type"], "Consultant");
    EXPECT_EQ(row["default_quantity"].Double(), 4);
}

TEST_F(ExpenseCodes, GetNumberedKeysAndAMarkupInTheOlderTable) {
    Play("AU");
    // These two rows take the plain keys. A key consists of the parent, a colon and the name, and
    // a top-level key ends in the colon.
    office.Add("Expense", "ExpID", {{"ExpID", "Travel:"}});
    office.Add("Expense", "ExpID", {{"ExpID", "Travel:Air"}});
    struct Case {
        const char *name, *parent;
        Currency cost, price;
        const char* key;
        double markup;
    };
    // The markup is the price over the cost in percent: (12.5 - 10) / 10 gives 25. It stays 0
    // where the price of 9 is below the cost of 10, and where the cost is 0 and cannot be divided
    // by. An apostrophe in the name turns into a blank in the key but stays in the description.
    const Case cases[] = {{"Travel", nullptr, 10, 12.5_money, "1Travel:", 25},
                          {"Air", "Travel", 10, 9, "1Travel:1Air", 0},
                          {"Ann's Fee", nullptr, 0, 5, "Ann s Fee:", 0}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        sandbox::RecordFields fields{{"Name", each.name},
                                     {"SalesAndPurchase/SalesPrice", each.price},
                                     {"SalesAndPurchase/PurchaseCost", each.cost}};
        // Travel comes earlier in the table than Air because QuickBooks needs the parent to exist,
        // and Air's key is built on the parent's numbered key.
        if (each.parent != nullptr) fields.push_back({"ParentRef", each.parent});
        const std::string link = IdOf(company.Add("ItemOtherCharge", fields));

        EXPECT_TRUE(Fetch(enExpenseCodes));
        const Recordset row = office.Linked("Expense", link);
        EXPECT_EQ(row["ExpID"], each.key);
        EXPECT_EQ(row["ExpDescription"], each.name);
        EXPECT_EQ(row["ExpCost"].Money(), each.cost);
        EXPECT_EQ(row["ExpMarkup"].Double(), each.markup);
        EXPECT_EQ(row["ExpBillable"], -1);
    }
    // The two rows made at the start and the three new ones; none was reused or added twice.
    EXPECT_EQ(office.Count("Expense"), 5);
}

TEST_F(ExpenseCodes, FollowAChangeLaterOnTheSameDayInTheOlderTable) {
    Play("AU");
    const std::string link = IdOf(company.Add("ItemOtherCharge", {{"Name", "Permits"}, {"SalesOrPurchase/Price", 75}}));
    // The stamp is an hour old, so the item counts as newer and the first fetch brings in the
    // price of 75.
    const HostRow expense = office.Add("Expense", "ExpID",
                                       {{"QBLinkID", link},
                                        {"Reimbursable", -1},
                                        {"Tax1_Rate", 10},
                                        {"LastUpdated", kNowInUTC - std::chrono::hours(1)}});
    bridge.SetIsSync(true);

    EXPECT_TRUE(Fetch(enExpenseCodes));
    EXPECT_EQ(office.Read(expense)["ExpCost"].Or(0).Money(), 75);
    // The change comes one minute after the fetch, on the same day. Comparing dates without their
    // times would take the row for current and leave it at 75.
    system.Advance(std::chrono::minutes(1));
    company.Change(link, {{"SalesOrPurchase/Price", 80}});  // later than the stamp of that fetch
    EXPECT_TRUE(Fetch(enExpenseCodes));
    const Recordset row = office.Read(expense);
    EXPECT_EQ(row["ExpCost"].Or(0).Money(), 80);
    // Both columns were set in the host, and neither update may reset them.
    EXPECT_EQ(row["Reimbursable"], -1);
    EXPECT_EQ(row["Tax1_Rate"].Double(), 10);
}

}  // namespace
}  // namespace plqb
