/*
 * Enters a lighting consultant's two bills in the host, with the records that they refer to. The
 * consultant, the project and the plotting code are first entered in QuickBooks, and the ids that
 * come back are stored on the host's rows as links. The bills and their lines are then added to
 * the host only. AddVendorBillTime and AddVendorBillPlots add single lines, and both go through
 * AddLine, which reads the consultant and the project from the sample, so SeedSubjects has to run
 * before them.
 */
#include "sandbox/seed/sample.h"

namespace plqb::sandbox {
namespace {

// The consultant ends up as one QuickBooks vendor and two host rows, a vendor and an employee,
// which share a key and a link. Bills name the key as VendorID and bill lines name it as
// EmployeeID, so the two rows must keep the same key.
HostRow SeedConsultant(Sample& sample) {
    const std::string name = "Alder Lighting Design";
    const std::string link = IdOf(sample.company.Add("Vendor", {{"Name", name}, {"CompanyName", name}}));
    HostRow vendor = sample.office.AddVendor(name, {{"QB_ID", link}});
    sample.office.Add("Employee", "EmployeeID",
                      {{"EmployeeID", vendor.key}, {"IsSub", -1}, {"EmpCompany", name}, {"QBLinkID", link}});
    return vendor;
}

HostRow SeedLitProject(Sample& sample) {
    Company& company = sample.company;
    const Element museum = company.Add("Customer", {{"Name", "Harbor Museum"}, {"CompanyName", "Harbor Museum"}});
    // The job refers to its parent by name, so the museum is entered first and the two spellings
    // must match.
    const Element gallery = company.Add(
        "Customer", {{"Name", "Gallery Lighting"}, {"ParentRef", "Harbor Museum"}, {"JobStatus", "InProgress"}});

    Office& office = sample.office;
    // The link to the museum is given in both column lists; the project below gets the link to the
    // job instead.
    const HostRow client =
        office.AddClient("Harbor Museum", {{"company_name", "Harbor Museum"}, {"QBLinkID", IdOf(museum)}},
                         {{"company_name", "Harbor Museum"}, {"QBLinkID", IdOf(museum)}});
    HostRow project = office.AddProject(client, "Gallery Lighting", {{"project_number", "2013-03"}});
    // ProjectID repeats the row's own key, the value that AddLine later writes as the ProjectID of
    // each bill line.
    office.Change(project, {{"ProjectID", project.key}, {"QBLinkID", IdOf(gallery)}});
    KeepOlderProject(sample, project, client, sample.tom);
    return project;
}

HostRow SeedPlottingCode(Sample& sample) {
    // Sells at 15 and costs 12.5. The host's code takes the cost as its default amount, and
    // AddVendorBillPlots charges the same 12.5 a sheet.
    const std::string link =
        IdOf(sample.company.Add("ItemOtherCharge", {{"Name", "Plotting"},
                                                    {"SalesAndPurchase/SalesPrice", 15},
                                                    {"SalesAndPurchase/IncomeAccountRef", "Other Income"},
                                                    {"SalesAndPurchase/PurchaseCost", 12.5},
                                                    {"SalesAndPurchase/ExpenseAccountRef", "Other Income"}}));
    HostRow code = sample.office.AddAccountCode("Plotting", {{"default_amount", 12.5}, {"QBLinkID", link}});
    // Uses the account code's key as ExpID, so that `plotting.key` fits the ExpID of an expense
    // line as well.
    sample.office.Add("Expense", "ExpID", {{"ExpID", code.key}, {"ExpDescription", "Plotting"}, {"QBLinkID", link}});
    return code;
}

/// What the bills name, known on both sides and linked in the older tables, where vendor bills look for links on
/// either way. Their activity is the one of the consulting item that the estimates' budgets name: QuickBooks' item has
/// one activity, which its lines come back as.
void SeedSubjects(Sample& sample) {
    // These three fields of the sample are what AddLine and the two line functions read
    // afterwards.
    sample.lightingDesigner = SeedConsultant(sample);
    sample.galleryLighting = SeedLitProject(sample);
    sample.plotting = SeedPlottingCode(sample);
}

}  // namespace

void SeedVendorBills(Sample& sample) {
    SeedSubjects(sample);
    // The due date is 30 days after the bill date: a bill of 18 days ago gets 18 - 30 = -12 days
    // ago, which is 12 days ahead of today. `columns` goes in as a second list, through which a
    // bill adds columns or gives its own value for a shared one.
    const auto addBill = [&](std::string_view number, int daysAgo, Assignments columns) {
        return sample.office.Add("VendorBill", "VendorBillID",
                                 {{"VendorID", sample.lightingDesigner.key},
                                  {"BillNumber", number},
                                  {"BillDate", sample.DaysAgo(daysAgo)},
                                  {"BillDueDate", sample.DaysAgo(daysAgo - 30)},
                                  {"BillMemo", "Lighting consultancy"},
                                  {"LastUpdated", sample.DaysAgo(daysAgo)}},
                                 columns);
    };

    // Its lines come to 6 + 3.5 = 9.5 hours at 85, or 807.50, and 4 sheets at 12.5, or 50,
    // together 857.50.
    const HostRow design = addBill("ALD-1041", 18, {});
    AddVendorBillTime(sample, design, sample.DaysAgo(21), sample.DaysAgo(21), "Lighting concept for the east gallery",
                      6);
    AddVendorBillTime(sample, design, sample.DaysAgo(19), sample.DaysAgo(19), "Fixture schedule review", 3.5);
    AddVendorBillPlots(sample, design, sample.DaysAgo(19), sample.DaysAgo(19), 4);

    // Entered on a screen that does not date the bill: its lines get the date when it is sent.
    const HostRow walk = addBill("ALD-1052", 5, {{"BillRef", "Inv 1052"}, {"LastUpdated", kNull}});
    AddVendorBillTime(sample, walk, sample.DaysAgo(6), sample.DaysAgo(6), "Site walk with the curator", 2);
}

namespace {

/// With what every line that the host enters for a vendor has.
void AddLine(const Sample& sample, SqlName table, SqlName keyColumn, const HostRow& bill, DateTime lastUpdated,
             Assignments columns) {
    sample.office.Add(table, keyColumn,
                      {{"VendorBillID", bill.key},
                       {"EmployeeID", sample.lightingDesigner.key},
                       {"ProjectID", sample.galleryLighting.key},
                       {"isSub", -1},
                       {"ApprovalStatus", 2},
                       {"ApprovedBy", "SUPERVISOR"},
                       {"WUD", 1},
                       {"LastUpdated", lastUpdated}},
                      columns);
}

}  // namespace

// `date` is the day of the work and `lastUpdated` the time stamp of the row. They are separate so
// that a caller can enter a line that was changed after the work was done.
void AddVendorBillTime(const Sample& sample, const HostRow& bill, DateTime date, DateTime lastUpdated,
                       std::string_view work, double hours) {
    AddLine(sample, "TimeEntry", "TEID", bill, lastUpdated,
            {{"TEDate", date},
             {"ActivityID", sample.consultancy.key},
             {"TEDescription", work},
             {"TEHours", hours},
             {"TECostRate", 85},
             {"TEBill", -1},
             {"TEBillStatus", "N"}});
}

void AddVendorBillPlots(const Sample& sample, const HostRow& bill, DateTime date, DateTime lastUpdated, int sheets) {
    AddLine(sample, "ExpenseLog", "ELID", bill, lastUpdated,
            {{"ELDate", date},
             {"ExpID", sample.plotting.key},
             {"ELDescription", "Plotted lighting layouts"},
             {"ELUnits", sheets},
             {"ELCost", 12.5},
             {"ELBillable", -1},
             {"ELBilled", "N"}});
}

}  // namespace plqb::sandbox
