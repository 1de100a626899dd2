/*
 * Runs the send of activities against a simulated QuickBooks company and host database, and checks
 * which service items, links, message boxes and log lines come of it. A typical test puts rows in
 * `office` and items in `company`, may script a refusal or take an item away, calls
 * Send(enActivities), and then reads both sides back. QBLinkID joins the sides: it holds the
 * ListID of a code's item, so it decides between an add and a modify. The Australian way sends
 * other requests than the SDK way and keeps an older table beside the codes, so expectations often
 * branch on IsAustralian(). Tests that loop over cases share one world and must clear rows, items
 * and recorded requests between rounds.
 */
#include <fmt/core.h>

#include <functional>
#include <set>

#include "services/state.h"
#include "support/bridge_test.h"

namespace plqb {
namespace {

// Names the setting that holds the time of the last send. A send with a refused change must not
// move it on.
constexpr std::string_view kLastSend = "QBSEND__Activities_LastSendAt";

// Tests on this fixture run once for each country in kBothWays. The two helpers set up the usual
// starting points: an item that QuickBooks holds, and a code already tied to one.
class ServiceItemSend : public BothWaysTest {
protected:
    // Makes the item in the SalesAndPurchase form, which has an income and an expense side. The
    // SalesOrPurchase form takes another path in a modify, so tests of that form build their items
    // themselves.
    Element AddItem(std::string_view name) {
        return company.Add("ItemService", {{"Name", name},
                                           {"SalesAndPurchase/IncomeAccountRef", "Other Income"},
                                           {"SalesAndPurchase/PurchaseCost", 40},
                                           {"SalesAndPurchase/ExpenseAccountRef", "Other Income"}});
    }
    // Leaves the state that an earlier successful send would leave. The item has to come first,
    // because the row stores its ListID. Tests of lost items remove that item afterwards and keep
    // the row.
    HostRow AddLinkedCode(std::string_view name) {
        return office.AddJobCode(name, {{"QBLinkID", IdOf(AddItem(name))}});
    }
};
INSTANTIATE_TEST_SUITE_P(, ServiceItemSend, kBothWays, CountryName);

// The first send has no link to go by and adds the item; the second finds the link that the first
// one stored and modifies the same item.
TEST_P(ServiceItemSend, AddsACodeOnceAndModifiesItFromThenOn) {
    const std::string income = IdOf(company.Add("Account", {{"Name", "Fees"}, {"AccountType", "Income"}}));
    office.SetSetting("GENERAL_AC_EXPENSE_ACCOUNT", "Payroll Expenses");
    // The colon cannot stay in an item's name, since QuickBooks uses it to part parent from child
    // in a full name, so the item is looked up as "Design Schematic". The code's own QBAccountID1
    // supplies the income account, while the expense account comes from the setting above.
    const HostRow code = office.AddJobCode(
        "Design:Schematic", {{"bill_rate", 87.5}, {"cap_flag", 1}, {"QBAccountID1", income}, {"modify_date", kNull}});
    // This row of the older table has the same key as the code. On the Australian way the send
    // must write the new link to it as well.
    const HostRow older = office.Add("Activity", "ActivityID", {{"ActivityID", code.key}});

    EXPECT_TRUE(Send(enActivities));
    Element item = company.Find("ItemService", "Design Schematic");
    ASSERT_TRUE(item);
    EXPECT_EQ(office.LinkOf(code), IdOf(item));
    // The new link is also handed out through the bridge, and must be the same one that the row
    // received.
    EXPECT_EQ(bridge.NewQBLinkID(), IdOf(item));
    EXPECT_TRUE(item.Get("IsActive").Bool());
    // On the SDK way the description follows cap_flag: 1 gives "Basic Services" here, and 0 gives
    // "Additional Services" in the test of the Canadian edition. The Australian way sends the
    // code's name, colon included.
    EXPECT_EQ(item.Text("SalesAndPurchase/SalesDesc"), IsAustralian() ? "Design:Schematic" : "Basic Services");
    EXPECT_EQ(item.Get("SalesAndPurchase/SalesPrice").Money(), 87.5_money);
    EXPECT_EQ(item.Text("SalesAndPurchase/IncomeAccountRef/FullName"), "Fees");
    EXPECT_EQ(item.Text("SalesAndPurchase/ExpenseAccountRef/FullName"), "Payroll Expenses");
    // The two ways stamp different rows after a send: the Australian one the older row's
    // LastUpdated, five hours on from kNow, the other the code's own modify_date.
    if (IsAustralian()) {
        EXPECT_EQ(office.LinkOf(older), IdOf(item));
        EXPECT_EQ(office.Read(older)["LastUpdated"].Date(), kNow + std::chrono::hours(5));
    } else {
        EXPECT_EQ(office.Read(code)["modify_date"].Date(), kNow.Date());
    }

    // The host row says nothing of this cost, so finding 40 again after the modify shows that the
    // send did not overwrite a value it has no source for.
    company.Change(IdOf(item), {{"SalesAndPurchase/PurchaseCost", 40}});
    office.Change(code, {{"bill_rate", 90}, {"active_flag", 0}, {"modify_date", kNow}});
    EXPECT_TRUE(Send(enActivities));
    // A count of one proves that the second send modified. An add would have left a second item
    // beside the first.
    ASSERT_EQ(company.Count("ItemService"), 1U);
    item = company.All("ItemService").front();
    EXPECT_FALSE(item.Get("IsActive").Bool());
    EXPECT_EQ(item.Get("SalesAndPurchase/SalesPrice").Money(), 90);
    EXPECT_EQ(item.Get("SalesAndPurchase/PurchaseCost").Money(), 40);
    EXPECT_THAT(Boxes(), IsEmpty());
}

// A taken name gets a number in front and is cut to 31 characters again, and the number rises
// until a name is free.
TEST_P(ServiceItemSend, NumbersANameThatIsTakenWithinQuickBooksLimit) {
    const std::string name(40, 'A');
    const std::string gap = IsAustralian() ? "" : " ";
    // The code's name is 40 letters, so its first 31 collide with this item. The next line takes
    // the first retry too: "1 " and 29 letters, or "1" and 30 letters on the Australian way, both
    // 31 long. The send therefore has to arrive at the number 2.
    AddItem(name.substr(0, 31));
    AddItem(('1' + gap + name).substr(0, 31));
    const HostRow code = office.AddJobCode(name);
    // A code without a name still has to reach QuickBooks, which needs one, so it goes as "FROM
    // PL".
    const HostRow nameless = office.AddJobCode("");

    EXPECT_TRUE(Send(enActivities));
    EXPECT_EQ(company.Find("ItemService", office.LinkOf(code)).Text("Name"), ('2' + gap + name).substr(0, 31));
    EXPECT_EQ(company.Find("ItemService", office.LinkOf(nameless)).Text("Name"), "FROM PL");
}

// After a retry the item's name differs from the code's for good. A later modify must see "1
// Permit Fees" as this code's name and not try to rename it back to the one that is taken.
TEST_P(ServiceItemSend, ChangesACodeThatWasAddedUnderARetrysName) {
    // An item of another kind holds the name, which blocks it for service items too. The call is
    // qualified because the fixture's own AddItem, with one parameter, hides the one that takes an
    // item type.
    BridgeWorld::AddItem("ItemOtherCharge", "Permit Fees");
    const HostRow code = office.AddJobCode("Permit Fees");
    ASSERT_TRUE(Send(enActivities));
    const std::string retried = IsAustralian() ? "1Permit Fees" : "1 Permit Fees";
    ASSERT_EQ(company.Find("ItemService", office.LinkOf(code)).Text("Name"), retried);

    office.Change(code, {{"bill_rate", 120}, {"active_flag", 0}, {"modify_date", kNow}});
    EXPECT_TRUE(Send(enActivities));
    const Element item = company.Find("ItemService", office.LinkOf(code));
    EXPECT_EQ(item.Text("Name"), retried);
    EXPECT_FALSE(item.Get("IsActive").Bool());
    EXPECT_EQ(item.Get("SalesAndPurchase/SalesPrice").Money(), 120);
    // This line in the log would mean that the modify had asked for the taken name and been
    // refused.
    EXPECT_THAT(Log(), Not(HasSubstr("already exists in QB")));
}

// Project codes live in a table of their own, so a key can occur in both tables. The send must
// keep the two rows apart and write each link to the row that it came from; a lookup by key alone
// would mix them up.
TEST_P(ServiceItemSend, SendsAProjectsOwnCodeEvenUnderTheKeyOfACompanyCode) {
    const HostRow companyCode = office.AddJobCode("Drafting");
    const HostRow own = office.Add("project_job_code", "project_job_code_id",
                                   {{"project_job_code_id", companyCode.key}, {"job_code_name", "Models"}});

    EXPECT_TRUE(Send(enActivities));
    EXPECT_EQ(company.Find("ItemService", office.LinkOf(companyCode)).Text("Name"), "Drafting");
    EXPECT_EQ(company.Find("ItemService", office.LinkOf(own)).Text("Name"), "Models");
}

TEST_P(ServiceItemSend, AddsAgainOnlyWhatQuickBooksSaysItHasLost) {
    const HostRow code = AddLinkedCode("Design");
    const std::string link = office.LinkOf(code);

    // The lookup fails here with an error that does not say the item is gone. The send has to fail
    // without an add, since an add on mere doubt could make a duplicate of an item that still
    // exists.
    company.On(IsAustralian() ? "ItemQueryRq" : "ItemServiceQueryRq").Answer(3175);
    EXPECT_FALSE(Send(enActivities));
    EXPECT_THAT(company.Sent("ItemServiceAddRq"), IsEmpty());
    EXPECT_THAT(company.Sent("ItemServiceModRq"), IsEmpty());

    // Now the item really is missing, so the lookup says so and the code is added again. The final
    // check wants one item, under a new ListID, with the code linked to it.
    company.Remove(link);
    EXPECT_TRUE(Send(enActivities));
    EXPECT_THAT(TextsOf(company.All("ItemService"), "ListID"), ElementsAre(AllOf(office.LinkOf(code), Not(link))));
}

/// On the Australian way a fetch keys the older table's row of an item by the item's name, not by the code's key. A
/// code whose item QuickBooks lost is added again: its row of the name there stands for the new item, so that the next
/// fetch finds it and adds no second row; a row of the name whose item QuickBooks still holds, renamed, keeps its link.
TEST_P(ServiceItemSend, GivesTheOlderRowOfACodesNameTheItemAddedInPlaceOfOneThatQuickBooksLost) {
    struct Case {
        std::string_view name;
        bool isRenamed;  // else deleted in QuickBooks
    };
    for (const Case& each : {Case{"QuickBooks deleted the item", false}, Case{"QuickBooks renamed the item", true}}) {
        SCOPED_TRACE(each.name);
        // The cases share one world, so both tables and all items are emptied first. A row or name
        // left from the round before would change the counts below.
        office.db.Execute(Sql{"DELETE FROM pref_job_codes"});
        office.db.Execute(Sql{"DELETE FROM Activity"});
        for (const Element& item : company.All("ItemService")) company.Remove(IdOf(item));
        const HostRow code = AddLinkedCode("Site Notes");
        const std::string lost = office.LinkOf(code);
        // The older row is keyed by the name with a colon after it, "Site Notes:", and not by the
        // code's key. It begins with the same link as the code.
        const HostRow older = office.Add("Activity", "ActivityID",
                                         {{"ActivityID", "Site Notes:"},
                                          {"ActivityCode", "Site Notes"},
                                          {"ActivityDescription", "Site Notes"},
                                          {"QBLinkID", lost},
                                          {"LastUpdated", kNow - std::chrono::hours(24)}});
        if (each.isRenamed) {
            company.Change(lost, {{"Name", "Site Notes Old"}});
            // The code now points to an item that QuickBooks does not have, while the older row
            // still points to the renamed one. The send has to add an item for the code without
            // taking the older row away from its own item.
            office.Change(code, {{"QBLinkID", "80000999-1362410160"}});
        } else {
            company.Remove(lost);
        }

        EXPECT_TRUE(Send(enActivities));
        const Element added = company.Find("ItemService", "Site Notes");
        ASSERT_TRUE(added);
        EXPECT_EQ(office.LinkOf(code), IdOf(added));
        if (IsAustralian()) {
            EXPECT_EQ(office.LinkOf(older), each.isRenamed ? lost : IdOf(added));
        }

        EXPECT_TRUE(Fetch(enActivities));
        if (IsAustralian()) {
            // After the fetch there is one row for each item that QuickBooks holds. A delete and a
            // new add leave one item; a rename leaves the old item and the added one, hence two.
            EXPECT_EQ(office.Count("Activity"), each.isRenamed ? 2 : 1);
            EXPECT_EQ(office.Linked("Activity", each.isRenamed ? lost : IdOf(added))["ActivityID"], "Site Notes:");
        } else {
            EXPECT_EQ(office.Count("pref_job_codes"), each.isRenamed ? 2 : 1);
        }
        EXPECT_THAT(Boxes(), IsEmpty());
    }
}

TEST_P(ServiceItemSend, SendsAParentBeforeItsChildrenAndEveryOtherRowInItsPlace) {
    // The keys give the order of the send query: a child, its parent, which QuickBooks has lost, another child and
    // a code of its own.
    const auto key = [](int number) { return fmt::format("{{{:08}-0000-0000-0000-000000000000}}", number); };
    const std::string deleted = IdOf(AddItem("Design"));
    company.Remove(deleted);
    const HostRow parent = office.AddJobCode("Design", {{"pref_job_code_id", key(2)}, {"QBLinkID", deleted}});
    // This child has the lowest key and would go first, before its parent has a valid link to
    // offer. The send must put it off.
    office.AddJobCode("Schematic", {{"pref_job_code_id", key(1)}, {"parent_id", parent.key}});
    office.AddJobCode("Drawings", {{"pref_job_code_id", key(3)}, {"parent_id", parent.key}});
    office.AddJobCode("Survey", {{"pref_job_code_id", key(4)}});

    EXPECT_TRUE(Send(enActivities));
    // Schematic, at key 1, waits for Design, at key 2. Design, Drawings and Survey then go in the
    // order of their keys, and Schematic follows at the end. The order is the same on the
    // Australian way, although its children carry no parent.
    EXPECT_THAT(TextsOf(company.Sent("ItemServiceAddRq"), "ItemServiceAdd/Name"),
                ElementsAre("Design", "Drawings", "Survey", "Schematic"));
    const std::vector<std::string> items = TextsOf(company.All("ItemService"), "FullName");
    if (IsAustralian()) {  // this way sends no parents
        EXPECT_THAT(items, UnorderedElementsAre("Design", "Drawings", "Survey", "Schematic"));
    } else {
        EXPECT_THAT(items, UnorderedElementsAre("Design", "Design:Drawings", "Survey", "Design:Schematic"));
    }
    EXPECT_EQ(office.LinkOf(parent), IdOf(company.Find("ItemService", "Design")));

    company.ClearSent();
    // The new links must have been stored, or this second send would add the items again.
    EXPECT_TRUE(Send(enActivities));
    EXPECT_THAT(company.Sent("ItemServiceAddRq"), IsEmpty());
    EXPECT_EQ(TextsOf(company.All("ItemService"), "FullName"), items);
    EXPECT_THAT(Boxes(), IsEmpty());
}

// The parent's item is lost, but the parent's row is not in this send, so nothing would add it in
// the ordinary course. On the SDK way the send has to add it for the child's sake and store its
// new link.
TEST_P(ServiceItemSend, AddsAgainALostParentThatIsNotAmongTheRowsBeforeItsChild) {
    // There are two ways for a parent to be outside the send: it has not changed since the last
    // one, or the send is limited to the child's key. In the second case the parent's date is made
    // current, so that the limit alone keeps it out.
    const std::pair<const char*, std::function<void(const HostRow& parent, const HostRow& child)>> outsides[] = {
        {"unchanged since the last send", [](const HostRow&, const HostRow&) {}},
        {"the child named alone",
         [&](const HostRow& parent, const HostRow& child) {
             office.Change(parent, {{"modify_date", kNowInUTC}});
             bridge.SetPassedID(child.key);
         }},
    };
    for (const auto& [outside, narrow] : outsides) {
        SCOPED_TRACE(outside);
        office.db.Execute(Sql{"DELETE FROM pref_job_codes"});
        bridge.SetPassedID("");
        const HostRow parent = AddLinkedCode("Design");
        // Three days back puts the parent before the send on the next line, so later sends no
        // longer pick it up by its date.
        office.Change(parent, {{"modify_date", kNowInUTC - std::chrono::days(3)}});
        ASSERT_TRUE(Send(enActivities));

        const std::string lost = office.LinkOf(parent);
        company.Remove(lost);
        const HostRow child = office.AddJobCode("Schematic", {{"parent_id", parent.key}});
        narrow(parent, child);
        company.ClearSent();
        desktop.ClearHistory();

        // Under the lost link, QuickBooks would refuse the child and end every later send as well.
        EXPECT_TRUE(Send(enActivities));
        const Element item = company.Find("ItemService", office.LinkOf(child));
        ASSERT_TRUE(item);
        if (IsAustralian()) {  // this way sends no parents
            EXPECT_EQ(item.Text("FullName"), "Schematic");
            // With no parent sent, nothing on the Australian way depends on the lost link, so it
            // stays as it was.
            EXPECT_EQ(office.LinkOf(parent), lost);
        } else {
            EXPECT_EQ(item.Text("FullName"), "Design:Schematic");
            EXPECT_EQ(item.Text("ParentRef/ListID"), office.LinkOf(parent));
        }
        const std::vector<std::string> added = TextsOf(company.Sent("ItemServiceAddRq"), "ItemServiceAdd/Name");
        const std::vector<std::string> expected{"Design", "Schematic"};
        EXPECT_EQ(added, IsAustralian() ? std::vector(expected.begin() + 1, expected.end()) : expected);
        EXPECT_THAT(Boxes(), IsEmpty());
        // The requests are not cleared before this send, so the count below covers both sends. It
        // stays at the number of adds of the first one: parent and child, or the child alone.
        EXPECT_TRUE(Send(enActivities));
        EXPECT_THAT(company.Sent("ItemServiceAddRq"), SizeIs(IsAustralian() ? 1 : 2));
        // Frees both names for the next round. On the Australian way the parent's item was removed
        // earlier and never came back, so there is nothing more to remove.
        company.Remove(office.LinkOf(child));
        if (!IsAustralian()) company.Remove(office.LinkOf(parent));
    }
}

TEST_P(ServiceItemSend, GiveALostParentWhoseNameIsTakenARetrysNameBeforeItsChildGoesUnderIt) {
    for (const bool amongTheRows : {true, false}) {
        SCOPED_TRACE(amongTheRows ? "among the rows" : "outside them");
        office.db.Execute(Sql{"DELETE FROM pref_job_codes"});
        for (const Element& item : company.All("ItemService")) company.Remove(IdOf(item));
        const HostRow parent = AddLinkedCode("Design");
        const std::string lost = office.LinkOf(parent);
        company.Remove(lost);
        // This item holds the parent's name but is linked to no code. The parent may not take it
        // over and has to go as "1 Design", with the child under that new item.
        AddItem("Design");  // made again by hand
        const HostRow child = office.AddJobCode("Schematic", {{"parent_id", parent.key}});
        // With the child's key passed, the parent is not a row of the send and is added just for
        // the child. Both routes to the add must handle a taken name alike.
        bridge.SetPassedID(amongTheRows ? "" : child.key);
        desktop.ClearHistory();

        EXPECT_TRUE(Send(enActivities));
        const Element item = company.Find("ItemService", office.LinkOf(child));
        ASSERT_TRUE(item);
        if (IsAustralian()) {  // this way sends no parents
            EXPECT_EQ(item.Text("FullName"), "Schematic");
        } else {
            EXPECT_EQ(item.Text("FullName"), "1 Design:Schematic");
            EXPECT_EQ(item.Text("ParentRef/ListID"), office.LinkOf(parent));
        }
        EXPECT_THAT(Boxes(), IsEmpty());
    }
}

/// A code that is its own parent is a ring of one, which it breaks as a code of a longer ring does: at the top level.
TEST_P(ServiceItemSend, AddsACodeThatIsItsOwnParentAtTheTopLevel) {
    for (const bool wasLinked : {false, true}) {
        SCOPED_TRACE(wasLinked ? "linked to an item that QuickBooks has lost" : "never sent");
        office.db.Execute(Sql{"DELETE FROM pref_job_codes"});
        for (const Element& item : company.All("ItemService")) company.Remove(IdOf(item));
        company.ClearSent();
        desktop.ClearHistory();
        const HostRow code = wasLinked ? AddLinkedCode("Design") : office.AddJobCode("Design");
        if (wasLinked) company.Remove(office.LinkOf(code));
        // The row can point to itself only once it exists, because its key is known from then on.
        office.Change(code, {{"parent_id", code.key}});

        EXPECT_TRUE(Send(enActivities));
        const Element item = company.Find("ItemService", office.LinkOf(code));
        ASSERT_TRUE(item);
        EXPECT_EQ(item.Text("FullName"), "Design");
        EXPECT_FALSE(item.Has("ParentRef"));
        EXPECT_TRUE(Send(enActivities));
        // The count spans both sends, so the second must have found the link and added nothing.
        EXPECT_THAT(company.Sent("ItemServiceAddRq"), SizeIs(1));
        EXPECT_THAT(Boxes(), IsEmpty());
    }
}

/// A ring of parents that QuickBooks has no item of breaks at one code, the first of it that the send adds, which goes
/// at the top level; the others of the ring go under it. QuickBooks would refuse a parent that it has no item of, and
/// a second code at the top level would break the ring twice. Beside rings, a chain and a plain parent go as always.
TEST_P(ServiceItemSend, BreaksARingOfParentsAtOneCodeWhateverItsCodesAreLinkedTo) {
    // The states of a code's link: Never has none, Lost names an item that was removed, Unknown an
    // id that the company never gave out, and Held an item that is still there.
    enum Link { Never, Lost, Unknown, Held };
    struct Code {
        int key;  // which gives the order of the send query
        const char* name;
        int parent;  // 0 for none
        Link link;
    };
    // The expected full names are a multiset, so the order of the items is free while a duplicate
    // still shows.
    struct Case {
        const char* name;
        std::vector<Code> codes;
        std::multiset<std::string> sdk;  // the qbXML way sends no parents
    };
    // In the ring of three with Unknown links the send goes by key: Schematic (2), Drawings (3),
    // Design (4). Schematic comes first and breaks the ring at the top level, Drawings goes under
    // it and Design under Drawings, which gives "Schematic:Drawings:Design". Where one code of a
    // ring is Held, its item serves as the parent and no break is needed. Where both are Held,
    // nothing is added and the items stay where they are.
    const Case cases[] = {
        {"a ring of one that QuickBooks lost, with a new child",
         {{1, "Design", 1, Lost}, {2, "Schematic", 1, Never}},
         {"Design", "Design:Schematic"}},
        {"a ring of two that QuickBooks lost",
         {{1, "Design", 2, Lost}, {2, "Schematic", 1, Lost}},
         {"Design", "Design:Schematic"}},
        {"a ring of three never sent",
         {{1, "Design", 3, Never}, {2, "Schematic", 1, Never}, {3, "Drawings", 2, Never}},
         {"Design", "Design:Schematic", "Design:Schematic:Drawings"}},
        {"a ring of three linked to items that QuickBooks never had, the first of it last in the send",
         {{4, "Design", 3, Unknown}, {2, "Schematic", 4, Unknown}, {3, "Drawings", 2, Unknown}},
         {"Schematic", "Schematic:Drawings", "Schematic:Drawings:Design"}},
        {"a ring of two of which QuickBooks lost the second",
         {{1, "Design", 2, Held}, {2, "Schematic", 1, Lost}},
         {"Design", "Design:Schematic"}},
        {"a ring of two of which QuickBooks never had the first",
         {{1, "Design", 2, Unknown}, {2, "Schematic", 1, Held}},
         {"Schematic", "Schematic:Design"}},
        {"a ring made in the host of codes that QuickBooks holds",
         {{1, "Design", 2, Held}, {2, "Schematic", 1, Held}},
         {"Design", "Schematic"}},
        {"a chain under a parent that QuickBooks lost",
         {{1, "Schematic", 2, Never}, {2, "Design", 0, Lost}, {3, "Drawings", 1, Never}},
         {"Design", "Design:Schematic", "Design:Schematic:Drawings"}},
        {"a parent and its child never sent",
         {{1, "Design", 0, Never}, {2, "Schematic", 1, Never}},
         {"Design", "Design:Schematic"}},
    };
    const auto key = [](int number) { return fmt::format("{{{:08}-0000-0000-0000-000000000000}}", number); };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        office.db.Execute(Sql{"DELETE FROM pref_job_codes"});
        for (const Element& item : company.All("ItemService")) company.Remove(IdOf(item));
        std::vector<HostRow> codes;
        for (const Code& code : each.codes) {
            Value link;
            // The id has to be read before the removal on the next line, as the lost link is made
            // from it. A code that was never sent keeps the null value.
            if (code.link == Lost || code.link == Held) link = IdOf(AddItem(code.name));
            if (code.link == Lost) company.Remove(link.Text());
            if (code.link == Unknown) link = fmt::format("8000FF{:02}-1234567890", code.key);
            const Value parent = code.parent == 0 ? Value() : Value(key(code.parent));
            codes.push_back(office.AddJobCode(
                code.name, {{"pref_job_code_id", key(code.key)}, {"parent_id", parent}, {"QBLinkID", link}}));
        }
        std::multiset<std::string> expected;
        for (const std::string& fullName : each.sdk) {
            // Cuts a full name down to its last part: "Design:Schematic" has its colon at 6, so
            // the text from 7 on is "Schematic". Without a colon rfind gives npos, and npos + 1
            // wraps to 0, which keeps the whole name.
            expected.insert(IsAustralian() ? fullName.substr(fullName.rfind(':') + 1) : fullName);
        }
        desktop.ClearHistory();

        // The second run shows that the result is stable: the same full names again, and no adds.
        // The requests are cleared at the start of each run, so the check after the loop sees
        // those of the second alone.
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "the first send" : "the next send");
            company.ClearSent();
            EXPECT_TRUE(Send(enActivities));
            std::multiset<std::string> fullNames;
            for (const Element& item : company.All("ItemService")) {
                fullNames.insert(item.Text("FullName"));
                if (item.Has("ParentRef")) {
                    EXPECT_TRUE(company.Find("ItemService", item.Text("ParentRef/ListID")));
                }
            }
            EXPECT_EQ(fullNames, expected);
            // The codes were stored in the order of the case, so the index pairs a row with its
            // definition. Each link must lead to an item of the code's own name, which would show
            // links swapped within a ring.
            for (std::size_t at = 0; at < codes.size(); ++at) {
                EXPECT_EQ(company.Find("ItemService", office.LinkOf(codes[at])).Text("Name"), each.codes[at].name);
            }
        }
        EXPECT_THAT(company.Sent("ItemServiceAddRq"), IsEmpty());
        EXPECT_THAT(Boxes(), IsEmpty());
    }
}

