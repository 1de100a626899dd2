/*
 * Fills a simulated world with the records that the benchmark transfers, and lists the cases that
 * say which records go with which table and direction. The functions in the first half write rows
 * into the host's database, to be sent, and those in the second half write records into the
 * QuickBooks company, to be fetched. A row of the case table pairs one such function with a table,
 * and the caller runs it once for each record number before the transfer. Four further cases build
 * one record of many parts in a single call instead, two of them by sending a bill first and then
 * editing it. Each of these cases has a number, by which another process can be told which one to
 * run.
 */
#include "bench/cases.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/qbxml/response.h"

namespace plqb::bench {
namespace {

using sandbox::Line;

// Pads the number to five digits, so that `Name("Client", 7)` gives "Client 00007". Names of one
// stem then have one length and sort in the order of their numbers up to 99999; a larger number
// takes more digits and stays distinct.
std::string Name(std::string_view stem, int i) {
    return fmt::format("{} {:05}", stem, i);
}

// Counts from the day of the sample. Due and remittance dates pass a negative count to lie ahead
// of it: a bill dated `DaysAgo(world, 2)` and due `DaysAgo(world, -28)` has a term of 30 days.
DateTime DaysAgo(const World& world, int days) {
    return world.sample.DaysAgo(days);
}

// ---- Records that the host has, to be sent

void AddEmployee(World& world, int i) {
    world.simulation.office.AddEmployee("Dana", Name("Abbott", i));
}

void AddVendor(World& world, int i) {
    world.simulation.office.AddVendor(Name("Supplier", i));
}

void AddClient(World& world, int i) {
    const std::string name = Name("Client", i);
    world.simulation.office.AddClient(
        name, {{"company_name", name}},
        {{"company_name", name}, {"address1", "12 Quay Street"}, {"city", "Portland"}, {"state", "ME"}});
}

/// With one phase.
void AddProject(World& world, int i) {
    sandbox::Office& office = world.simulation.office;
    // Projects of this case all belong to the sample's library trust, so no client has to be added
    // with them. The row is kept because the phase below needs its project.
    const sandbox::HostRow project =
        office.AddProject(world.sample.libraryTrust, Name("Project", i), {{"project_number", Name("P", i)}});
    office.AddPhase(project, "Design", {{"invoice_sort_order", 1}});
}

void AddJobCode(World& world, int i) {
    const sandbox::HostRow code = world.simulation.office.AddJobCode(Name("Task", i), {{"bill_rate", 90}});
    // The Australian edition has a table of its own for activities. Its row takes the key of the
    // job code just added, so the code must come first, and it repeats the description and the
    // rate of 90 so that both rows tell the same.
    if (world.IsAustralian()) {
        world.simulation.office.Add(
            "Activity", "ActivityID",
            {{"ActivityID", code.key}, {"ActivityDescription", Name("Task", i)}, {"AC_BillRate", 90}});
    }
}

void AddAccountCode(World& world, int i) {
    const sandbox::HostRow code = world.simulation.office.AddAccountCode(Name("Cost", i), {{"default_amount", 3}});
    // As with the activities, the Australian row borrows the key of the account code and repeats
    // its name and its amount of 3.
    if (world.IsAustralian()) {
        world.simulation.office.Add("Expense", "ExpID",
                                    {{"ExpID", code.key}, {"ExpDescription", Name("Cost", i)}, {"ExpCost", 3}});
    }
}

void AddIncomeAccount(World& world, int i) {
    // The key is made here as text rather than left to the database: record 7 gets the account
    // "50007". Numbers must not repeat within one world, since they are the keys.
    world.simulation.office.Add("AccountList", "AccountID",
                                {{"AccountID", fmt::format("{}", 50000 + i)},
                                 {"AccountName", Name("Fees", i)},
                                 {"AccountTypeID", 8},
                                 {"IsInActive", false},
                                 {"LastUpdated", world.simulation.system.Now()}});
}

void AddTimeSlip(World& world, int i) {
    const sandbox::Sample& sample = world.sample;
    // The slip hangs on rows that the sample already holds: the user, the project, its phase and
    // its job code. Only the description carries the number, so the slips of a run differ by that
    // and not by what they refer to.
    world.simulation.office.Add("time_expense", "time_expense_id",
                                {{"slip_type_id", 1},
                                 {"user_id", sample.maya.key},
                                 {"project_id", sample.readingRoom.key},
                                 {"phase_id", sample.design.key},
                                 {"job_code_id", sample.roomDrafting.key},
                                 {"clc_project_name", "Reading Room"},
                                 {"description", Name("Drawing", i)},
                                 {"hours", 1.5},
                                 {"bill_rate", 95},
                                 {"charge_status_id", 1},
                                 {"completion_image", "../PL_Images/slip_complete.png"},
                                 {"slip_date", DaysAgo(world, 2)},
                                 {"modify_date", world.simulation.system.Now()}});
}

/// Of the reading room, by the hour, with two time slips and one expense.
void AddHostInvoice(World& world, int i) {
    sandbox::Office& office = world.simulation.office;
    const sandbox::Sample& sample = world.sample;
    // Held in a variable because the Australian transaction must carry the same invoice number as
    // the invoice row.
    const std::string number = Name("B", i);
    // The amounts are the sums of the lines added below: 2 hours at 95 and 1 hour at 140 make 330
    // of time, and the prints add 5, which gives 335. Change a line and these totals must change
    // with it.
    const sandbox::HostRow invoice = office.Add("invoice", "invoice_id",
                                                {{"project_id", sample.readingRoom.key},
                                                 {"contact_id", sample.libraryTrust.key},
                                                 {"invoice_number", number},
                                                 {"invoice_method", "Hourly Rate"},
                                                 {"invoice_date", DaysAgo(world, 1)},
                                                 {"remit_date", DaysAgo(world, -30)},
                                                 {"flag_finalized", 1},
                                                 {"invoice_paid", 0},
                                                 {"clc_total_adjustment", 0},
                                                 {"time_amount", 330},
                                                 {"expense_amount", 5},
                                                 {"invoice_amount", 335},
                                                 {"invoice_remaining", 335},
                                                 {"modify_date", world.simulation.system.Now()}});
    // In the Australian edition the invoice has a second row under the same key, and its lines go
    // to separate tables for time and expenses, where they refer to that key as `TransactionID`.
    if (world.IsAustralian()) {
        office.Add("TransactionTable", "TransactionID",
                   {{"TransactionID", invoice.key},
                    {"TransactionInvNum", number},
                    {"TransactionInvBillAmt", 335},
                    {"InvoiceDate", DaysAgo(world, 1)}});
        // The first element names `std::tuple` and so fixes the type of the list; the braces of
        // the second are converted to it. Both codes are sample rows of one type, which this
        // needs.
        for (const auto& [code, hours, rate] : {std::tuple{sample.drafting, 2, 95}, {sample.siteVisit, 1, 140}}) {
            office.Add("TimeEntry", "TEID",
                       {{"TransactionID", invoice.key},
                        {"ActivityID", code.key},
                        {"TEDescription", "Drawings"},
                        {"TEHours", hours},
                        {"TEBillRate", rate},
                        {"TEBill", -1}});
        }
        office.Add("ExpenseLog", "ELID",
                   {{"TransactionID", invoice.key},
                    {"ExpID", sample.printing.key},
                    {"ELDescription", "Prints"},
                    {"ELUnits", 2},
                    {"ELChgAmt", 5},
                    {"ELBillable", -1}});
        // The Australian lines are complete at this point. Going on would enter the same work a
        // second time, as slips in `time_expense`.
        return;
    }
    // Adds one slip to the invoice. The columns that the three slips share are written here, and
    // each call passes the rest, among them the slip type and the code that goes with it.
    const auto bill = [&](Assignments columns) {
        office.Add("time_expense", "time_expense_id",
                   {{"invoice_id", invoice.key},
                    {"project_id", sample.readingRoom.key},
                    {"phase_id", sample.design.key},
                    {"user_id", sample.maya.key},
                    {"slip_date", DaysAgo(world, 3)},
                    {"charge_status_id", 1}},
                   columns);
    };
    // A time slip names a job code, and its invoiced amount is the hours times the rate: 2 × 95 =
    // 190.
    bill({{"slip_type_id", 1},
          {"job_code_id", sample.roomDrafting.key},
          {"clc_slip_code", "Drawings"},
          {"hours", 2},
          {"bill_rate", 95},
          {"invoiced_amount", 190}});
    bill({{"slip_type_id", 1},
          {"job_code_id", sample.roomSiteVisit.key},
          {"clc_slip_code", "Site visit"},
          {"hours", 1},
          {"bill_rate", 140},
          {"invoiced_amount", 140}});
    // An expense slip names an account code instead of a job code and has no rate. Its `hours`
    // column holds the quantity, the 2 that the Australian branch writes as `ELUnits`, while the 5
    // is the amount of the whole line.
    bill({{"slip_type_id", 2},
          {"account_code_id", sample.printing.key},
          {"clc_slip_code", "Prints"},
          {"hours", 2},
          {"invoiced_amount", 5}});
}

/// A payment of the library trust for the reading room, made yesterday; `kind` says what it is.
sandbox::HostRow AddReadingRoomPayment(World& world, Assignments kind) {
    const sandbox::Sample& sample = world.sample;
    // The row is returned because callers hang further rows on its key: the Australian payment
    // row, or the applications to invoices. `kind` brings the columns that tell a retainer from a
    // payment, such as `flag_retainer` or `flag_payment`.
    return world.simulation.office.Add("transaction_table", "trans_id",
                                       {{"contact_id", sample.libraryTrust.key},
                                        {"project_id", sample.readingRoom.key},
                                        {"clc_project_name", "Reading Room"},
                                        {"transaction_date", DaysAgo(world, 1)},
                                        {"modify_date", world.simulation.system.Now()}},
                                       kind);
}

/// A retainer deposit of the reading room.
void AddHostPayment(World& world, int) {
    // The number of the record is left unnamed because nothing in a deposit is numbered: every
    // call adds the same 250 for the same project.
    sandbox::Office& office = world.simulation.office;
    const sandbox::Sample& sample = world.sample;
    const DateTime date = DaysAgo(world, 1);
    const sandbox::HostRow payment =
        AddReadingRoomPayment(world, {{"amount", 250}, {"flag_retainer", 1}, {"clc_retainer", 250}});
    // The Australian edition takes the payment from its own table, under the key of the row above.
    // The payment row names the client but not the project, so a transaction row joins the two.
    if (world.IsAustralian()) {
        office.Add("Payment", "PayID",
                   {{"PayID", payment.key}, {"ClientID", sample.libraryTrust.key}, {"PayDate", date}, {"PayAmt", 250}});
        office.Add("TransactionTable", "TransactionID",
                   {{"ProjectID", sample.readingRoom.key}, {"PayID", payment.key}});
    }
}

/// An approved courier slip of the reading room's designer.
void AddExpenseSlip(World& world, int i) {
    const sandbox::Sample& sample = world.sample;
    // The slip needs the key of the expense code, which is looked up by name for each slip. An
    // account code named "Courier" must therefore be in the office before this case adds anything.
    const std::string courier =
        world.simulation.office.db.Scalar(Sql{"SELECT account_code_id FROM account_code WHERE name = ?", "Courier"})
            .Text();
    // One unit at 18 makes the total of 18, which is written out here beside its factors, so the
    // three have to be kept in step.
    world.simulation.office.Add("time_expense", "time_expense_id",
                                {{"slip_type_id", 2},
                                 {"flag_approved", 1},
                                 {"user_id", sample.maya.key},
                                 {"project_id", sample.readingRoom.key},
                                 {"phase_id", sample.design.key},
                                 {"account_code_id", courier},
                                 {"description", Name("Delivery", i)},
                                 {"hours", 1},
                                 {"bill_rate", 18},
                                 {"total", 18},
                                 {"charge_status_id", 1},
                                 {"slip_date", DaysAgo(world, 1)},
                                 {"modify_date", world.simulation.system.Now()}});
}

/// Of the gallery lighting, with a time entry and a plotting expense, as the host enters a vendor's lines.
void AddVendorBill(World& world, int i) {
    sandbox::Office& office = world.simulation.office;
    const sandbox::Sample& sample = world.sample;
    // Read once, so that the bill and both of its lines carry the same time of modification.
    const DateTime now = world.simulation.system.Now();
    const sandbox::HostRow bill = office.Add("VendorBill", "VendorBillID",
                                             {{"VendorID", sample.lightingDesigner.key},
                                              {"BillNumber", Name("ALD", i)},
                                              {"BillDate", DaysAgo(world, 2)},
                                              {"BillDueDate", DaysAgo(world, -28)},
                                              {"BillMemo", "Lighting consultancy"},
                                              {"LastUpdated", now}});
    // Lines refer to the bill and so follow it. Only the time entry is numbered; the second line
    // is the same 4 plots on every bill.
    sandbox::AddVendorBillTime(sample, bill, DaysAgo(world, 3), now, Name("Fixture review", i), 3.5);
    sandbox::AddVendorBillPlots(sample, bill, DaysAgo(world, 3), now, 4);
}

// ---- Records that QuickBooks has, to be fetched

void AddCompanyEmployee(World& world, int i) {
    world.simulation.company.Add("Employee", {{"FirstName", "Sam"}, {"LastName", Name("Lowe", i)}});
}

void AddCompanyVendor(World& world, int i) {
    const std::string name = Name("Consultant", i);
    // A slash in a field name leads into a nested element: `VendorAddress/Addr1` is the `Addr1`
    // inside `VendorAddress`.
    world.simulation.company.Add("Vendor", {{"Name", name}, {"CompanyName", name}, {"VendorAddress/Addr1", name}});
}

void AddCustomer(World& world, int i) {
    const std::string name = Name("Customer", i);
    world.simulation.company.Add("Customer", {{"Name", name},
                                              {"CompanyName", name},
                                              {"BillAddress/Addr1", name},
                                              {"BillAddress/City", "Augusta"},
                                              {"Phone", "(207) 555-0177"}});
}

void AddJob(World& world, int i) {
    // QuickBooks keeps a job as a customer with a parent, hence the record type. The parent is
    // given by its name, so the company must already have a customer called "Northgate Clinic".
    world.simulation.company.Add("Customer", {{"Name", Name("Job", i)}, {"ParentRef", "Northgate Clinic"}});
}

void AddServiceItem(World& world, int i) {
    world.simulation.company.Add(
        "ItemService",
        {{"Name", Name("Service", i)}, {"SalesOrPurchase/Price", 120}, {"SalesOrPurchase/AccountRef", "Other Income"}});
}

void AddOtherChargeItem(World& world, int i) {
    world.simulation.company.Add(
        "ItemOtherCharge",
        {{"Name", Name("Charge", i)}, {"SalesOrPurchase/Price", 12}, {"SalesOrPurchase/AccountRef", "Other Income"}});
}

void AddCompanyAccount(World& world, int i) {
    // Account numbers start at 70000, so record 7 is 70007. The accounts added on the host's side
    // start at 50000, and 10,000 of them end near 60,000, short of this range.
    world.simulation.company.Add(
        "Account", {{"Name", Name("Overhead", i)}, {"AccountType", "Expense"}, {"AccountNumber", 70000 + i}});
}

void AddTimeTracking(World& world, int i) {
    const sandbox::Sample& sample = world.sample;
    // The duration is in the ISO 8601 form that QuickBooks uses: `PT1H30M0S` is one hour and
    // thirty minutes. Employee, job and service item are sample records, referred to by their IDs.
    world.simulation.company.Add("TimeTracking", {{"TxnDate", DaysAgo(world, 1)},
                                                  {"EntityRef", IdOf(sample.priya)},
                                                  {"CustomerRef", IdOf(sample.clinicWing)},
                                                  {"ItemServiceRef", IdOf(sample.consulting)},
                                                  {"Duration", "PT1H30M0S"},
                                                  {"Notes", Name("Review", i)},
                                                  {"IsBillable", true}});
}

/// Of five lines.
void AddCompanyInvoice(World& world, int i) {
    const sandbox::Sample& sample = world.sample;
    const std::string consulting = IdOf(sample.consulting);
    // A list rather than a map of fields, since the line element occurs several times under one
    // name and the lines have an order.
    sandbox::RecordFields fields{{"CustomerRef", IdOf(sample.clinicWing)},
                                 {"RefNumber", Name("Q", i)},
                                 {"TxnDate", DaysAgo(world, 1)},
                                 {"Memo", "Monthly fees"}};
    // The quantity is the number of the line, 1 to 5, so the lines of an invoice differ though
    // item and description are the same; together they make 15 units.
    for (int line = 1; line <= 5; ++line) {
        fields.push_back(Line("InvoiceLineRet", {{"ItemRef", consulting}, {"Desc", "Meetings"}, {"Quantity", line}}));
    }
    world.simulation.company.Add("Invoice", fields);
}

void AddCreditMemo(World& world, int i) {
    world.simulation.company.Add(
        "CreditMemo", {{"CustomerRef", IdOf(world.sample.clinicWing)},
                       {"RefNumber", Name("C", i)},
                       {"TxnDate", DaysAgo(world, 1)},
                       Line("CreditMemoLineRet",
                            {{"ItemRef", IdOf(world.sample.consulting)}, {"Desc", "Billed twice"}, {"Quantity", 1}})});
}

/// A cent towards the clinic's invoice, which the host has from the first fetch.
void AddReceivedPayment(World& world, int i) {
    sandbox::Company& company = world.simulation.company;
    // Each payment applies to the same invoice, number 7040, so the amount is kept tiny: 10,000
    // payments of 0.01 take up 100.00 of it. That invoice has to be in the company before the
    // first payment is added.
    company.Add("ReceivePayment",
                {{"CustomerRef", IdOf(world.sample.clinicWing)},
                 {"RefNumber", Name("R", i)},
                 {"TxnDate", DaysAgo(world, 1)},
                 Line("AppliedToTxnRet", {{"TxnID", IdOf(company.Find("Invoice", "7040"))}, {"Amount", 0.01}})});
}

void AddCheck(World& world, int i) {
    const sandbox::Sample& sample = world.sample;
    // The payee of the check is a sample record of its own, and the job is named on the item line,
    // not on the check itself.
    world.simulation.company.Add("Check", {{"AccountRef", "Checking"},
                                           {"PayeeEntityRef", IdOf(sample.engineers)},
                                           {"RefNumber", Name("K", i)},
                                           {"TxnDate", DaysAgo(world, 1)},
                                           Line("ItemLineRet", {{"ItemRef", IdOf(sample.permitFees)},
                                                                {"Desc", "Permit"},
                                                                {"Quantity", 1},
                                                                {"CustomerRef", IdOf(sample.clinicWing)}})});
}

/// With an item line and an expense line, both for the boathouse.
void AddCompanyBill(World& world, int i) {
    const sandbox::Sample& sample = world.sample;
    // Both lines name this job. The item line comes to 6 × 85 = 510 and the expense line states
    // its 48.60 outright, as it has an account and no quantity.
    const std::string job = IdOf(sample.boathouse);
    world.simulation.company.Add(
        "Bill", {{"VendorRef", IdOf(sample.reprographics)},
                 {"RefNumber", Name("R", i)},
                 {"TxnDate", DaysAgo(world, 1)},
                 {"DueDate", DaysAgo(world, -29)},
                 {"Memo", "Survey and courier"},
                 Line("ItemLineRet", {{"ItemRef", IdOf(sample.surveyWork)},
                                      {"Desc", "Survey of the slipway"},
                                      {"Quantity", 6},
                                      {"Cost", 85},
                                      {"CustomerRef", job}}),
                 Line("ExpenseLineRet",
                      {{"AccountRef", "Reprographics"}, {"Amount", 48.6}, {"Memo", "Courier"}, {"CustomerRef", job}})});
}

/// Of three lines: a service, an other charge and a line of text alone.
void AddEstimate(World& world, int i) {
    const sandbox::Sample& sample = world.sample;
    // The three lines differ in which fields they have: the first has item, description and
    // quantity, the second no description, and the third no item. A transfer of estimates so meets
    // each of these forms in every record.
    world.simulation.company.Add(
        "Estimate",
        {{"CustomerRef", IdOf(sample.clinicWing)},
         {"RefNumber", Name("E", i)},
         {"TxnDate", DaysAgo(world, 1)},
         {"Memo", "Design of the east wing"},
         Line("EstimateLineRet", {{"ItemRef", IdOf(sample.consulting)}, {"Desc", "Meetings"}, {"Quantity", 40}}),
         Line("EstimateLineRet", {{"ItemRef", IdOf(sample.permitFees)}, {"Quantity", 2}}),
         Line("EstimateLineRet", {{"Desc", "Subtotal"}})});
}

// The position of a row is the number of its case, 0 to 11 for the sends and 12 to 25 for the
// fetches. Rows leave out the last two members, so they take part in both editions and are added
// one record at a time. Credit memos have a row of their own but travel with the invoices' table.
constexpr Case kCases[] = {
    {"employees", Way::Send, enEmployees, AddEmployee},
    {"vendors", Way::Send, enVendors, AddVendor},
    {"clients", Way::Send, enClients, AddClient},
    {"projects, phases", Way::Send, enProjects, AddProject},
    {"activities", Way::Send, enActivities, AddJobCode},
    {"expense codes", Way::Send, enExpenseCodes, AddAccountCode},
    {"accounts", Way::Send, enAccounts, AddIncomeAccount},
    {"time entries", Way::Send, enTimeEntries, AddTimeSlip},
    {"invoices", Way::Send, enInvoices, AddHostInvoice},
    {"payments", Way::Send, enPayments, AddHostPayment},
    {"expense log", Way::Send, enExpenseLog, AddExpenseSlip},
    {"vendor bills", Way::Send, enVendorBill, AddVendorBill},

    {"employees", Way::Fetch, enEmployees, AddCompanyEmployee},
    {"vendors", Way::Fetch, enVendors, AddCompanyVendor},
    {"clients", Way::Fetch, enClients, AddCustomer},
    {"projects", Way::Fetch, enProjects, AddJob},
    {"activities", Way::Fetch, enActivities, AddServiceItem},
    {"expense codes", Way::Fetch, enExpenseCodes, AddOtherChargeItem},
    {"accounts", Way::Fetch, enAccounts, AddCompanyAccount},
    {"time entries", Way::Fetch, enTimeEntries, AddTimeTracking},
    {"invoices", Way::Fetch, enInvoices, AddCompanyInvoice},
    {"credit memos", Way::Fetch, enInvoices, AddCreditMemo},
    {"payments", Way::Fetch, enPayments, AddReceivedPayment},
    {"expense log", Way::Fetch, enExpenseLog, AddCheck},
    {"vendor bills", Way::Fetch, enVendorBill, AddCompanyBill},
    {"estimates", Way::Fetch, enEstimates, AddEstimate},
};

/// Of the gallery lighting, one line for each record, each a time entry of its own.
sandbox::HostRow AddLongVendorBill(World& world, int lines) {
    const sandbox::Sample& sample = world.sample;
    const DateTime now = world.simulation.system.Now();
    // The bill number is fixed because a world gets one such bill. The record count of the case
    // goes into its lines instead.
    const sandbox::HostRow bill = world.simulation.office.Add("VendorBill", "VendorBillID",
                                                              {{"VendorID", sample.lightingDesigner.key},
                                                               {"BillNumber", "ALD-LONG"},
                                                               {"BillDate", DaysAgo(world, 2)},
                                                               {"BillDueDate", DaysAgo(world, -28)},
                                                               {"BillMemo", "Lighting consultancy"},
                                                               {"LastUpdated", now}});
    for (int i = 0; i < lines; ++i) {
        sandbox::AddVendorBillTime(sample, bill, DaysAgo(world, 3), now, Name("Fixture review", i), 1 + i % 4);
    }
    return bill;
}

/// Gives every other line of the bill another description in QuickBooks, so that no host row was made of it.
void EditHalfTheLines(World& world, const Element& bill) {
    sandbox::RecordFields lines;
    int position = 0;
    for (const Element& line : bill.Children("ItemLineRet")) {
        // Positions count from zero and the odd ones are revised, so of five lines the second and
        // the fourth change. The increment stands inside the test and runs for each line, edited
        // or not.
        const std::string description = line.Text("Desc") + (position++ % 2 == 1 ? " (revised)" : "");
        // The other fields are carried over as they were, the references by their `ListID`. Above
        // all the line keeps its `TxnLineID`, so an edited line still bears the ID that it got
        // when the bill was sent.
        lines.push_back(Line("ItemLineRet", {{"TxnLineID", line.Text("TxnLineID")},
                                             {"ItemRef", line.Text("ItemRef/ListID")},
                                             {"Desc", description},
                                             {"Quantity", line.Text("Quantity")},
                                             {"Amount", line.Text("Amount")},
                                             {"CustomerRef", line.Text("CustomerRef/ListID")},
                                             {"BillableStatus", line.Text("BillableStatus")}}));
    }
    // The new lines are gathered in full first, because the loop reads from a record of the very
    // company that this call changes.
    world.simulation.company.Change(IdOf(bill), lines);
}

// Brings the world to the point where the bill can be fetched: entered in the host, sent, then
// edited in QuickBooks. The send here is preparation, so whatever it leaves behind is reset before
// the function returns.
void SendLongVendorBill(World& world, int lines, bool readsLinesBack) {
    AddLongVendorBill(world, lines);
    sandbox::Company& company = world.simulation.company;
    // Renames the line IDs in the answer from which the bridge would learn them, so that they
    // cannot be read. The Australian edition gets them from a query of the bill, the other from
    // the answer to the add, hence the two requests. The script must be in place before the send.
    if (!readsLinesBack) company.On(world.IsAustralian() ? "BillQueryRq" : "BillAddRq").Replace("TxnLineID", "Id");
    world.Later();
    world.bridge.SendDataToQB(enVendorBill);
    // Left in force, the script could also alter the answers to the fetch that is to be measured.
    company.ClearScripts();
    CPLQBBridge::SetPassedID({});
    world.desktop.boxes = 0;  // the box of a send whose lines were not read back is no trouble of the fetch
    world.desktop.firstBox.clear();
    // Only now is there a bill to edit, since the send created it; as the newest one it is the
    // last in the list.
    EditHalfTheLines(world, company.All("Bill").back());
}

/// One payment of the library trust, applied to as many invoices of the reading room as there are records, each held
/// on both sides; `isDated` gives the invoices a date of modification, as the host does once it changes one.
void PayManyInvoices(World& world, int invoices, bool isDated) {
    sandbox::Office& office = world.simulation.office;
    const sandbox::Sample& sample = world.sample;
    // The payment comes before the invoices because each application below refers to its key.
    const sandbox::HostRow payment = AddReadingRoomPayment(world, {{"flag_payment", 1}});
    if (world.IsAustralian()) office.Add("Payment", "PayID", {{"PayID", payment.key}, {"PayDate", DaysAgo(world, 1)}});

    // The link of the project is the ID of its job in QuickBooks, used as the customer of each
    // invoice. The reading room must have been sent before this runs.
    const std::string job = office.LinkOf(sample.readingRoom);
    for (int i = 0; i < invoices; ++i) {
        const std::string number = Name("M", i);
        // The QuickBooks invoice is added first, because the host's invoice stores its ID as
        // `QBLinkID`. That link is what makes the two sides one invoice, already known to both.
        const std::string txnId = IdOf(world.simulation.company.Add(
            "Invoice", {{"CustomerRef", job},
                        {"RefNumber", number},
                        {"TxnDate", DaysAgo(world, 20)},
                        Line("InvoiceLineRet", {{"ItemRef", IdOf(sample.consulting)}, {"Amount", 120}})}));
        // An empty value stands for an invoice that the host has not changed since it was made.
        // The Australian branch puts the value on the row of the application, the other on the
        // invoice itself.
        const Value modified = isDated ? Value(world.simulation.system.Now()) : Value();
        if (world.IsAustralian()) {
            // One table holds both kinds of row here: this one is the invoice with its link, and
            // the next is the application of the payment. The two share the invoice number, which
            // must be the same in both.
            office.Add("TransactionTable", "TransactionID",
                       {{"ProjectID", sample.readingRoom.key},
                        {"TransactionInvNum", number},
                        {"InvoiceDate", DaysAgo(world, 20)},
                        {"QBLinkID", txnId}});
            office.Add("TransactionTable", "TransactionID",
                       {{"PayID", payment.key},
                        {"ProjectID", sample.readingRoom.key},
                        {"TransactionInvNum", number},
                        {"TransactionPayAmtApplied", 100},
                        {"LastUpdated", modified}});
            continue;
        }
        // Here the application is a row of `transaction_items` that names payment and invoice by
        // key, so the invoice row has to be added first. It applies 100 of the invoice's 120,
        // which is a part payment.
        const sandbox::HostRow invoice = office.Add("invoice", "invoice_id",
                                                    {{"project_id", sample.readingRoom.key},
                                                     {"contact_id", sample.libraryTrust.key},
                                                     {"invoice_number", number},
                                                     {"invoice_date", DaysAgo(world, 20)},
                                                     {"invoice_amount", 120},
                                                     {"invoice_remaining", 120},
                                                     {"QBLinkID", txnId},
                                                     {"modify_date", modified}});
        office.Add("transaction_items", "transaction_item_id",
                   {{"trans_id", payment.key},
                    {"project_id", sample.readingRoom.key},
                    {"invoice_id", invoice.key},
                    {"amount", 100}});
    }
}

}  // namespace

// The view is of a static array, so it stays valid, and references to its elements can be kept.
// `NumberOf` depends on that.
std::span<const Case> Cases() {
    return kCases;
}

// `add` is null, so such a case must be run through `addAll`, which builds the whole bill in one
// call. The lambda captures nothing and so converts to the plain function pointer that the member
// asks for.
const Case kHeldBillFetched{
    "a held bill's lines", Way::Fetch, enVendorBill, nullptr, true, [](World& world, int lines) {
        SendLongVendorBill(world, lines, false);
    }};
// Differs from the held bill in the last argument alone: the send reads its lines back, so this is
// the form against which the other is measured.
const Case kLinkedBillFetched{
    "a linked bill's lines", Way::Fetch, enVendorBill, nullptr, true, [](World& world, int lines) {
        SendLongVendorBill(world, lines, true);
    }};

// Passing false leaves the invoices without a date of modification; the dated case below passes
// true and is otherwise the same work.
const Case kUndatedPaymentSent{
    "a payment's applications", Way::Send, enPayments, nullptr, true, [](World& world, int invoices) {
        PayManyInvoices(world, invoices, false);
    }};
const Case kDatedPaymentSent{
    "a payment's applications to dated invoices", Way::Send, enPayments, nullptr, true, [](World& world, int invoices) {
        PayManyInvoices(world, invoices, true);
    }};

namespace {

/// After those of `Cases()`, in this order.
const Case* const kOtherCases[] = {&kHeldBillFetched, &kLinkedBillFetched, &kUndatedPaymentSent, &kDatedPaymentSent};

}  // namespace

// The table has 26 rows, so 0 to 25 come from it, 26 is the held bill and 29 the dated payment.
// The number must be below 30. It is passed between processes of one program, so it need not
// survive a change of the order.
const Case& CaseNumbered(std::size_t number) {
    if (number < Cases().size()) return Cases()[number];
    return *kOtherCases[number - Cases().size()];
}

// The reverse of `CaseNumbered`. It compares addresses, not contents, so `what` must be the listed
// object itself and not a copy: `kLinkedBillFetched`, at position 1 of the other cases, gives 26 +
// 1 = 27.
std::size_t NumberOf(const Case& what) {
    const auto other = std::ranges::find(kOtherCases, &what);
    if (other != std::end(kOtherCases))
        return Cases().size() + static_cast<std::size_t>(other - std::begin(kOtherCases));
    // Subtracting pointers has a meaning only within one array, which is why the separate objects
    // are looked for first. What gets here has to be a row of `Cases()`; `kOneClientFetched` is in
    // neither list and has no number.
    return static_cast<std::size_t>(&what - Cases().data());
}

void AddHostClient(World& world, int i) {
    // The stem differs from the "Customer" of the fetched record, so none of these clients has its
    // name, and the lookup among them finds no match by name.
    world.simulation.office.AddClient(Name("Practice", i));
}

// Uses the same function as the fetch of clients in the table, but stands apart because it is run
// with a single record while the number of host clients varies.
const Case kOneClientFetched{"one client", Way::Fetch, enClients, AddCustomer};

}  // namespace plqb::bench
