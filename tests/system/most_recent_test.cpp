// The host keeps its dates in UTC; QuickBooks writes the standard time of the machine it runs on, all year round.
// Under the most-recent option the side that changed a record last must win, wherever the office is.

#include <fmt/core.h>

#include "sandbox/seed/seed.h"
#include "system/office.h"

namespace plqb {
namespace {

using namespace std::chrono_literals;

/// When the host last changed the record, as the host keeps it.
constexpr DateTime kHostChanged{2013, 3, 4, 19, 30};

struct Zone {
    const char* name;
    std::chrono::minutes bias;  ///< UTC minus the zone's standard time
    bool isDaylightTime;
};

const Zone kZones[] = {{"five hours west", 5h, false},
                       {"five hours west in daylight time", 5h, true},
                       {"ten hours east", -10h, false},
                       {"ten hours east in daylight time", -10h, true}};

/// How long after the host's change QuickBooks' came, in each zone.
struct Case {
    const Zone& zone;
    std::chrono::minutes quickBooksLater;

    [[nodiscard]] bool QuickBooksWins() const { return quickBooksLater > 0min; }
    [[nodiscard]] std::string Name() const {
        return std::string(zone.name) + (QuickBooksWins() ? ", QuickBooks last" : ", the host last");
    }
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const Zone& zone : kZones) {
        for (const auto later : {1min, -1min}) cases.push_back({zone, later});
    }
    return cases;
}

class MostRecent : public BothWaysTest {
protected:
    MostRecent() { bridge.SetIsSync(true); }

