/*
 * Checks how the amounts of an invoice and its time and expense rows become the lines sent to the
 * company, and that the lines add up to what the invoice says. The fixtures add rows to the host
 * database, SendLines() sends them and returns each line as text, and Booked() gives the total the
 * company arrived at. In that text "x" stands before a rate and "for" before an amount, "in" names
 * a class and "to" an account. InvoiceLines covers the US edition, InvoiceEditions the wording of
 * five editions, and InvoiceOlderLines the Australian one, whose rows live in other tables.
 */
#include "sync/invoices/export_fixture.h"

namespace plqb {
namespace {

using Texts = std::vector<std::string>;

// Opens no edition itself: a test has to call Open() before it adds anything, or a derived fixture
// does so in its constructor.
class InvoiceLines : public InvoiceExportTest {
protected:
    void AddTime(const HostRow& invoice, Assignments columns) { AddSlip(invoice, 1, columns); }
    void AddExpense(const HostRow& invoice, Assignments columns) { AddSlip(invoice, 2, columns); }

    // Adds an item to the company, a job code linked to it and the code's entry on the project.
    // The columns belong to that last entry, which is where flag_cap is set. Lines on the item of
    // a linked code are expected with a leading "#".
    HostRow LinkedJobCode(const std::string& name, Assignments columns = {}) {
        return office.AddProjectJobCode(project, office.AddJobCode(name, {{"QBLinkID", Known("ItemService", name)}}),
                                        columns);
    }

private:
    // Time and expenses share one table and differ in slip_type_id, 1 for time and 2 for expenses.
    // The given columns take precedence over the defaults, so a test can replace the rate of 90 or
    // the charge status.
    void AddSlip(const HostRow& invoice, int type, Assignments columns) {
        office.Add("time_expense", "time_expense_id",
                   {{"invoice_id", invoice.key},
                    {"project_id", project.key},
                    {"slip_type_id", type},
                    {"bill_rate", 90},
                    {"charge_status_id", 1}},
                   columns);
    }
};

TEST_F(InvoiceLines, ItemizesAnHourlyInvoice) {
    Open({"US"});
    office.Change(project, {{"QBClassID", Known("Class", "Civic")}});
    // This account is expected on the adjustment line alone; the itemized time does not name it.
    ChooseIncomeAccount(LineItemType::ServiceAmount, "Fees");
    const std::string drafting = LinkedJobCode("Drafting").key;
    const std::string prints = office.AddAccountCode("Prints", {{"QBLinkID", Known("ItemService", "Prints")}}).key;
    const std::string unlinked = office.AddAccountCode("Taxi").key;

    // Time: 100 + 0 + 135 + 50 = 285 of 300. Expenses: 1234.50 + 0 + 12. With tax and interest 1569.25.
    const HostRow invoice =
        AddInvoice("1", {{"time_amount", 300}, {"expense_amount", 1246.5}, {"tax_amount2", 7.75}, {"interest", 15}});
    // The rate is worked out from the invoiced amount: 100 / 3 hours gives 33.33333, with five
    // decimals.
    AddTime(invoice, {{"job_code_id", drafting}, {"hours", 3}, {"invoiced_amount", 100}, {"clc_slip_code", "Plans"}});
    // Charge status 2 keeps the hours on the invoice but makes the rate 0, whatever the bill rate
    // says.
    AddTime(invoice, {{"job_code_id", drafting}, {"hours", 2}, {"charge_status_id", 2}});
    // Without an invoiced amount the bill rate counts, 1.5 x 90 = 135, and a null charge status is
    // billed like status 1.
    AddTime(invoice, {{"hours", 1.5}, {"charge_status_id", kNull}});
    AddTime(invoice, {{"hours", 1.0 / 3}, {"invoiced_amount", 50}});
    // No rate can be worked out from zero hours, so this slip gets no line. Its 15 comes back as
    // the adjustment, 300 - 285.
    AddTime(invoice, {{"hours", 0}, {"invoiced_amount", 15}});
    AddExpense(invoice,
               {{"account_code_id", prints}, {"hours", 2.5}, {"invoiced_amount", 1234.5}, {"clc_slip_code", "A0"}});
    AddExpense(invoice, {{"account_code_id", prints}, {"hours", 4}, {"invoiced_amount", 9}, {"charge_status_id", 2}});
    // An expense whose code has no link goes on the general item. It gives no hours, so the
    // quantity is 0 while the amount of 12 still counts.
    AddExpense(invoice, {{"account_code_id", unlinked}, {"invoiced_amount", 12}, {"flag_markup", 1}, {"total", 0}});
    // Neither this reimbursable expense nor the next one, which has no account code, may reach the
    // invoice; their 70 and 80 are missing from the expense amount too.
    AddExpense(invoice, {{"account_code_id", prints}, {"invoiced_amount", 70}, {"flag_reimbursable", 1}});
    AddExpense(invoice, {{"invoiced_amount", 80}});

    EXPECT_THAT(SendLines(), ElementsAre("#Drafting (Plans) 3 x 33.33333 in Civic",  //
                                         "#Drafting 2 x 0 in Civic",                 //
                                         "From  Plandrel 1.5 x 90 in Civic",         //
                                         "From  Plandrel 0.33333 x 150 in Civic",    //
                                         "Adjustment (Adjustment) 1 x 15 to Fees",   //
                                         "#Prints (A0) 2.5 for 1234.50 in Civic",    //
                                         "#Prints 4 for 0.00 in Civic",              //
                                         "From  Plandrel 0 for 12.00 in Civic",      //
                                         "PL-GST 1 for 7.75",                        //
                                         "PLLateFeeAmt 1 for 15.00"));
    // Rounded rates must not shift the total: 3 x 33.33333 is 99.99999 and 0.33333 x 150 is
    // 49.9995, which come to 100 and 50 in cents.
    EXPECT_EQ(Booked(invoice), 1569.25_money);
}

TEST_F(InvoiceLines, AdjustsItemizedTimeToTheServiceAmount) {
    Open({"US"});
    // The slips make 0.3. What the service amount has beyond them is added to the entered
    // adjustment, 30 + 50 = 80, unless the two are equal: with 50.3 and 50 the line says 50, not
    // 100. An empty rate means no line, which needs an entered 0 and no real difference; an
    // entered null still gives a line of 0.
    const struct {
        double services;
        Value entered;
        std::string rate;
    } cases[] = {{0.3, 0, ""},     {0.3, kNull, "0"},   {30.3, 50, "80"},
                 {50.3, 50, "50"}, {0.3, -0.1, "-0.1"}, {0.2, 0, "-0.1"}};
    for (const auto& [services, entered, rate] : cases) {
        // As doubles, 0.1 and 0.2 do not make 0.3.
        const HostRow invoice = AddInvoice("1", {{"time_amount", services}, {"clc_total_adjustment", entered}});
        for (const double amount : {0.1, 0.2}) AddTime(invoice, {{"hours", 1}, {"invoiced_amount", amount}});

        Texts expected{"From  Plandrel 1 x 0.1", "From  Plandrel 1 x 0.2"};
        if (!rate.empty()) expected.push_back("Adjustment (Adjustment) 1 x " + rate);
        EXPECT_EQ(SendLines(), expected) << services << " adjusted by " << entered.Text();
    }
}

TEST_F(InvoiceLines, SummarizesAsTheContractTypeAndItsSettingSay) {
    Open({"US"});
    // The slip makes 600 of the 1000, so an itemized invoice needs an adjustment of 400. For a
    // contract with a fixed fee the cap amount of 400 fills that gap instead, and no adjustment
    // may appear. Each variant books 1000.
    const Texts itemized{"From  Plandrel 2 x 300", "Adjustment (Adjustment) 1 x 400"};
    const Texts summary{"Basic Services 1 for 1000.00"};
    // The setting works on its own category: "billable" is summarized by _chkHourly, "Hourly" is
    // not. For Fixed, "-1" switches the summary on but the text "True" does not.
    const struct {
        const char *category, *key, *setting;
        Texts lines;
    } cases[] = {
        {"billable", "_chkHourly", "1", summary},
        {"Hourly", "_chkHourly", "1", itemized},
        {"Fixed", "_chkFixed", "-1", summary},
        {"Fixed", "_chkFixed", "True", itemized},
        {"Cost + Fixed Fee", "_chkCostPlusFF", "0", {"From  Plandrel 2 x 300", "PLFixedFee 1 for 400.00"}},
        {"Cost + Percentage", "_chkCostPlusPerc", "1", {"Basic Services 1 for 600.00", "PLFixedFee 1 for 400.00"}},
    };
    for (const auto& [category, key, setting, lines] : cases) {
        office.Change(project, {{"clc_category", category}});
        office.SetSetting(std::string("GENERAL_") + key, setting);
        const HostRow invoice = AddInvoice("1", {{"time_amount", 1000}, {"cap_amount", 400}});
        AddTime(invoice, {{"hours", 2}, {"invoiced_amount", 600}});

        EXPECT_EQ(SendLines(), lines) << category << " " << setting;
        EXPECT_EQ(Booked(invoice), 1000);
    }
}

TEST_F(InvoiceLines, BillsAFixedSumAsOneLineAndOnlyUncappedTimeWithoutOne) {
    Open({"US"});
    const std::string capped = LinkedJobCode("Design").key;
    const std::string uncapped = LinkedJobCode("Extras", {{"flag_cap", 0}}).key;
    // Each call sends a new invoice with the same two slips, one under the cap and one outside it,
    // so the differences come from the invoice's columns alone.
    const auto linesOf = [&](Assignments columns) {
        const HostRow invoice = AddInvoice("1", columns);
        AddTime(invoice, {{"job_code_id", capped}, {"hours", 5}, {"invoiced_amount", 450}});
        AddTime(invoice, {{"job_code_id", uncapped}, {"hours", 2}, {"bill_rate", 80.125}, {"invoiced_amount", 1}});
        return SendLines();
    };

    // A positive sum replaces the slips, even the uncapped one, and the entered adjustment keeps
    // its four decimals.
    EXPECT_THAT(
        linesOf({{"invoice_method", "Stipulated Sum"}, {"cap_amount", 5000}, {"clc_total_adjustment", 12.3456}}),
        ElementsAre("Adjustment (Adjustment) 1 x 12.3456", "Basic Services 1 for 5000.00"));
    // A negative sum gives no line, so just the adjustment is left.
    EXPECT_THAT(linesOf({{"invoice_method", "Stipulated Sum"}, {"cap_amount", -100}, {"clc_total_adjustment", 120}}),
                ElementsAre("Adjustment (Adjustment) 1 x 120"));
    // With a sum of 0 the uncapped time is billed, at its bill rate and not at the invoiced amount
    // of 1. As 80.125 is exact in binary, 80.13 shows that a half is rounded up; rounding to even
    // would give 80.12.
    EXPECT_THAT(linesOf({{"invoice_method", "Percent of Construction"}, {"cap_amount", 0}}),
                ElementsAre("#Extras 2 x 80.13"));
    // With a time amount of 0 the slips are left out, although they carry amounts.
    EXPECT_THAT(linesOf({{"time_amount", 0}, {"interest", 5}}), ElementsAre("PLLateFeeAmt 1 for 5.00"));
}

TEST_F(InvoiceLines, LeavesTheAdjustmentToTheExpensesWithoutAServiceAmount) {
    Open({"US"});
    const std::string code = office.AddAccountCode("Taxi").key;
    const struct {
        Value services, entered;
        // The entered value is passed on as it stands, and null counts as 0. The line is dropped
        // just in the last case, where both values are a real 0; a null in either place keeps it.
        std::string rate;
    } cases[] = {{kNull, 0, "0"}, {kNull, 25, "25"}, {0, 150, "150"}, {0, kNull, "0"}, {0, 0, ""}};
    for (const auto& [services, entered, rate] : cases) {
        const HostRow invoice =
            AddInvoice("1", {{"time_amount", services}, {"expense_amount", 40}, {"clc_total_adjustment", entered}});
        AddExpense(invoice, {{"account_code_id", code}, {"hours", 1}, {"invoiced_amount", 40}});

        Texts expected{"From  Plandrel 1 for 40.00"};
        if (!rate.empty()) expected.push_back("Adjustment (Adjustment) 1 x " + rate);
        EXPECT_EQ(SendLines(), expected) << services.Text() << " adjusted by " << entered.Text();
    }
}

// What one edition expects of the same invoice. taxCodes has an entry for each of the five lines,
// empty where a line shows no code, and hasRates tells whether a summary line gives a rate or an
// amount.
struct EditionCase {
    const char* name;
    sandbox::Edition edition;
    const char* stateElement;
    const char* taxElement;
    Texts taxCodes;
    bool hasRates;
};

// PrintToStringParamName builds the test names from this output, so a name must consist of
// letters, digits and underscores and be unique. The function has to stay in the namespace of its
// type to be found.
void PrintTo(const EditionCase& edition, std::ostream* out) {
    *out << edition.name;
}

class InvoiceEditions : public InvoiceExportTest, public testing::WithParamInterface<EditionCase> {};

// LaterCA merely reports CA as its country and writes like the US edition apart from its codes.
// EarlyCA puts a code on the first line as well, where CA and UK leave it out.
INSTANTIATE_TEST_SUITE_P(
    , InvoiceEditions,
    testing::Values(EditionCase{"US", {}, "State", "SalesTaxCodeRef", Texts(5, "NON"), false},
                    EditionCase{"LaterCA", {.reportedCountry = "CA"}, "State", "SalesTaxCodeRef", Texts(5, "E"), false},
                    EditionCase{"CA", {"CA"}, "Province", "TaxCodeRef", {"", "E", "E", "E", "E"}, true},
                    EditionCase{"EarlyCA", {"CA", 12}, "Province", "TaxCodeRef", Texts(5, "E"), true},
                    EditionCase{"UK", {"UK"}, "County", "TaxCodeRef", {"", "E", "E", "E", "E"}, true}),
    testing::PrintToStringParamName());

TEST_P(InvoiceEditions, WriteASummaryInTheirOwnWay) {
    const EditionCase& expected = GetParam();
    Open(expected.edition);
    // Every address gets the state, so the test need not know which one the invoice uses.
    office.db.Execute(Sql{"UPDATE address SET state = 'ON'"});
    office.Change(project, {{"QBClassID", Known("Class", "Civic")}});
    ChooseIncomeAccount(LineItemType::ExpenseAmount, "Recharges");
    ChooseIncomeAccount(LineItemType::ServiceTaxAmount, "Taxes");
    // The amounts end in quarters, which doubles hold exactly, and add up to the invoice: 1000.25
    // - 40.25 + 70.25 + 50.25 + 15.25 = 1095.75.
    const HostRow invoice = AddInvoice("1", {{"time_amount", 1000.25},
                                             {"expense_amount", -40.25},
                                             {"tax_amount1", 70.25},
                                             {"tax_amount2", 50.25},
                                             {"interest", 15.25},
                                             {"invoice_amount", 1095.75}});

    const auto line = [&](std::string_view item, std::string_view rest) {
        return fmt::format("{} 1 {} {}", item, expected.hasRates ? "x" : "for", rest);
    };
    // The class goes on the services, the expenses and PL-GST, but not on PL-PST or the late fee.
    // The accounts chosen above show on the lines of their own type.
    EXPECT_THAT(
        SendLines(),
        ElementsAre(line("Basic Services", "1000.25 in Civic"), line("PLExpenseAmt", "-40.25 in Civic to Recharges"),
                    line("PL-PST", "70.25 to Taxes"), line("PL-GST", "50.25 in Civic"), line("PLLateFeeAmt", "15.25")));
    EXPECT_EQ(TextsOf(LineElements(), fmt::format("{}/FullName", expected.taxElement)), expected.taxCodes);
    EXPECT_EQ(Request()["BillAddress"].Text(expected.stateElement), "ON");
    EXPECT_EQ(Booked(invoice), 1095.75_money);
}

// Inherits the helpers for job codes, but bills from TimeEntry, ExpenseLog and ManInvDetail, whose
// TransactionID holds the key of the invoice. Slips added with AddTime or AddExpense are not what
// these tests bill.
class InvoiceOlderLines : public InvoiceLines {
protected:
    InvoiceOlderLines() { Open({"AU"}); }