/// A modify carries no parent, so a changed code needs nothing of its parent's record.
TEST_P(ServiceItemSend, ChangesACodeUnderALostParentThatCannotBeAddedAgain) {
    const HostRow parent = AddLinkedCode("Design");
    const std::string lost = office.LinkOf(parent);
    company.Remove(lost);
    const HostRow child = AddLinkedCode("Schematic");
    office.Change(child, {{"parent_id", parent.key}, {"bill_rate", 95}, {"modify_date", kNowInUTC}});
    bridge.SetPassedID(child.key);  // the parent's own add is no part of this send
    // Scripts a refusal for an add, so a needless attempt to restore the parent could not pass
    // unnoticed. The child has an item of its own and needs just a modify.
    company.On("ItemServiceAddRq").Answer(status::kCannotSave);

    EXPECT_TRUE(Send(enActivities));
    EXPECT_EQ(company.Find("ItemService", office.LinkOf(child)).Get("SalesAndPurchase/SalesPrice").Money(), 95);
    EXPECT_THAT(company.Sent("ItemServiceAddRq"), IsEmpty());
    EXPECT_EQ(office.LinkOf(parent), lost);
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_P(ServiceItemSend, KeepsAPercentageThatTheHostHasNoRateFor) {
    // The fetch of such an item leaves the rate 0. The qbXML way modifies in a form of its own, which QuickBooks
    // refuses for such an item, so only the SDK way has a price to write over the percentage.
    std::vector<std::tuple<int, const char*, const char*>> cases{{0, "10", ""}};
    if (!IsAustralian()) cases.emplace_back(50, "", "50");
    for (const auto& [rate, percent, price] : cases) {
        SCOPED_TRACE(rate);
        const std::string link = IdOf(company.Add("ItemService", {{"Name", "Markup"},
                                                                  {"SalesOrPurchase/PricePercent", 10},
                                                                  {"SalesOrPurchase/AccountRef", "Other Income"}}));
        office.AddJobCode("Markup", {{"QBLinkID", link}, {"bill_rate", rate}});

        EXPECT_TRUE(Send(enActivities));
        const Element item = company.Find("ItemService", link);
        EXPECT_EQ(item.Text("SalesOrPurchase/PricePercent"), percent);
        EXPECT_EQ(item.Text("SalesOrPurchase/Price"), price);
        office.db.Execute(Sql{"DELETE FROM pref_job_codes"});
        company.Remove(link);
    }
    // The requests of all rounds add up here. A rate of 0 therefore still sends a modify, one that
    // leaves the percentage untouched.
    EXPECT_THAT(company.Sent("ItemServiceModRq"), SizeIs(cases.size()));
}

// In a sync, an item changed in QuickBooks after its code keeps its values, so the send succeeds
// without a modify.
TEST_P(ServiceItemSend, LeavesANewerItemAlone) {
    company.Change(office.LinkOf(AddLinkedCode("Design")), {{"TimeModified", kNow + std::chrono::minutes(1)}});
    bridge.SetIsSync(true);

    EXPECT_TRUE(Send(enActivities));
    EXPECT_THAT(company.Sent("ItemServiceModRq"), IsEmpty());
}

/// The box and the log name the code, whose add QuickBooks refused for a reference that it names by its own id.
TEST_P(ServiceItemSend, EndsAtAnInvalidAccount) {
    // No account of this name exists, so QuickBooks refuses the first add. The setting serves both
    // codes, and the send ends there without trying the second.
    office.SetSetting("GENERAL_AC_INCOME_ACCOUNT", "Gone");
    const HostRow design = office.AddJobCode("Design");
    const HostRow survey = office.AddJobCode("Survey");

    EXPECT_FALSE(Send(enActivities));
    ASSERT_THAT(company.Sent("ItemServiceAddRq"), SizeIs(1));
    // The test sets no keys, so it does not presume which code goes first. It reads the name from
    // the one request that was sent and expects the messages to be about that code.
    const HostRow& refused =
        company.Sent("ItemServiceAddRq").front().Text("ItemServiceAdd/Name") == "Design" ? design : survey;
    // As the progress window names the code: this way by its key, the other by its description.
    const std::string name = IsAustralian() ? refused.key : office.Read(refused).Text("description");
    EXPECT_THAT(Boxes(),
                ElementsAre(AllOf(StartsWith("Invalid Reference."),
                                  EndsWith("account in the\r\nSync Settings Form.\r\n\r\n'" + name +
                                           "' was not added to QuickBooks."),
                                  HasSubstr(IsAustralian() ? "= 3140\r\nSuggestion" : "= 3140\r\nSeverity: Error)"))));
    EXPECT_THAT(Log(), HasSubstr("Error in Activity transfer to QB. Activity ID = " + refused.key +
                                 "\r\nThe following error occured: -\r\nError Number = 3140\r\n"));
}

// Two refusals with different outcomes: a name in use is just logged, while a stale edit sequence
// brings up a box and then the question whether to go on. The send reports success in both cases.
TEST_P(ServiceItemSend, OffersARefusedChangeAgainNextTime) {
    const HostRow code = AddLinkedCode("Design");

    company.On("ItemServiceModRq").Answer(status::kNameInUse);
    EXPECT_TRUE(Send(enActivities));
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_THAT(Log(), HasSubstr("Modifying Activity : 'Design' already exists in QB"));

    company.On("ItemServiceModRq").Answer(status::kStaleEditSequence, "Stale");
    EXPECT_TRUE(Send(enActivities));
    const std::string name = IsAustralian() ? code.key : "Design";
    EXPECT_THAT(Boxes(),
                ElementsAre(AllOf(HasSubstr(IsAustralian() ? "error:\r\n\r\n\r\nError Code: 3200\r\nPlease"
                                                           : "error:\r\n\r\nStale\r\nError Code: 3200\r\nSeverity"),
                                  EndsWith("\r\n\r\n'" + name + "' was not changed in QuickBooks.")),
                            "Do you want to transfer rest of the records?"));
    EXPECT_THAT(Log(), HasSubstr("Error in Activity transfer to QB. Activity ID = " + code.key +
                                 "\r\nThe following error occured: -\r\nError Number = 3200\r\n"));
    // The refused change must stay due. Had the time of this send been stored, the code would
    // count as unchanged the next time and its new values would not reach QuickBooks.
    EXPECT_EQ(office.Setting(kLastSend), "");
}

// QuickBooks and the host can fall out of step at two points: when the answer to the add does not
// arrive, and when the link cannot be written afterwards. Either one fails the send.
TEST_P(ServiceItemSend, FailsWithoutALinkWhenTheAnswerOrTheWriteIsLost) {
    const HostRow code = office.AddJobCode("Design");
    company.On("ItemServiceAddRq").Raise(errors::kUnspecified);
    EXPECT_FALSE(Send(enActivities));

    database.FailNext("SET QBLinkID");
    EXPECT_FALSE(Send(enActivities));
    EXPECT_EQ(office.LinkOf(code), "");
    // At this point the item exists but the code has no link to it. The log has to give the code's
    // key and the item's id together, so that the pair can still be matched.
    EXPECT_THAT(Log(), HasSubstr(code.key + ", QuickBooks ID = " + IdOf(company.Find("ItemService", "Design"))));
}

TEST_P(ServiceItemSend, EndsWhenARequestCannotBeBuilt) {
    office.AddJobCode("Design");
    office.AddJobCode("Survey");
    // The statement that reads the income account's setting carries the setting's name among its
    // values. Throwing there makes the building of the request fail, before anything goes to
    // QuickBooks.
    database.SetHook([](const sandbox::Statement& statement) {
        if (std::ranges::count(statement.values, Value("GENERAL_AC_INCOME_ACCOUNT")) > 0) throw Error(5, "Unreadable");
    });

    EXPECT_FALSE(Send(enActivities));
    EXPECT_THAT(company.Sent("ItemServiceAddRq"), IsEmpty());
    // One box for two waiting codes: the failure ends the send at the first. The box names the
    // function that was building the request.
    EXPECT_THAT(Boxes(),
                ElementsAre(HasSubstr(IsAustralian() ? "QBXMLActivityFldValues" : "QBAssignActivityFldValues")));
}

using ServiceItemSendByEdition = BridgeTest;

TEST_F(ServiceItemSendByEdition, TiesAProjectsCodeToItsNamesakeAndPutsChildrenUnderTheirParents) {
    Play("CA");
    const HostRow parent = office.AddJobCode(
        "Design", {{"QBLinkID", IdOf(company.Add("ItemService", {{"Name", "Design"}}))}, {"modify_date", kNull}});
    office.AddJobCode("Schematic", {{"parent_id", parent.key}, {"cap_flag", 0}});
    // No row has this key as its own. A parent that the host cannot find must not stop the code,
    // which goes at the top level.
    office.AddJobCode("Orphan", {{"parent_id", "{0000BEEF-0000-0000-0000-000000000000}"}});
    // A project's code with the name of a company code gets no item of its own. The send writes
    // the company code's key to it, which is why four rows give three items below.
    const HostRow twin = office.Add("project_job_code", "project_job_code_id", {{"job_code_name", "Design"}});
    bridge.SetIsSync(true);

    EXPECT_TRUE(Send(enActivities));
    EXPECT_EQ(office.Read(twin).Text("pref_job_code_id"), parent.key);
    EXPECT_THAT(TextsOf(company.All("ItemService"), "FullName"),
                UnorderedElementsAre("Design", "Design:Schematic", "Orphan"));
    const Element child = company.Find("ItemService", "Design:Schematic");
    EXPECT_EQ(child.Text("TaxCodeForSaleRef/FullName"), "E");
    EXPECT_EQ(child.Text("SalesAndPurchase/SalesDesc"), "Additional Services");
}

/// The qbXML way sends no parents: a code under another goes at the top level, numbered where a code under another
/// parent has its name, and stays under the item that QuickBooks' user puts it under.
TEST_F(ServiceItemSendByEdition, GoAtTheTopLevelOnTheAustralianWayAndStayWhereQuickBooksPutsThem) {
    Play("AU");
    const auto key = [](int number) { return fmt::format("{{{:08}-0000-0000-0000-000000000000}}", number); };
    // The fixed keys decide which of the two codes named Schematic goes first and gets the plain
    // name. The later one becomes "1Schematic", with no space, as retries on this way are written.
    const HostRow design = office.AddJobCode("Design", {{"pref_job_code_id", key(1)}});
    const HostRow construction = office.AddJobCode("Construction", {{"pref_job_code_id", key(2)}});
    const HostRow schematic = office.AddJobCode("Schematic", {{"pref_job_code_id", key(3)}, {"parent_id", design.key}});
    office.AddJobCode("Schematic", {{"pref_job_code_id", key(4)}, {"parent_id", construction.key}});

    EXPECT_TRUE(Send(enActivities));
    EXPECT_THAT(TextsOf(company.All("ItemService"), "FullName"),
                UnorderedElementsAre("Design", "Construction", "Schematic", "1Schematic"));

    // Stands in for a user who moves the item under Design. Its ListID stays the same, so the next
    // send still finds it through the link although its full name has changed.
    company.Change(office.LinkOf(schematic), {{"ParentRef", office.LinkOf(design)}});
    office.Change(schematic, {{"bill_rate", 95}, {"modify_date", kNowInUTC + std::chrono::minutes(1)}});
    EXPECT_TRUE(Send(enActivities));
    const Element moved = company.Find("ItemService", office.LinkOf(schematic));
    EXPECT_EQ(moved.Text("FullName"), "Design:Schematic");
    EXPECT_EQ(moved.Get("SalesAndPurchase/SalesPrice").Money(), 95);
    // Still four items: the moved one was modified in place and not added again at the top level.
    EXPECT_EQ(company.Count("ItemService"), 4U);
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_F(ServiceItemSendByEdition, ModifiesInTheItemsFormAndRenamesOnlyWhatDiffers) {
    Play("US");
    const std::string link =
        IdOf(company.Add("ItemService", {{"Name", "X"}, {"SalesOrPurchase/AccountRef", "Other Income"}}));
    office.AddJobCode("Design:Schematic", {{"QBLinkID", link}, {"bill_rate", 70}});

    // Pairs an item's present name with the name that the modify should carry. "Schematic" is the
    // last part of the code's "Design:Schematic" and "Design Schematic" is the whole name without
    // its colon, so both count as equal and no name is sent. "Survey" matches neither and is
    // renamed.
    for (const auto& [itemName, nameSent] :
         {std::pair{"Schematic", ""}, {"Design Schematic", ""}, {"Survey", "Design Schematic"}}) {
        company.Change(link, {{"Name", itemName}});
        company.ClearSent();
        EXPECT_TRUE(Send(enActivities));
        EXPECT_THAT(TextsOf(company.Sent("ItemServiceModRq"), "ItemServiceMod/Name"), ElementsAre(nameSent));
    }
    // The item was made in the SalesOrPurchase form, so the rate has to arrive in that form's
    // price.
    EXPECT_EQ(company.Find("ItemService", link).Get("SalesOrPurchase/Price").Money(), 70);

    g_intSDKMajor = 1;  // which cannot modify items
    company.ClearSent();
    // The send still reports success, but it may not make up for the missing modify with an add.
    // The count stays at one.
    EXPECT_TRUE(Send(enActivities));
    EXPECT_THAT(company.Sent("ItemServiceModRq"), IsEmpty());
    EXPECT_EQ(company.Count("ItemService"), 1U);
}

// The qbXML way modifies in a form of its own, which QuickBooks refuses for an item made for sale or purchase alone.
// The sender takes that refusal for success, so the log is what tells that nothing changed.
TEST_F(ServiceItemSendByEdition, LogsAChangeThatQuickBooksRefusedAndThatCountsAsDone) {
    Play("AU");
    const std::string alone = IdOf(company.Add(
        "ItemService",
        {{"Name", "Survey"}, {"SalesOrPurchase/Price", 80}, {"SalesOrPurchase/AccountRef", "Other Income"}}));
    const HostRow refused = office.AddJobCode("Survey", {{"QBLinkID", alone}, {"bill_rate", 95}});
    const std::string both = IdOf(company.Add("ItemService", {{"Name", "Design"},
                                                              {"SalesAndPurchase/IncomeAccountRef", "Other Income"},
                                                              {"SalesAndPurchase/ExpenseAccountRef", "Other Income"}}));
    // This item has both sides, so its modify is accepted. It shows that the send goes on past the
    // refused code, and that the log line below is kept for real refusals.
    office.AddJobCode("Design", {{"QBLinkID", both}, {"bill_rate", 120}});

    EXPECT_TRUE(Send(enActivities));
    // The old 80 is still there, not the code's 95, although the send returned true.
    EXPECT_EQ(company.Find("ItemService", alone).Get("SalesOrPurchase/Price").Money(), 80);
    EXPECT_EQ(company.Find("ItemService", both).Get("SalesAndPurchase/SalesPrice").Money(), 120);
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_THAT(Log(), HasSubstr("Modifying Activity : 'Survey' was refused by QB and taken as done. Activity ID = " +
                                 refused.key + ", Error Code = 3170, Error Message = "));
    EXPECT_THAT(Log(), Not(HasSubstr("'Design' was refused")));
}

// The link leads to an item that exists but is no service item. It is neither lost nor fit for a
// modify, so the send fails and must not add a service item in its place.
TEST_F(ServiceItemSendByEdition, FailsOnALinkToAnItemOfAnotherKind) {
    Play("AU");
    office.AddJobCode("Design", {{"QBLinkID", IdOf(company.Add("ItemOtherCharge", {{"Name", "Design"}}))}});

    EXPECT_FALSE(Send(enActivities));
    EXPECT_THAT(company.Sent("ItemServiceModRq"), IsEmpty());
    EXPECT_THAT(company.Sent("ItemServiceAddRq"), IsEmpty());
    EXPECT_THAT(Boxes(), Contains(HasSubstr("fp_GetUpdateXml")));
}

}  // namespace
}  // namespace plqb
