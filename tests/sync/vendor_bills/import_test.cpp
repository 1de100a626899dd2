#include "support/bridge_test.h"

namespace plqb {
namespace {

using sandbox::RecordField;
using sandbox::RecordFields;

/// A QuickBooks with a vendor, a job and two items, all known to the host's older tables.
class BillImport : public BothWaysTest {
protected:
    static constexpr DateTime kBilledOn{2013, 2, 20};

    BillImport() {
        office.AddClient("Acme", {{"QBLinkID", acme}});
        office.Add("Employee", "EmployeeID", {{"EmployeeID", "BEST"}, {"IsSub", -1}, {"QBLinkID", supplier}});
        office.Add("Project", "project_id",
                   {{"ProjectID", "TOWER:"}, {"ProjectName", "Tower block"}, {"QBLinkID", tower}});
        office.Add("Activity", "ActivityID",
                   {{"ActivityID", "DRAFT:"}, {"ActivityDescription", "Drafting"}, {"QBLinkID", drafting}});
        office.Add("Expense", "ExpID", {{"ExpID", "PRINT:"}, {"ExpDescription", "Prints"}, {"QBLinkID", printing}});
    }

    Element AddBill(RecordFields fields, const Value& vendor = {}) {
        fields.push_back({"VendorRef", vendor.IsNull() ? Value(supplier) : vendor});
        return company.Add("Bill", fields);
    }

    static RecordField Item(const Value& item, const Value& job, RecordFields fields = {}) {
        fields.insert(fields.begin(), {{"ItemRef", item}, {"CustomerRef", job}});
        return Line("ItemLineRet", std::move(fields));
    }

    static RecordField Expense(const Value& job, Currency amount, RecordFields fields = {}) {
        fields.insert(fields.begin(), {{"AccountRef", "Other Income"}, {"CustomerRef", job}, {"Amount", amount}});
        return Line("ExpenseLineRet", std::move(fields));
    }

    static std::string LineId(const Element& bill, std::string_view kind, std::size_t position = 0) {
        return TextsOf(bill.Children(kind), "TxnLineID").at(position);
    }

    /// Compares as text, so that the type of a column does not matter.
    static void ExpectRow(const Recordset& row, Assignments expected) {
        for (const Assignment& each : expected) EXPECT_EQ(row.Text(each.column), each.value.Text()) << each.column;
    }

    void SetOption(std::string_view option) {
        bridge.SetUsePreferencesKX(true);
        for (const std::string each : {"_OptNever", "_OptMostRecent"}) {
            office.SetSetting("QBGET__Vendor Bill(QB)" + each, each == option ? "True" : "False");
        }
    }

    std::string acme = IdOf(company.Add("Customer", {{"Name", "Acme"}}));
    std::string tower = IdOf(company.Add("Customer", {{"Name", "Tower"}, {"ParentRef", "Acme"}}));
    std::string supplier = IdOf(company.Add("Vendor", {{"Name", "Best Supply"}}));
    std::string drafting = IdOf(company.Add("ItemService", {{"Name", "Drafting"}}));
    std::string printing = IdOf(company.Add("ItemOtherCharge", {{"Name", "Printing"}}));
};

TEST_P(BillImport, WritesTheBillWithItsItemAndExpenseLinesOnce) {
    const Element bill = AddBill({{"RefNumber", "B-100"},
                                  {"TxnDate", kBilledOn},
                                  {"DueDate", kBilledOn + std::chrono::days(30)},
                                  {"Memo", "February"},
                                  Item(drafting, tower, {{"Desc", "Sections"}, {"Quantity", 3}, {"Cost", 40}}),
                                  Item(printing, tower, {{"Quantity", 2}, {"Cost", 7.5}}),
                                  Expense(tower, 200, {{"Memo", std::string(150, 'm')}})});

    EXPECT_TRUE(Fetch(enVendorBill));

    const Recordset row = office.Linked("VendorBill", IdOf(bill));
    const std::string key = row.Text("VendorBillID");
    EXPECT_THAT(key, AllOf(StartsWith("{"), EndsWith("}"), SizeIs(38)));
    ExpectRow(row, {{"BillNumber", "B-100"},
                    {"BillDate", kBilledOn},
                    {"BillDueDate", kBilledOn + std::chrono::days(30)},
                    {"VendorID", "BEST"},
                    {"BillMemo", "February"},
                    {"BillRef", "From QuickBooks"},
                    {"LastUpdated", bill.Get("TimeModified").Date()}});
    ExpectRow(office.Linked("TimeEntry", LineId(bill, "ItemLineRet")), {{"VendorBillID", key},
                                                                        {"EmployeeID", "BEST"},
                                                                        {"ProjectID", "TOWER:"},
                                                                        {"ProjectName", "Tower block"},
                                                                        {"ActivityID", "DRAFT:"},
                                                                        {"TEDescription", "Sections"},
                                                                        {"TEHours", 3},
                                                                        {"aHours", 3},
                                                                        {"TECostRate", 40},
                                                                        {"TEBillRate", 40},
                                                                        {"TEDate", kBilledOn},
                                                                        {"TEBill", -1},
                                                                        {"TEBillStatus", "N"},
                                                                        {"ApprovedBy", "SUPERVISOR"},
                                                                        {"ApprovalStatus", 2},
                                                                        {"isSub", -1},
                                                                        {"LastUpdated", kNow + std::chrono::hours(5)}});
    ExpectRow(office.Linked("ExpenseLog", LineId(bill, "ItemLineRet", 1)), {{"VendorBillID", key},
                                                                            {"ExpID", "PRINT:"},
                                                                            {"ELDescription", "Prints"},
                                                                            {"ELUnits", 2},
                                                                            {"ELCost", 7.5},
                                                                            {"ELChgAmt", 15},
                                                                            {"ELBilled", "N"},
                                                                            {"ELBillable", -1},
                                                                            {"ExpType", 0}});
    ExpectRow(office.Linked("ExpenseLog", LineId(bill, "ExpenseLineRet")), {{"VendorBillID", key},
                                                                            {"ExpID", "FROMQB:"},
                                                                            {"ELDescription", std::string(100, 'm')},
                                                                            {"ELUnits", 1},
                                                                            {"ELCost", 200},
                                                                            {"ELChgAmt", 200},
                                                                            {"ELDate", kBilledOn}});

    const auto rows = simulation.RowCounts();
    EXPECT_TRUE(Fetch(enVendorBill));
    EXPECT_EQ(simulation.RowCounts(), rows);
    EXPECT_EQ(office.Linked("VendorBill", IdOf(bill)).Text("VendorBillID"), key);
    EXPECT_THAT(Boxes(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(, BillImport, kBothWays, CountryName);

}  // namespace
}  // namespace plqb