    /// Puts the machine in the case's zone, and gives the TimeModified that QuickBooks writes for its change.
    DateTime Enter(const Case& each) {
        system.SetTimeZone({.bias = each.zone.bias, .daylightBias = -1h, .isDaylightTime = each.zone.isDaylightTime});
        return kHostChanged + each.quickBooksLater - each.zone.bias;
    }
};
INSTANTIATE_TEST_SUITE_P(, MostRecent, kBothWays, CountryName);

TEST_P(MostRecent, DecidesWhetherACustomerIsFetched) {
    const std::string acme = AddCustomer("Acme");
    ASSERT_TRUE(Fetch(enClients));
    const auto companyName = [&] {
        return IsAustralian() ? office.Linked("Client", acme).Text("ClientCompany")
                              : office.Linked("contact", acme).Text("company_name");
    };

    for (const Case& each : Cases()) {
        SCOPED_TRACE(each.Name());
        office.db.Execute(Sql{"UPDATE contact SET modify_date = ?, company_name = 'Host'", kHostChanged});
        office.db.Execute(Sql{"UPDATE Client SET LastUpdated = ?, ClientCompany = 'Host'", kHostChanged});
        company.Change(acme, {{"CompanyName", "QuickBooks"}, {"TimeModified", Enter(each)}});

        EXPECT_TRUE(Fetch(enClients));
        EXPECT_EQ(companyName(), each.QuickBooksWins() ? "QuickBooks" : "Host");
    }
}

TEST_P(MostRecent, DecidesWhetherABillIsFetched) {
    const std::string acme = AddCustomer("Acme");
    const std::string tower = AddCustomer("Tower", "Acme");
    const std::string supplier = IdOf(company.Add("Vendor", {{"Name", "Best Supply"}}));
    office.AddClient("Acme", {{"QBLinkID", acme}});
    office.Add("Employee", "EmployeeID", {{"EmployeeID", "BEST"}, {"IsSub", -1}, {"QBLinkID", supplier}});
    office.Add("Project", "project_id", {{"ProjectID", "TOWER:"}, {"QBLinkID", tower}});
    const std::string bill = IdOf(company.Add(
        "Bill", {{"VendorRef", supplier},
                 Line("ExpenseLineRet", {{"AccountRef", "Other Income"}, {"CustomerRef", tower}, {"Amount", 5}})}));
    ASSERT_TRUE(Fetch(enVendorBill));

    for (const Case& each : Cases()) {
        SCOPED_TRACE(each.Name());
        office.db.Execute(Sql{"UPDATE VendorBill SET LastUpdated = ?, BillMemo = 'Host'", kHostChanged});
        office.db.Execute(Sql{"UPDATE ExpenseLog SET LastUpdated = ?, ELCost = 1", kHostChanged});
        company.Change(bill, {{"Memo", "QuickBooks"}, {"TimeModified", Enter(each)}});

        EXPECT_TRUE(Fetch(enVendorBill));
        const Recordset row = office.Linked("VendorBill", bill);
        EXPECT_EQ(row.Text("BillMemo"), each.QuickBooksWins() ? "QuickBooks" : "Host");
        EXPECT_EQ(office.db.Scalar(Sql{"SELECT ELCost FROM ExpenseLog"}).Money(), each.QuickBooksWins() ? 5 : 1);
        // What the host keeps of QuickBooks' change is when it happened, in UTC.
        EXPECT_EQ(row["LastUpdated"].Date(), kHostChanged + (each.QuickBooksWins() ? each.quickBooksLater : 0min));
    }
}

TEST_P(MostRecent, DecidesWhetherAClientIsSent) {
    const std::string link = AddCustomer("Acme");
    office.AddClient("Acme", {{"QBLinkID", link}, {"modify_date", kHostChanged}});

    for (const Case& each : Cases()) {
        SCOPED_TRACE(each.Name());
        company.Change(link, {{"TimeModified", Enter(each)}});
        company.ClearSent();

        EXPECT_TRUE(Send(enClients));
        EXPECT_THAT(company.Sent("CustomerModRq"), SizeIs(each.QuickBooksWins() ? 0 : 1));
    }
}

// The stamps that the imports write: an edit on either side after a fetch must still win, in any zone and season.
// Just after midnight the day has begun east of UTC and not yet in UTC, so that a stamp of the local date would lie
// ahead of the import, and hide from it every change that QuickBooks made in between.

struct Place {
    const char* name;
    std::chrono::minutes bias;  ///< UTC minus the zone's standard time
    bool isDaylightTime;
};

const Place kPlaces[] = {{"SydneyInSummer", -10h, true}, {"Kolkata", -330min, false},    {"LondonInSummer", 0h, true},
                         {"ThreeHoursEast", -3h, false}, {"NewYorkInWinter", 5h, false}, {"NewYorkInSummer", 5h, true}};

/// Half an hour into the local day.
constexpr DateTime kLocalNow{2013, 3, 5, 0, 30};

/// What both sides of one import hold of a record, and how each of them edits it.
struct Import {
    const char* name;
    const char* country;
    enTables table;
    /// Adds the record to QuickBooks, and to the host what the import needs beside it. Gives the id of the record and
    /// the link by which the host holds it.
    std::pair<std::string, std::string> (*add)(BridgeWorld& world);
    void (*changeInQuickBooks)(BridgeWorld& world, const std::string& id, const std::string& link, int value);
    int (*inQuickBooks)(const BridgeWorld& world, const std::string& id);
    /// As the host does when its user edits the row: with the time of the edit, which the host keeps in UTC.
    void (*changeInHost)(BridgeWorld& world, const std::string& link, int value, DateTime now);
    int (*inHost)(BridgeWorld& world, const std::string& link);
    /// Whether the send reads the rows that the import writes, and so can carry the host's edit back.
    bool sendsBack = true;
};

/// The edits are numbered, in texts as in amounts.
std::string EditText(int edit) {
    return fmt::format("Edit {}", edit);
}

int EditOf(const Value& text) {
    const std::string edit = text.Text();
    return edit.starts_with("Edit ") ? std::stoi(edit.substr(5)) : -1;
}

constexpr int kPrice = 100;

int EditOf(Currency price) {
    return static_cast<int>(price.ToDouble()) - kPrice;
}

std::pair<std::string, std::string> Added(const Element& record) {
    return {IdOf(record), IdOf(record)};
}

// Clients on both ways.

std::pair<std::string, std::string> AddCustomer(BridgeWorld& world) {
    return Added(world.company.Add("Customer", {{"Name", "Acme"}}));
}

void ChangeCompanyName(BridgeWorld& world, const std::string& id, const std::string&, int value) {
    world.company.Change(id, {{"CompanyName", EditText(value)}});
}

int CompanyNameInQuickBooks(const BridgeWorld& world, const std::string& id) {
    return EditOf(world.company.Find("Customer", id).Get("CompanyName"));
}

// Items of either kind.

void ChangePrice(BridgeWorld& world, const std::string& id, const std::string&, int value) {
    world.company.Change(id, {{"SalesOrPurchase/Price", kPrice + value}});
}

int PriceInQuickBooks(const BridgeWorld& world, const std::string& id) {
    return EditOf(world.company.Find("Item", id).Get("SalesOrPurchase/Price").Money());
}

constexpr SqlLiteral<1> kUserContact = "SELECT contact_id FROM user_table WHERE QBLinkID = ?";

const Import kImports[] = {
    {.name = "Clients",
     .country = "US",
     .table = enClients,
     .add = AddCustomer,
     .changeInQuickBooks = ChangeCompanyName,
     .inQuickBooks = CompanyNameInQuickBooks,
     .changeInHost =
         [](BridgeWorld& world, const std::string& link, int value, DateTime now) {
             world.office.db.Execute(
                 Sql{"UPDATE address SET company_name = ? WHERE QBLinkID = ?", EditText(value), link});
             world.office.db.Execute(Sql{"UPDATE contact SET modify_date = ? WHERE QBLinkID = ?", now, link});
         },
     .inHost = [](BridgeWorld& world,
                  const std::string& link) { return EditOf(world.office.Linked("address", link)["company_name"]); }},
    {.name = "AustralianClients",
     .country = "AU",
     .table = enClients,
     .add = AddCustomer,
     .changeInQuickBooks = ChangeCompanyName,
     .inQuickBooks = CompanyNameInQuickBooks,
     .changeInHost =
         [](BridgeWorld& world, const std::string& link, int value, DateTime now) {
             world.office.db.Execute(Sql{"UPDATE Client SET ClientCompany = ?, LastUpdated = ? WHERE QBLinkID = ?",
                                         EditText(value), now, link});
         },
     .inHost = [](BridgeWorld& world,
                  const std::string& link) { return EditOf(world.office.Linked("Client", link)["ClientCompany"]); },
     .sendsBack = false},
    {.name = "Employees",
     .country = "US",
     .table = enEmployees,
     .add =
         [](BridgeWorld& world) {
             return Added(world.company.Add("Employee", {{"FirstName", "Ann"}, {"LastName", "Lee"}}));
         },
     .changeInQuickBooks =
         [](BridgeWorld& world, const std::string& id, const std::string&, int value) {
             world.company.Change(id, {{"Salutation", EditText(value)}});
         },
     .inQuickBooks = [](const BridgeWorld& world,
                        const std::string& id) { return EditOf(world.company.Find("Employee", id).Get("Salutation")); },
     .changeInHost =
         [](BridgeWorld& world, const std::string& link, int value, DateTime now) {
             const Value contact = world.office.db.Scalar(Sql{kUserContact, link});
             world.office.db.Execute(Sql{"UPDATE address SET salutation = ? WHERE contact_id = ? AND mailing_flag = 1",
                                         EditText(value), contact});
             world.office.db.Execute(Sql{"UPDATE contact SET modify_date = ? WHERE contact_id = ?", now, contact});
         },
     .inHost =
         [](BridgeWorld& world, const std::string& link) {
             const Value contact = world.office.db.Scalar(Sql{kUserContact, link});
             return EditOf(world.office.db.Scalar(
                 Sql{"SELECT salutation FROM address WHERE contact_id = ? AND mailing_flag = 1", contact}));
         }},
    {.name = "Vendors",
     .country = "US",
     .table = enVendors,
     .add =
         [](BridgeWorld& world) {
             world.office.Add("value_lists_values", "vl_values_id", {{"vl_values_id", "7"}, {"description", "Vendor"}});
             world.office.SetSetting("GENERAL_VENDORCONTYPE", "7.|");
             return Added(world.company.Add("Vendor", {{"Name", "Keel Structural"}}));
         },
     .changeInQuickBooks =
         [](BridgeWorld& world, const std::string& id, const std::string&, int value) {
             world.company.Change(id, {{"Salutation", EditText(value)}});
         },
     .inQuickBooks = [](const BridgeWorld& world,
                        const std::string& id) { return EditOf(world.company.Find("Vendor", id).Get("Salutation")); },
     .changeInHost =
         [](BridgeWorld& world, const std::string& link, int value, DateTime now) {
             world.office.db.Execute(Sql{"UPDATE address SET salutation = ? WHERE QBLinkID = ? AND mailing_flag = 1",
                                         EditText(value), link});
             world.office.db.Execute(Sql{"UPDATE contact SET modify_date = ? WHERE QB_ID = ?", now, link});
         },
     .inHost =
         [](BridgeWorld& world, const std::string& link) {
             return EditOf(world.office.db.Scalar(
                 Sql{"SELECT salutation FROM address WHERE QBLinkID = ? AND mailing_flag = 1", link}));
         }},
    {.name = "Projects",
     .country = "US",
     .table = enProjects,
     .add =
         [](BridgeWorld& world) {
             world.office.AddClient("Acme", {{"QBLinkID", world.AddCustomer("Acme")}});
             return Added(world.company.Add(
                 "Customer", {{"Name", "Tower"}, {"ParentRef", "Acme"}, {"ShipAddress/Addr1", EditText(0)}}));
         },
     .changeInQuickBooks =
         [](BridgeWorld& world, const std::string& id, const std::string&, int value) {
             world.company.Change(id, {{"ShipAddress/Addr1", EditText(value)}});
         },
     .inQuickBooks =
         [](const BridgeWorld& world, const std::string& id) {
             return EditOf(world.company.Find("Customer", id).Get("ShipAddress/Addr1"));
         },
     .changeInHost =
         [](BridgeWorld& world, const std::string& link, int value, DateTime now) {
             const Value project = world.office.Linked("Project", link)["project_id"];
             world.office.db.Execute(
                 Sql{"UPDATE project_address SET project_address1 = ? WHERE project_id = ?", EditText(value), project});
             world.office.db.Execute(Sql{"UPDATE Project SET modify_date = ? WHERE project_id = ?", now, project});
         },
     .inHost =
         [](BridgeWorld& world, const std::string& link) {
             return EditOf(
                 world.office.db.Scalar(Sql{"SELECT project_address1 FROM project_address WHERE project_id = ?",
                                            world.office.Linked("Project", link)["project_id"]}));
         }},
    {.name = "JobCodes",
     .country = "US",
     .table = enActivities,
     .add =
         [](BridgeWorld& world) {
             return Added(world.company.Add("ItemService", {{"Name", "Design"}, {"SalesOrPurchase/Price", kPrice}}));
         },
     .changeInQuickBooks = ChangePrice,
     .inQuickBooks = PriceInQuickBooks,
     .changeInHost =
         [](BridgeWorld& world, const std::string& link, int value, DateTime now) {
             world.office.db.Execute(Sql{"UPDATE pref_job_codes SET bill_rate = ?, modify_date = ? WHERE QBLinkID = ?",
                                         kPrice + value, now, link});
         },
     .inHost =
         [](BridgeWorld& world, const std::string& link) {
             return EditOf(world.office.Linked("pref_job_codes", link)["bill_rate"].Money());
         }},
    {.name = "ExpenseCodes",
     .country = "US",
     .table = enExpenseCodes,
     .add =
         [](BridgeWorld& world) {
             return Added(
                 world.company.Add("ItemOtherCharge", {{"Name", "Permits"}, {"SalesOrPurchase/Price", kPrice}}));
         },
     .changeInQuickBooks = ChangePrice,
     .inQuickBooks = PriceInQuickBooks,
     .changeInHost =
         [](BridgeWorld& world, const std::string& link, int value, DateTime now) {
             world.office.db.Execute(
                 Sql{"UPDATE account_code SET default_amount = ?, modify_date = ? WHERE QBLinkID = ?", kPrice + value,
                     now, link});
         },
     .inHost =
         [](BridgeWorld& world, const std::string& link) {
             return EditOf(world.office.Linked("account_code", link)["default_amount"].Money());
         }},
    {.name = "Checks",
     .country = "US",
     .table = enExpenseLog,
     .add =
         [](BridgeWorld& world) {
             const std::string acme = world.AddCustomer("Acme");
             const std::string tower = world.AddCustomer("Tower", "Acme");
             const std::string supplier = world.AddItem("Vendor", "Best Supply");
             world.office.AddVendor("Best Supply", {{"QB_ID", supplier}});
             world.office.AddProject(world.office.AddClient("Acme", {{"QBLinkID", acme}}), "Tower",
                                     {{"QBLinkID", tower}});
             const Element check = world.company.Add(
                 "Check",
                 {{"PayeeEntityRef", supplier}, Line("ExpenseLineRet", {{"CustomerRef", tower}, {"Amount", kPrice}})});
             return std::pair{IdOf(check), check.Text("ExpenseLineRet/TxnLineID")};
         },
     .changeInQuickBooks =
         [](BridgeWorld& world, const std::string& id, const std::string& link, int value) {
             const std::string tower = IdOf(world.company.Find("Customer", "Acme:Tower"));
             world.company.Change(
                 id,
                 {Line("ExpenseLineRet", {{"TxnLineID", link}, {"CustomerRef", tower}, {"Amount", kPrice + value}})});
         },
     .inQuickBooks =
         [](const BridgeWorld& world, const std::string& id) {
             return EditOf(world.company.Find("Check", id).Get("ExpenseLineRet/Amount").Money());
         },
     .changeInHost =
         [](BridgeWorld& world, const std::string& link, int value, DateTime now) {
             world.office.db.Execute(Sql{"UPDATE time_expense SET total = ?, modify_date = ? WHERE QBLinkID = ?",
                                         kPrice + value, now, link});
         },
     .inHost =
         [](BridgeWorld& world, const std::string& link) {
             return EditOf(world.office.Linked("time_expense", link)["total"].Money());
         },
     .sendsBack = false},
};

void PrintTo(const Place& place, std::ostream* out) {
    *out << place.name;
}

void PrintTo(const Import& import, std::ostream* out) {
    *out << import.name;
}

class Stamps : public BridgeTest, public testing::WithParamInterface<std::tuple<Place, Import>> {
protected:
    Stamps() : place(std::get<0>(GetParam())), import(std::get<1>(GetParam())) {
        Play(import.country);
        system.SetTimeZone({.bias = place.bias, .daylightBias = -1h, .isDaylightTime = place.isDaylightTime});
        system.SetNow(kLocalNow);
        bridge.SetIsSync(true);
    }

