/*
 * Imports service items from the sandbox company into the office's tables of activity codes and
 * checks the resulting rows. Items are added first, Fetch(enActivities) reads them, and each row
 * is found again by the link to its item. A new item becomes a row in pref_job_codes, an item
 * already linked from project_job_code updates that row instead, and under "AU" everything goes to
 * the older Activity table. Several tests fetch twice to show that a repeated import neither adds
 * rows nor changes keys.
 */
#include "services/keys.h"
#include "support/bridge_test.h"

namespace plqb {
namespace {

class ServiceItemImport : public BridgeTest {
protected:
    // Returns the new item's id, which serves both as the ParentRef of a child and as the link to
    // look a row up by. A parent therefore has to be added before its children.
    std::string AddItem(std::string_view name, sandbox::RecordFields fields = {}) {
        fields.push_back({"Name", name});
        return IdOf(company.Add("ItemService", fields));
    }
};

TEST_F(ServiceItemImport, MakesACompanyCodeOfEachItemOnce) {
    // Has a percentage instead of a price. That is no hourly rate, so the code is expected to get
    // a bill_rate of 0 and not 10.
    const std::string design = AddItem("Design", {{"SalesOrPurchase/PricePercent", 10}});
    const std::string schematic =
        AddItem("Schematic", {{"ParentRef", design}, {"IsActive", false}, {"SalesAndPurchase/SalesPrice", 87.5}});

    EXPECT_TRUE(Fetch(enActivities));
    EXPECT_TRUE(Fetch(enActivities));
    EXPECT_EQ(office.Count("pref_job_codes"), 2);
    const Recordset parent = office.Linked("pref_job_codes", design);
    EXPECT_EQ(parent["bill_rate"].Money(), 0);
    EXPECT_EQ(parent["active_flag"], 1);
    const Recordset child = office.Linked("pref_job_codes", schematic);
    // The item has no description, so a new row takes its name instead.
    EXPECT_EQ(child["description"], "Schematic");
    // The parent is stored as the key of the office's own row, not as the company's id, so the
    // parent's row has to exist by then.
    EXPECT_EQ(child["parent_id"], parent["pref_job_code_id"]);
    EXPECT_EQ(child["bill_rate"].Money(), 87.5_money);
    EXPECT_EQ(child["active_flag"], 0);
    EXPECT_EQ(child["cap_flag"], 1);
    EXPECT_EQ(child["pref_project_types_id"], kDefaultKey);
}

// Covers an existing company code with a copy in a project: both take the new price, while cap and
// sort order, which the item doesn't have, stay as they are.
TEST_F(ServiceItemImport, PassesAChangeOnToTheProjectsAndKeepsWhatOnlyTheHostKnows) {
    std::string link, fullName;
    // Builds a chain four levels deep whose full name is 4 * 31 + 3 = 127 characters long. After
    // the loop, link belongs to the deepest item. Its name consists of apostrophes, and the cut at
    // 100 falls among them, since the first three levels with their colons take 96. Escaping
    // before cutting would give a different name.
    for (const char letter : {'A', 'B', 'C', '\''}) {
        const std::string name(31, letter);
        link = link.empty() ? AddItem(name) : AddItem(name, {{"ParentRef", link}, {"SalesOrPurchase/Price", 120}});
        fullName += fullName.empty() ? name : ':' + name;
    }
    const HostRow code =
        office.AddJobCode("Drafting", {{"QBLinkID", link}, {"bill_rate", 95}, {"cap_flag", 0}, {"sort_order", 7}});
    const HostRow copy = office.AddProjectJobCode(office.AddProject(office.AddClient("Acme"), "Tower"), code);

    // Makes the update of the project's copy fail. The code's own rate must then still be 95, so
    // the two changes stand or fall together.
    database.FailNext("UPDATE Project_job_code");
    Fetch(enActivities);
    EXPECT_EQ(office.Read(code)["bill_rate"].Money(), 95);
    EXPECT_THAT(Log(), HasSubstr("Error in Activity transfer to  Plandrel. Activity = " + fullName));

    EXPECT_TRUE(Fetch(enActivities));
    const Recordset row = office.Read(code);
    EXPECT_EQ(row["bill_rate"].Money(), 120);
    // An item without a description doesn't overwrite the text of an existing row, though a new
    // row would be given the item's name.
    EXPECT_EQ(row["description"], "Drafting");
    EXPECT_EQ(row["cap_flag"], 0);
    EXPECT_EQ(row["sort_order"], 7);
    EXPECT_EQ(office.Read(copy)["bill_rate"].Money(), 120);
    EXPECT_EQ(office.Read(copy)["job_code_name"], fullName.substr(0, 100));
    EXPECT_EQ(office.Read(copy)["flag_cap"], 0);
}

TEST_F(ServiceItemImport, RoutesAnItemToTheProjectCodeThatIsLinkedToIt) {
    const std::string link = AddItem("Models", {{"SalesOrPurchase/Price", 60}});
    // The link sits on a project's own code and on no company code. The import must update this
    // row and may not create a company code beside it.
    const HostRow code = office.Add("project_job_code", "project_job_code_id",
                                    {{"QBLinkID", link}, {"job_code_name", "Old"}, {"parent_id", kDefaultKey}});

    EXPECT_TRUE(Fetch(enActivities));
    EXPECT_EQ(office.Count("pref_job_codes"), 0);
    const Recordset row = office.Read(code);
    EXPECT_EQ(row["job_code_name"], "Models");
    EXPECT_EQ(row["clc_display_jobcodename"], "Models");
    EXPECT_EQ(row["bill_rate"].Money(), 60);
    // The item is at the top level, so the old parent is cleared rather than kept.
    EXPECT_TRUE(row.IsNull("parent_id"));
}

// With syncing on, the later change wins. A row stamped one minute ahead is left untouched; the
// same row stamped exactly kNowInUTC takes the price of 60, so a tie goes to the item.
TEST(ServiceItemImportOptions, KeepsARowOnlyWhenItIsNewerThanTheItem) {
    struct Case {
        const char* country;
        SqlName table, key, modified, rate;
    };
    const Case cases[] = {{"US", "pref_job_codes", "pref_job_code_id", "modify_date", "bill_rate"},
                          {"US", "project_job_code", "project_job_code_id", "modify_date", "bill_rate"},
                          {"AU", "Activity", "ActivityID", "LastUpdated", "AC_BillRate"}};

    for (const Case& each : cases) {
        SCOPED_TRACE(each.table.Text());
        BridgeWorld world;
        world.Play(each.country);
        world.bridge.SetIsSync(true);
        sandbox::Office& office = world.office;
        const std::string link =
            IdOf(world.company.Add("ItemService", {{"Name", "Design"}, {"SalesOrPurchase/Price", 60}}));
        const HostRow row =
            office.Add(each.table, each.key,
                       {{"QBLinkID", link}, {each.modified.Text(), world.kNowInUTC + std::chrono::minutes(1)}});

        EXPECT_TRUE(world.Fetch(enActivities));
        // The row was added without a rate, so null here means that the import wrote nothing to
        // it.
        EXPECT_TRUE(office.Read(row).IsNull(each.rate.Text()));
        office.Change(row, {{each.modified.Text(), world.kNowInUTC}});
        EXPECT_TRUE(world.Fetch(enActivities));
        EXPECT_EQ(office.Read(row)[each.rate.Text()].Or(0).Money(), 60);
    }
}

TEST_F(ServiceItemImport, KeysTheOlderTableByTheFirstTwoLevels) {
    Play("AU");
    // An unlinked row that already occupies the key "Survey:", so the item Survey has to take
    // another.
    office.Add("Activity", "ActivityID", {{"ActivityID", "Survey:"}});
    const std::string design = AddItem("Ann's Design");
    const std::string drawings = AddItem("Drawings", {{"ParentRef", design}});
    const std::string plans = AddItem("Plans", {{"ParentRef", drawings}});
    const std::string survey = AddItem("Survey");

    EXPECT_TRUE(Fetch(enActivities));
    EXPECT_TRUE(Fetch(enActivities));
    EXPECT_EQ(office.Count("Activity"), 5);
    // A top-level item gets its name and a colon, with no sub-level; an apostrophe becomes a
    // space. Plans lies on the third level, so its first two levels give the key Drawings already
    // has; the second part is shortened and a 1 added to keep it unique. Survey likewise becomes
    // "Survey:1". With the row that was there, that makes five.
    const std::tuple<std::string, Value, Value> expected[] = {{design, "Ann s Design:", kNull},
                                                              {drawings, "Ann s Design:Drawings", "Drawings"},
                                                              {plans, "Ann s Design:Drawin1", "Drawin1"},
                                                              {survey, "Survey:1", "1"}};
    for (const auto& [link, key, sub] : expected) {
        EXPECT_EQ(office.Linked("Activity", link)["ActivityID"], key);
        EXPECT_EQ(office.Linked("Activity", link)["ActivitySub"], sub);
    }
    // Only the key loses the apostrophe; the description keeps the item's name as it is.
    EXPECT_EQ(office.Linked("Activity", design)["ActivityDescription"], "Ann's Design");
}

TEST_F(ServiceItemImport, ReadsBothFormsIntoTheOlderTable) {
    Play("AU");
    const std::string income = IdOf(company.Find("Account", "Other Income"));
    const std::string payroll = IdOf(company.Find("Account", "Payroll Expenses"));
    // This form has a single price and a single account, so each is expected in both of its
    // columns: 60 as bill and cost rate, and the income account twice.
    const std::string sold = AddItem("Sold", {{"IsActive", false},
                                              {"SalesOrPurchase/Desc", "Advice"},
                                              {"SalesOrPurchase/Price", 60},
                                              {"SalesOrPurchase/AccountRef", income}});
    // This form keeps sale and purchase apart, so 90 and 70 and the two accounts must not be
    // swapped or merged.
    const std::string resold = AddItem("Resold", {{"SalesAndPurchase/SalesPrice", 90},
                                                  {"SalesAndPurchase/IncomeAccountRef", income},
                                                  {"SalesAndPurchase/PurchaseCost", 70},
                                                  {"SalesAndPurchase/ExpenseAccountRef", payroll}});
    // Collects the columns in the order in which the expectations below list them; the two must be
    // changed together.
    const auto columnsOf = [&](const std::string& link) {
        const Recordset row = office.Linked("Activity", link);
        return std::vector{row["ActivityDescription"], row["IsInActive"],   row["AC_BillRate"],
                           row["AC_CostRate"],         row["QBAccountID1"], row["QBAccountID2"]};
    };

    EXPECT_TRUE(Fetch(enActivities));
    // The older table stores the flag the other way round from the item: an inactive item gives
    // -1, an active one 0.
    EXPECT_THAT(columnsOf(sold), ElementsAre("Advice", -1, 60_money, 60_money, income, income));
    EXPECT_THAT(columnsOf(resold), ElementsAre("Resold", 0, 90_money, 70_money, income, payroll));
}

}  // namespace
}  // namespace plqb
