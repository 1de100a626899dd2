#pragma once

#include "support/bridge_test.h"

namespace plqb {

/// The job Acme:Tower and three items, which the host knows in both its sets of tables, and two that it does not.
class InvoiceImportTest : public BridgeTest {
protected:
    explicit InvoiceImportTest(const std::string& country) {
        Play(country);
        CPLQBBridge::SetAppName("Plandrel");
        client = office.AddClient("Acme", {{"QBLinkID", AddCustomer("Acme")}});
        project = office.AddProject(client, "Tower",
                                    {{"QBLinkID", AddCustomer("Tower", "Acme")},
                                     {"project_number", "13-07"},
                                     {"ProjectID", "Tower:"},
                                     {"ClientID", "ACME"}});

        const std::string design = AddItem("ItemService", "Design");
        office.AddJobCode("Design", {{"QBLinkID", design}});
        office.Add("Activity", "ActivityID", {{"ActivityID", "DES:"}, {"QBLinkID", design}});

        // A job code of the project alone, and an expense code as well.
        const std::string survey = AddItem("ItemService", "Survey");
        office.AddProjectJobCode(project, office.AddJobCode("Survey"), {{"QBLinkID", survey}});
        office.Add("Activity", "ActivityID", {{"ActivityID", "SUR:"}, {"QBLinkID", survey}});
        AddExpenseCode("SURVEY:", survey);

        AddExpenseCode("PRINT:", AddItem("ItemOtherCharge", "Prints"));
        unknownItem = AddItem("ItemOtherCharge", "Sundries");
        subtotalItem = AddItem("ItemSubtotal", "Sum");
    }

    void AddExpenseCode(const std::string& code, const std::string& link) {
        office.AddAccountCode(code, {{"QBLinkID", link}});
        office.Add("Expense", "ExpID", {{"ExpID", code}, {"QBLinkID", link}});
    }

    /// An "Invoice" or a "CreditMemo" of 20 February, and its TxnID.
    std::string AddSale(std::string_view kind, const Value& number, sandbox::RecordFields fields,
                        const std::string& customer = "Acme:Tower") {
        fields.insert(fields.begin(),
                      {{"CustomerRef", customer}, {"RefNumber", number}, {"TxnDate", DateTime(2013, 2, 20)}});
        return IdOf(company.Add(kind, fields));
    }

    /// With one line, for design.
    std::string AddSale(const std::string& kind, const Value& number, Currency amount,
                        const std::string& customer = "Acme:Tower") {
        return AddSale(kind, number, {Line(kind + "LineRet", {{"ItemRef", "Design"}, {"Amount", amount}})}, customer);
    }

    void FetchQuietly() {
        EXPECT_TRUE(Fetch(enInvoices));
        EXPECT_THAT(Boxes(), IsEmpty());
    }

    /// Compares as text, but Null only with Null.
    static void ExpectColumns(const Recordset& row, Assignments expected) {
        const auto spelt = [](const Value& value) { return value.Or("Null").Text(); };
        for (const Assignment& one : expected) EXPECT_EQ(spelt(row[one.column]), spelt(one.value)) << one.column;
    }

    HostRow client, project;
    std::string unknownItem, subtotalItem;
};

}  // namespace plqb