    /// Moves the clock a minute on, and gives the time then in UTC, as the host keeps it.
    DateTime Later() {
        system.Advance(1min);
        return system.Now() + place.bias + (place.isDaylightTime ? -1h : 0h);
    }

    const Place place;
    const Import import;
};

INSTANTIATE_TEST_SUITE_P(, Stamps, testing::Combine(testing::ValuesIn(kPlaces), testing::ValuesIn(kImports)),
                         [](const testing::TestParamInfo<std::tuple<Place, Import>>& each) {
                             return std::string(std::get<0>(each.param).name) + "_" + std::get<1>(each.param).name;
                         });

TEST_P(Stamps, LetTheLaterEditWinEachFetchAndTheSendAfterIt) {
    const auto [id, link] = import.add(*this);
    ASSERT_TRUE(Fetch(import.table));
    ASSERT_THAT(Boxes(), IsEmpty());

    // QuickBooks edits the record a minute after the fetch: the next fetch takes it, and the send leaves it.
    Later();
    import.changeInQuickBooks(*this, id, link, 1);
    EXPECT_TRUE(Fetch(import.table));
    EXPECT_EQ(import.inHost(*this, link), 1) << "the fetch after QuickBooks' edit";
    EXPECT_TRUE(Send(import.table));
    EXPECT_EQ(import.inQuickBooks(*this, id), 1) << "the send after that fetch";

    // QuickBooks edits it again, and the host a minute after that: the host's edit stays, and is sent.
    Later();
    import.changeInQuickBooks(*this, id, link, 2);
    import.changeInHost(*this, link, 3, Later());
    EXPECT_TRUE(Fetch(import.table));
    EXPECT_EQ(import.inHost(*this, link), 3) << "the fetch after the host's edit";
    EXPECT_TRUE(Send(import.table));
    if (import.sendsBack) {
        EXPECT_EQ(import.inQuickBooks(*this, id), 3) << "the send after it";
    }
    EXPECT_THAT(Boxes(), IsEmpty());
}

// The sample office, seeded in the afternoon five hours west of UTC and synced the next morning in Sydney, where the
// day has begun and in UTC it has not: whatever the library stamps is in UTC, so no stamp lies after the sync.

/// The stamps of creation and change of every host table, each counting the rows that lie after a moment. The
/// `create_date` of a project is its start, a date of the record itself, but for a placeholder; so is that of an
/// employee's contact, its hire date, which the import brings from QuickBooks as the local day.
constexpr SqlLiteral<1> kStampsAfter[] = {
    "SELECT COUNT(*) FROM contact WHERE modify_date > ?",
    "SELECT COUNT(*) FROM contact WHERE create_date > ? AND contact_id NOT IN (SELECT contact_id FROM user_table)",
    "SELECT COUNT(*) FROM address WHERE modify_date > ?",
    "SELECT COUNT(*) FROM address WHERE create_date > ?",
    "SELECT COUNT(*) FROM Project WHERE modify_date > ?",
    "SELECT COUNT(*) FROM Project WHERE LastUpdated > ?",
    "SELECT COUNT(*) FROM Project WHERE project_name = 'Legacy' AND create_date > ?",
    "SELECT COUNT(*) FROM project_member WHERE modify_date > ?",
    "SELECT COUNT(*) FROM project_member WHERE create_date > ?",
    "SELECT COUNT(*) FROM project_phase WHERE modify_date > ?",
    "SELECT COUNT(*) FROM pref_job_codes WHERE modify_date > ?",
    "SELECT COUNT(*) FROM project_job_code WHERE modify_date > ?",
    "SELECT COUNT(*) FROM account_code WHERE modify_date > ?",
    "SELECT COUNT(*) FROM time_expense WHERE modify_date > ?",
    "SELECT COUNT(*) FROM invoice WHERE modify_date > ?",
    "SELECT COUNT(*) FROM transaction_table WHERE modify_date > ?",
    "SELECT COUNT(*) FROM transaction_items WHERE modify_date > ?",
    "SELECT COUNT(*) FROM Client WHERE LastUpdated > ?",
    "SELECT COUNT(*) FROM Employee WHERE LastUpdated > ?",
    "SELECT COUNT(*) FROM Activity WHERE LastUpdated > ?",
    "SELECT COUNT(*) FROM Expense WHERE LastUpdated > ?",
    "SELECT COUNT(*) FROM AccountList WHERE LastUpdated > ?",
    "SELECT COUNT(*) FROM TimeEntry WHERE LastUpdated > ?",
    "SELECT COUNT(*) FROM ExpenseLog WHERE LastUpdated > ?",
    "SELECT COUNT(*) FROM VendorBill WHERE LastUpdated > ?",
    "SELECT COUNT(*) FROM TransactionTable WHERE LastUpdated > ?",
    "SELECT COUNT(*) FROM Payment WHERE LastUpdated > ?",
    "SELECT COUNT(*) FROM Payment WHERE PayLastModifiedOn > ?",
    "SELECT COUNT(*) FROM Budget WHERE LastUpdated > ?",
    "SELECT COUNT(*) FROM BudgetActivity WHERE LastUpdated > ?",
    "SELECT COUNT(*) FROM BudgetExpense WHERE LastUpdated > ?",
};

void ExpectNoStampAfter(Connection& db, DateTime moment) {
    for (const SqlLiteral<1>& stampsAfter : kStampsAfter) {
        EXPECT_EQ(db.Scalar(Sql{stampsAfter, moment}).Int(), 0) << stampsAfter.Text();
    }
}

/// Sydney in summer, eleven hours east of UTC.
constexpr TimeZone kSydney{.bias = -10h, .daylightBias = -1h, .isDaylightTime = true};

/// In the morning there, which in UTC is still the day before.
constexpr DateTime kSydneyMorning{2013, 3, 5, 6, 30};

DateTime SydneyInUTC(DateTime local) {
    return local - 11h;
}

class OfficeStamps : public testing::TestWithParam<const char*>, public OfficeWorld {
protected:
    OfficeStamps() : OfficeWorld(GetParam()) {}
};
INSTANTIATE_TEST_SUITE_P(, OfficeStamps, testing::Values("US", "CA", "UK", "AU"), CountryName);

TEST_P(OfficeStamps, NeverLieAfterTheSyncThatWroteThem) {
    system.SetTimeZone(kSydney);
    system.SetNow(kSydneyMorning);
    ASSERT_TRUE(RunOffice());
    ExpectNoStampAfter(office.db, SydneyInUTC(system.Now()));
}

/// The sample office keeps its dates as a host does, so that what it seeds east of UTC does not outrun QuickBooks.
TEST_F(BridgeTest, TheSampleOfficeStampsWhatItSeedsInUTC) {
    system.SetTimeZone(kSydney);
    system.SetNow(kSydneyMorning);
    sandbox::Seed(office, company, "US", system.Now().Date());
    ExpectNoStampAfter(office.db, SydneyInUTC(system.Now()));
}

/// What the sample office does not do: a check charged to a client rather than to one of its jobs, which goes to a
/// placeholder project, and an expense code that the host sends without a date of its own.
TEST_F(BridgeTest, StampsPlaceholdersAndSentCodesInUTC) {
    Play("US");
    system.SetTimeZone(kSydney);
    system.SetNow(kSydneyMorning);
    // The host's own rows, without stamps, so that the stamps are the library's.
    const std::string acme = AddCustomer("Acme");
    const std::string supplier = AddItem("Vendor", "Best Supply");
    office.AddClient("Acme", {{"QBLinkID", acme}, {"modify_date", kNull}, {"create_date", kNull}});
    office.AddVendor("Best Supply", {{"QB_ID", supplier}, {"modify_date", kNull}, {"create_date", kNull}});
    office.AddAccountCode("Permits", {{"modify_date", kNull}});
    company.Add("Check",
                {{"PayeeEntityRef", supplier}, Line("ExpenseLineRet", {{"CustomerRef", acme}, {"Amount", 10}})});

    ASSERT_TRUE(Fetch(enExpenseLog));
    ASSERT_TRUE(Send(enExpenseCodes));
    ASSERT_EQ(office.db.Scalar(Sql{"SELECT COUNT(*) FROM Project WHERE project_name = 'Legacy'"}).Int(), 1);
    ASSERT_FALSE(office.db.Scalar(Sql{"SELECT modify_date FROM account_code"}).IsNull());
    ExpectNoStampAfter(office.db, SydneyInUTC(system.Now()));
}

}  // namespace
}  // namespace plqb
