#pragma once

#include <utility>

#include "support/bridge_test.h"

namespace plqb {

using sandbox::RecordField;
using sandbox::RecordFields;

/// A QuickBooks with the customer Acme, its job Tower and sub-job Roof, and what it takes to spend money on them.
class ExpenseFetchTest : public BridgeTest {
protected:
    static constexpr DateTime kPaidOn{2013, 2, 20};

    explicit ExpenseFetchTest(const std::string& country) {
        Play(country);
        company.Add("Account", {{"Name", "PLUnearnedRetAccount"}, {"AccountType", "OtherCurrentLiability"}});
    }

    /// A check, card charge or bill.
    Element Pay(std::string_view kind, const Value& payee, RecordFields fields) {
        fields.push_back({kind == "Bill" ? "VendorRef" : "PayeeEntityRef", payee});
        fields.push_back({"TxnDate", kPaidOn});
        return company.Add(kind, fields);
    }

    static RecordField Expense(const Value& job, Currency amount, RecordFields fields = {}) {
        fields.insert(fields.begin(), {{"CustomerRef", job}, {"Amount", amount}});
        return Line("ExpenseLineRet", std::move(fields));
    }

    static RecordField Item(const Value& job, RecordFields fields) {
        fields.insert(fields.begin(), {{"CustomerRef", job}, {"ItemRef", "Printing"}});
        return Line("ItemLineRet", std::move(fields));
    }

    /// The TxnLineID of the n-th line, counting the item lines first.
    static std::string LineId(const Element& transaction, std::size_t position = 0) {
        std::vector<std::string> ids = TextsOf(transaction.Children("ItemLineRet"), "TxnLineID");
        for (const Element& line : transaction.Children("ExpenseLineRet")) ids.push_back(line.Text("TxnLineID"));
        return ids.at(position);
    }

    /// Compares as text, so that the type of a column does not matter.
    static void ExpectRow(const Recordset& row, Assignments expected) {
        for (const Assignment& each : expected) EXPECT_EQ(row.Text(each.column), each.value.Text()) << each.column;
    }

    std::string acme = IdOf(company.Add("Customer", {{"Name", "Acme"}}));
    std::string tower = IdOf(company.Add("Customer", {{"Name", "Tower"}, {"ParentRef", "Acme"}}));
    std::string roof = IdOf(company.Add("Customer", {{"Name", "Roof"}, {"ParentRef", "Acme:Tower"}}));
    std::string elsewhere = IdOf(company.Add("Customer", {{"Name", "Elsewhere"}, {"ParentRef", "Acme"}}));
    std::string supplier = IdOf(company.Add("Vendor", {{"Name", "Best Supply"}}));
    std::string stranger = IdOf(company.Add("Vendor", {{"Name", "Stranger"}}));
    std::string printing = IdOf(company.Add("ItemOtherCharge", {{"Name", "Printing"}}));
    std::string travel = IdOf(company.Add("Class", {{"Name", "Travel"}}));
};

}  // namespace plqb
