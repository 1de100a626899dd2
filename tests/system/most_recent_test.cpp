// The host keeps its dates in UTC; QuickBooks writes the standard time of the machine it runs on, all year round.
// Under the most-recent option the side that changed a record last must win, wherever the office is.

#include "support/bridge_test.h"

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

}  // namespace
}  // namespace plqb
