#pragma once

#include <fmt/core.h>

#include <functional>
#include <map>

#include "platform/text.h"
#include "support/bridge_test.h"

namespace plqb {

/// The job Acme:Tower, whose project the host's older columns know, and three items: a service that is a host
/// activity, an other charge that is a host expense code, and one that the host does not know.
class EstimateTest : public BothWaysTest {
protected:
    EstimateTest() {
        CPLQBBridge::SetAppName("Plandrel");
        const std::string acme = AddCustomer("Acme");
        office.AddClient("Acme", {{"QBLinkID", acme}});
        project = office.AddProject(office.AddClient("Acme Holdings"), "Tower",
                                    {{"QBLinkID", AddCustomer("Tower", "Acme")}, {"ProjectID", "TOWER:"}});

        office.Add("Activity", "ActivityID",
                   {{"ActivityID", "DES:"},
                    {"ActivityDescription", "Design work"},
                    {"QBLinkID", AddItem("ItemService", "Design")}});
        office.Add(
            "Expense", "ExpID",
            {{"ExpID", "PRINT:"}, {"ExpDescription", "Printing"}, {"QBLinkID", AddItem("ItemOtherCharge", "Prints")}});
        AddItem("ItemOtherCharge", "Sundries");
    }

    static sandbox::RecordField EstimateLine(sandbox::RecordFields fields) {
        return Line("EstimateLineRet", std::move(fields));
    }

    /// An estimate of Acme:Tower, and its TxnID.
    std::string AddEstimate(const Value& number, sandbox::RecordFields lines,
                            const std::string& customer = "Acme:Tower") {
        lines.insert(lines.begin(), {{"CustomerRef", customer}, {"RefNumber", number}});
        return IdOf(company.Add("Estimate", lines));
    }

    /// With one line, for design.
    std::string AddEstimate(const Value& number) {
        return AddEstimate(number, {EstimateLine({{"ItemRef", "Design"}, {"Amount", 100}})});
    }

    void FetchQuietly() {
        EXPECT_TRUE(Fetch(enEstimates));
        EXPECT_THAT(Boxes(), IsEmpty());
    }

    Recordset Budget(const std::string& txnId) { return office.Linked("Budget", txnId); }

    /// Each line of the budget as "table|item|description|rate|units|TxnLineID", activities first.
    std::vector<std::string> Lines(const std::string& budgetId) {
        std::vector<std::string> lines;
        const auto add = [&](Recordset rows, const char* table, const char* item, const char* description,
                             const char* rate, const char* units) {
            for (const Recordset& row : rows) {
                lines.push_back(fmt::format("{}|{}|{}|{}|{}|{}", table, row.Text(item), row.Text(description),
                                            row.Text(rate), row.Text(units), row.Text("QBLinkID")));
            }
        };
        add(office.db.Open(Sql{"SELECT * FROM BudgetActivity WHERE BudgetID = ?", budgetId}), "A", "ActivityID",
            "BADescription", "BARate", "BAHours");
        add(office.db.Open(Sql{"SELECT * FROM BudgetExpense WHERE BudgetID = ?", budgetId}), "E", "ExpID",
            "BEDescription", "BEAmt", "BEUnits");
        return lines;
    }

    /// The TxnLineIDs of the estimate's lines, in order.
    std::vector<std::string> LineIds(const std::string& txnId) {
        return TextsOf(company.Find("Estimate", txnId).Children("EstimateLineRet"), "TxnLineID");
    }

    /// The row counts of the tables that an import may write.
    std::map<std::string, std::size_t> Counts() {
        std::map<std::string, std::size_t> counts;
        for (const char* table : {"Budget", "BudgetActivity", "BudgetExpense"})
            counts[table] = database.RowCount(table);
        return counts;
    }

    std::string EstimateOfProject() { return office.Read(project).Text("EstimateID"); }

    /// Saved options for the fetch of estimates, used from now on.
    void SetOptions(std::initializer_list<std::pair<const char*, const char*>> settings) {
        for (const auto& [key, value] : settings) office.SetSetting(std::string("QBGET__Estimates(QB)") + key, value);
        bridge.SetUsePreferencesKX(true);
    }

    /// The description of a line without `Desc`: its item's on the SDK way, none on the qbXML way.
    [[nodiscard]] static std::string WithoutDesc(const std::string& itemDescription) {
        return IsAustralian() ? "" : itemDescription;
    }

    /// The box that ends the run.
    [[nodiscard]] static std::string ErrorBoxStart() {
        return IsAustralian() ? "Error in 'MoveEstimatesToKX()' :- " : "Error in 'MoveVendorBillToPL()' :- ";
    }

    HostRow project;
};

}  // namespace plqb
