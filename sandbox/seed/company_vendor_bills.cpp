/*
 * Enters two vendor bills in QuickBooks, together with the vendor, customer, job and items behind
 * them. Each of those parties and items goes into QuickBooks first, and the ID it gets there is
 * then stored in its host row as the link. SeedParties hands the elements to the bills through the
 * sample. The job's manager comes from SeedPeople, which must have run before.
 */
#include "sandbox/seed/sample.h"

namespace plqb::sandbox {
namespace {

/// What the bills name, known on both sides. Bills are fetched into the older tables on either way, so each also has
/// its row there with the link.
void SeedParties(Sample& sample) {
    Company& company = sample.company;
    Office& office = sample.office;

    const std::string vendorName = "Bayside Reprographics";
    sample.reprographics = company.Add("Vendor", {{"Name", vendorName}, {"CompanyName", vendorName}});
    const HostRow vendor = office.AddVendor(vendorName, {{"QB_ID", IdOf(sample.reprographics)}});
    // The vendor's row in the older table shares its key and has IsSub -1, where KeepOlderEmployee
    // writes 0 for staff. It is entered whatever the country, so there is no check of
    // IsAustralian.
    office.Add("Employee", "EmployeeID",
               {{"EmployeeID", vendor.key},
                {"IsSub", -1},
                {"EmpCompany", vendorName},
                {"QBLinkID", IdOf(sample.reprographics)}});

    // The customer has to come before its job, because the job names its parent by this name and
    // not by ID. A change of the name must be made in both.
    const std::string trust =
        IdOf(company.Add("Customer", {{"Name", "Harbor Trust"}, {"CompanyName", "Harbor Trust"}}));
    sample.boathouse = company.Add("Customer", {{"Name", "Boathouse"}, {"ParentRef", "Harbor Trust"}});
    const HostRow client = office.AddClient("Harbor Trust", {{"company_name", "Harbor Trust"}, {"QBLinkID", trust}},
                                            {{"company_name", "Harbor Trust"}, {"QBLinkID", trust}});
    // ProjectID is set here, so KeepOlderProject finds a value and keeps BOATHOUSE: instead of
    // putting in the row's own key. The link and the older name are also written here because that
    // call does nothing outside Australia.
    const HostRow project = office.AddProject(client, "Boathouse",
                                              {{"project_number", "2013-03"},
                                               {"QBLinkID", IdOf(sample.boathouse)},
                                               {"ProjectID", "BOATHOUSE:"},
                                               {"ProjectName", "Boathouse"}});
    KeepOlderProject(sample, project, client, sample.maya);

    sample.surveyWork = company.Add("ItemService", {{"Name", "Survey Work"},
                                                    {"SalesOrPurchase/Desc", "Measured survey"},
                                                    {"SalesOrPurchase/Price", 85},
                                                    {"SalesOrPurchase/AccountRef", "Other Income"}});
    // The Activity row, like the Expense row below, has a text key of its own and no current job
    // code or account code behind it.
    office.Add(
        "Activity", "ActivityID",
        {{"ActivityID", "SURVEY:"}, {"ActivityDescription", "Measured survey"}, {"QBLinkID", IdOf(sample.surveyWork)}});
    sample.planPrints = company.Add("ItemOtherCharge", {{"Name", "Plan Prints"},
                                                        {"SalesOrPurchase/Desc", "Plan prints"},
                                                        {"SalesOrPurchase/Price", 3.5},
                                                        {"SalesOrPurchase/AccountRef", "Other Income"}});
    office.Add("Expense", "ExpID",
               {{"ExpID", "PRINTS:"}, {"ExpDescription", "Plan prints"}, {"QBLinkID", IdOf(sample.planPrints)}});
}

}  // namespace

void SeedCompanyVendorBills(Sample& sample) {
    SeedParties(sample);
    Company& company = sample.company;
    const std::string vendor = IdOf(sample.reprographics);
    const std::string job = IdOf(sample.boathouse);
    // Entered before the bills, whose expense lines refer to this account by name.
    company.Add("Account", {{"Name", "Reprographics"}, {"AccountType", "Expense"}});

    // Comes to 6 x 85 = 510 and 12 x 3.50 = 42 for the items and 48.60 for the courier, 600.60 in
    // all. A negative argument to DaysAgo gives a date ahead, so the bill falls due ten days from
    // today, 30 days after its own date.
    company.Add(
        "Bill",
        {{"VendorRef", vendor},
         {"RefNumber", "R-2207"},
         {"TxnDate", sample.DaysAgo(20)},
         {"DueDate", sample.DaysAgo(-10)},
         {"Memo", "Boathouse survey and prints"},
         Line("ItemLineRet", {{"ItemRef", IdOf(sample.surveyWork)},
                              {"Desc", "Survey of the slipway"},
                              {"Quantity", 6},
                              {"Cost", 85},
                              {"CustomerRef", job}}),
         Line("ItemLineRet",
              {{"ItemRef", IdOf(sample.planPrints)}, {"Quantity", 12}, {"Cost", 3.5}, {"CustomerRef", job}}),
         Line("ExpenseLineRet",
              {{"AccountRef", "Reprographics"}, {"Amount", 48.6}, {"Memo", "Courier to site"}, {"CustomerRef", job}})});
    // Unlike the first bill, this one has no RefNumber, no DueDate and no item lines.
    company.Add("Bill", {{"VendorRef", vendor},
                         {"TxnDate", sample.DaysAgo(4)},
                         Line("ExpenseLineRet", {{"AccountRef", "Reprographics"},
                                                 {"Amount", 120},
                                                 {"Memo", "Large format scans"},
                                                 {"CustomerRef", job}})});
}

}  // namespace plqb::sandbox