    // The default ActivityID belongs to no linked code, so a row that keeps it ends up on the
    // general item; the default ExpID of a log entry does the same.
    void AddEntry(const HostRow& invoice, Assignments columns) {
        office.Add("TimeEntry", "TEID", {{"TransactionID", invoice.key}, {"ActivityID", "GEN:"}}, columns);
    }
    void AddLogEntry(const HostRow& invoice, Assignments columns) {
        office.Add("ExpenseLog", "ELID", {{"TransactionID", invoice.key}, {"ExpID", "TAXI:"}}, columns);
    }
    void AddDetail(const HostRow& invoice, Assignments columns) {
        office.Add("ManInvDetail", "ManInvDetailID", {{"TransactionID", invoice.key}, {"ExpFlag", 0}}, columns);
    }
    // The class is stored with the expense code, so its lines are expected "in Costs" without a
    // class on the project.
    std::string LinkedExpense(const std::string& name) {
        return office
            .Add("Expense", "ExpID", {{"QBLinkID", Known("ItemService", name)}, {"QBClassID", Known("Class", "Costs")}})
            .key;
    }
};

TEST_F(InvoiceOlderLines, ItemizesAnHourlyInvoice) {
    ChooseIncomeAccount(LineItemType::ServiceAmount, "Fees");
    const std::string prints = LinkedExpense("Prints");

    // Time: 200 + 26.43 + 0 + 0 = 226.43 of 200. Expenses: 1234.50 + 0 + 0. With the two taxes 1459.63.
    const HostRow invoice = AddInvoice(
        "1", {{"time_amount", 200}, {"expense_amount", 1234.5}, {"service_tax_percent", 0.0625}, {"tax_amount2", 25}});
    // The WUD of 0.5 turns four hours into 2.00, and the -1 further down leaves 0.00 of three.
    AddEntry(invoice, {{"ActivityID", LinkedJobCode("Drafting").key},
                       {"TEHours", 4},
                       {"WUD", 0.5},
                       {"TEBillRate", 100},
                       {"TEBill", -1},
                       {"TEDescription", "Plans"}});
    // Hours and rate are rounded to cents before they are multiplied: 0.33 x 80.10 = 26.43. This
    // is also what the adjustment has to take back, 200 - 226.43.
    AddEntry(invoice, {{"TEHours", 1.0 / 3}, {"TEBillRate", 80.095}});
    // A TEBill of 0 keeps the hours and sets the rate to 0. The row with negative hours below gets
    // no line.
    AddEntry(invoice, {{"TEHours", 3}, {"TEBillRate", 100}, {"TEBill", 0}});
    AddEntry(invoice, {{"TEHours", 3}, {"TEBillRate", 100}, {"WUD", -1}});
    AddEntry(invoice, {{"TEHours", -1}, {"TEBillRate", 100}});
    AddLogEntry(invoice, {{"ExpID", prints}, {"ELUnits", 1500}, {"ELChgAmt", 1234.5}, {"ELDescription", "A0"}});
    AddLogEntry(invoice, {});
    // An entry that is not billable stays visible with its units, but its charge of 9 becomes 0.
    AddLogEntry(invoice, {{"ELUnits", 1}, {"ELChgAmt", 9}, {"ELBillable", 0}});

    // The last line comes from service_tax_percent, read as a percentage: 0.0625 % of 200 is
    // 0.125, rounded to 0.13.
    EXPECT_THAT(SendLines(), ElementsAre("#Drafting (Plans) 2.00 x 100.00",             //
                                         "From  Plandrel 0.33 x 80.10",                 //
                                         "From  Plandrel 3.00 x 0.00",                  //
                                         "From  Plandrel 0.00 x 100.00",                //
                                         "Adjustment (Adjustment) 1 x -26.43 to Fees",  //
                                         "#Prints (A0) 1500.00 for 1234.50 in Costs",   //
                                         "From  Plandrel 0.00 for 0.00",                //
                                         "From  Plandrel 1.00 for 0.00",                //
                                         "PL-GST 1 x 25.00",                            //
                                         "PLMainServiceTaxAmt 1 x 0.13"));
    EXPECT_THAT(TextsOf(LineElements(), "SalesTaxCodeRef/FullName"), testing::Each("FRE"));
    EXPECT_TRUE(Request().Has("BillAddress"));
    EXPECT_EQ(Booked(invoice), 1459.63_money);
}

TEST_F(InvoiceOlderLines, SummarizesAsTheContractTypeAndItsSettingSay) {
    const std::string time = "From  Plandrel 2.00 x 300.00";
    const std::string expense = "From  Plandrel 1.00 for 40.00";
    const Texts itemized{time, "Adjustment (Adjustment) 1 x 400.00", expense};
    const struct {
        const char *type, *key, *setting;
        Texts lines;
    } cases[] = {
        {"hourly", "_chkHourly", "1", {"Basic Services 1 x 1000.00", "PLExpenseAmt 1 x 40.00"}},
        {"Billable", "_chkHourly", "1", itemized},
        {"Fixed", "_chkFixed", "-1", itemized},
        {"Cost + Fixed Fee", "_chkCostPlusFF", "0", {time, expense, "PLFixedFee 1 x 400.00"}},
        {"Cost + Fixed Fee",
         "_chkCostPlusFF",
         "1",
         {"Basic Services 1 x 600.00", "PLExpenseAmt 1 x 40.00", "PLFixedFee 1 x 400.00"}},
    };
    for (const auto& [type, key, setting, lines] : cases) {
        office.Change(project, {{"ProjectConType", type}});
        office.SetSetting(std::string("GENERAL_") + key, setting);
        const HostRow invoice = AddInvoice("1", {{"time_amount", 1000}, {"cap_amount", 400}, {"expense_amount", 40}});
        AddEntry(invoice, {{"TEHours", 2}, {"TEBillRate", 300}});
        AddLogEntry(invoice, {{"ELUnits", 1}, {"ELChgAmt", 40}});

        EXPECT_EQ(SendLines(), lines) << type << " " << setting;
        EXPECT_EQ(Booked(invoice), 1040);
    }
}

TEST_F(InvoiceOlderLines, TakesAManualInvoiceFromItsRowsAndSummarizesOneWithoutAny) {
    ChooseIncomeAccount(LineItemType::ServiceAmount, "Fees");
    ChooseIncomeAccount(LineItemType::ExpenseAmount, "Recharges");
    // The time entry is there to be ignored: neither invoice may show its 2 x 300.
    const auto addManual = [&] {
        HostRow invoice =
            AddInvoice("1", {{"invoice_method", "Stipulated Sum"}, {"cap_amount", 620}, {"expense_amount", 75}});
        AddEntry(invoice, {{"TEHours", 2}, {"TEBillRate", 300}});
        return invoice;
    };

    const HostRow invoice = addManual();
    // The rows are added in falling order of ManInvLineNum, so the expected lines prove that the
    // number decides and not the order of entry. This row has no amount and still gets a line of
    // 0.00.
    AddDetail(invoice, {{"ManInvLineNum", 6}, {"ExpFlag", -1}});
    AddDetail(
        invoice,
        {{"ManInvLineNum", 5}, {"ExpFlag", -1}, {"ManInvItemID", LinkedExpense("Prints")}, {"ManInvDetailAmt", 75}});
    AddDetail(invoice, {{"ManInvLineNum", 4}, {"ManInvDetailDesc", "Travel time"}, {"ManInvDetailAmt", 120}});
    // This void row and the next one, whose total is an explicit 0, must be left out.
    AddDetail(invoice, {{"ManInvLineNum", 3}, {"ManInvDetailAmt", 999}, {"IsVoid", -1}});
    AddDetail(invoice, {{"ManInvLineNum", 2}, {"ManInvDetailTot", 0}});
    AddDetail(invoice, {{"ManInvLineNum", 1}, {"ManInvItemID", LinkedJobCode("Design").key}, {"ManInvDetailAmt", 500}});
    EXPECT_THAT(SendLines(), ElementsAre("#Design 1.00 x 500.00",                               //
                                         "Basic Services (Travel time) 1.00 x 120.00 to Fees",  //
                                         "#Prints 1.00 x 75.00 in Costs",                       //
                                         "PLExpenseAmt 1.00 x 0.00 to Recharges"));

    // Without rows the sum of 620 and the expenses of 75 make one summary line each.
    addManual();
    EXPECT_THAT(SendLines(), ElementsAre("Basic Services 1 x 620.00 to Fees", "PLExpenseAmt 1 x 75.00 to Recharges"));
}

}  // namespace
}  // namespace plqb
