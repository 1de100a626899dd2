// Some editions of QuickBooks leave `IsActive` out of the records that they send. Such a record is active, whichever
// list it comes from, and it is imported like any other.

#include "support/bridge_test.h"

namespace plqb {
namespace {

struct ListImport {
    const char* label;
    const char* country;
    enTables table;
    const char* kind;
    sandbox::RecordFields fields;
    const char* query;   ///< whose answer leaves the flag out
    SqlLiteral<1> flag;  ///< the host's flag, active or inactive, by the record's link
    const char* active;  ///< what the flag holds for an active record
};

void PrintTo(const ListImport& import, std::ostream* out) {
    *out << import.label;
}

const ListImport kListImports[] = {
    {"Clients",
     "US",
     enClients,
     "Customer",
     {{"Name", "Birch"}},
     "CustomerQueryRq",
     "SELECT clc_flag_active FROM contact WHERE QBLinkID = ?",
     "1"},
    {"Employees",
     "US",
     enEmployees,
     "Employee",
     {{"FirstName", "Ann"}},
     "EmployeeQueryRq",
     "SELECT clc_flag_active FROM contact WHERE QBLinkID = ?",
     "1"},
    {"Vendors",
     "US",
     enVendors,
     "Vendor",
     {{"Name", "Keel"}},
     "VendorQueryRq",
     "SELECT clc_flag_active FROM contact WHERE QB_ID = ?",
     "1"},
    {"Accounts",
     "US",
     enAccounts,
     "Account",
     {{"Name", "Travel"}},
     "AccountQueryRq",
     "SELECT IsInActive FROM AccountList WHERE QBLinkID = ?",
     "False"},
    {"Projects",
     "US",
     enProjects,
     "Customer",
     {{"Name", "Roof"}, {"ParentRef", "Acme"}},
     "CustomerQueryRq",
     "SELECT status FROM Project WHERE QBLinkID = ?",
     "Active"},
    {"AustralianProjects",
     "AU",
     enProjects,
     "Customer",
     {{"Name", "Roof"}, {"ParentRef", "Acme"}},
     "CustomerQueryRq",
     "SELECT ProjectStatus FROM Project WHERE QBLinkID = ?",
     "Active"},
};

class RecordsWithoutActiveFlag : public BridgeTest, public testing::WithParamInterface<ListImport> {
protected:
    RecordsWithoutActiveFlag() {
        Play(GetParam().country);
        const std::string acme = AddCustomer("Acme");
        office.AddClient("Acme", {{"QBLinkID", acme}}, {{"QBLinkID", acme}});
    }
};
INSTANTIATE_TEST_SUITE_P(, RecordsWithoutActiveFlag, testing::ValuesIn(kListImports),
                         [](const testing::TestParamInfo<ListImport>& each) { return each.param.label; });

TEST_P(RecordsWithoutActiveFlag, AreImportedAsActive) {
    const ListImport& import = GetParam();
    const std::string link = IdOf(company.Add(import.kind, import.fields));
    int dropped = 0;
    company.On(import.query).Rewrite([&](std::string answer) {
        constexpr std::string_view kFlag = "<IsActive>true</IsActive>";
        for (std::size_t at = answer.find(kFlag); at != std::string::npos; at = answer.find(kFlag, at), ++dropped) {
            answer.erase(at, kFlag.size());
        }
        return answer;
    });

    EXPECT_TRUE(Fetch(import.table));
    EXPECT_GT(dropped, 0);
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_EQ(office.db.Scalar(Sql{import.flag, link}).Text(), import.active);
}

}  // namespace
}  // namespace plqb
