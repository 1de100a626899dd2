#include "sandbox/seed/sample.h"

namespace plqb::sandbox {
namespace {

struct BillParties {
    std::string vendor;
    std::string job;
    std::string survey;  ///< a service item
    std::string prints;  ///< an other-charge item
};

/// What the bills name, known on both sides. Bills are fetched into the older tables on either way, so each also has
/// its row there with the link.
BillParties SeedParties(Sample& sample) {
    Company& company = sample.company;
    Office& office = sample.office;
    BillParties parties;

    const std::string vendorName = "Bayside Reprographics";
    parties.vendor = IdOf(company.Add("Vendor", {{"Name", vendorName}, {"CompanyName", vendorName}}));
    const HostRow vendor = office.AddVendor(vendorName, {{"QB_ID", parties.vendor}});
    office.Add("Employee", "EmployeeID",
               {{"EmployeeID", vendor.key}, {"IsSub", -1}, {"EmpCompany", vendorName}, {"QBLinkID", parties.vendor}});

    const std::string trust =
        IdOf(company.Add("Customer", {{"Name", "Harbor Trust"}, {"CompanyName", "Harbor Trust"}}));
    parties.job = IdOf(company.Add("Customer", {{"Name", "Boathouse"}, {"ParentRef", "Harbor Trust"}}));
    const HostRow client = office.AddClient("Harbor Trust", {{"QBLinkID", trust}}, {{"QBLinkID", trust}});
    office.AddProject(client, "Boathouse",
                      {{"project_number", "2013-03"},
                       {"QBLinkID", parties.job},
                       {"ProjectID", "BOATHOUSE:"},
                       {"ProjectName", "Boathouse"}});

    parties.survey = IdOf(company.Add("ItemService", {{"Name", "Survey Work"},
                                                      {"SalesOrPurchase/Desc", "Measured survey"},
                                                      {"SalesOrPurchase/Price", 85},
                                                      {"SalesOrPurchase/AccountRef", "Other Income"}}));
    office.Add("Activity", "ActivityID",
               {{"ActivityID", "SURVEY:"}, {"ActivityDescription", "Measured survey"}, {"QBLinkID", parties.survey}});
    parties.prints = IdOf(company.Add("ItemOtherCharge", {{"Name", "Plan Prints"},
                                                          {"SalesOrPurchase/Desc", "Plan prints"},
                                                          {"SalesOrPurchase/Price", 3.5},
                                                          {"SalesOrPurchase/AccountRef", "Other Income"}}));
    office.Add("Expense", "ExpID",
               {{"ExpID", "PRINTS:"}, {"ExpDescription", "Plan prints"}, {"QBLinkID", parties.prints}});
    return parties;
}

}  // namespace

void SeedCompanyVendorBills(Sample& sample) {
    const BillParties parties = SeedParties(sample);
    Company& company = sample.company;
    company.Add("Account", {{"Name", "Reprographics"}, {"AccountType", "Expense"}});

    company.Add("Bill",
                {{"VendorRef", parties.vendor},
                 {"RefNumber", "R-2207"},
                 {"TxnDate", sample.DaysAgo(20)},
                 {"DueDate", sample.DaysAgo(-10)},
                 {"Memo", "Boathouse survey and prints"},
                 Line("ItemLineRet", {{"ItemRef", parties.survey},
                                      {"Desc", "Survey of the slipway"},
                                      {"Quantity", 6},
                                      {"Cost", 85},
                                      {"CustomerRef", parties.job}}),
                 Line("ItemLineRet",
                      {{"ItemRef", parties.prints}, {"Quantity", 12}, {"Cost", 3.5}, {"CustomerRef", parties.job}}),
                 Line("ExpenseLineRet", {{"AccountRef", "Reprographics"},
                                         {"Amount", 48.6},
                                         {"Memo", "Courier to site"},
                                         {"CustomerRef", parties.job}})});
    company.Add("Bill", {{"VendorRef", parties.vendor},
                         {"TxnDate", sample.DaysAgo(4)},
                         Line("ExpenseLineRet", {{"AccountRef", "Reprographics"},
                                                 {"Amount", 120},
                                                 {"Memo", "Large format scans"},
                                                 {"CustomerRef", parties.job}})});
}

}  // namespace plqb::sandbox
