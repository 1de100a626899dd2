/*
 * Enters money spent on projects: two approved courier slips in the host, and a check and a credit
 * card charge in QuickBooks. It also adds the vendor for paying staff back and sets the default
 * owner of vendor costs. In Australia the vendor, the courier code and the slips are entered again
 * in the older tables under the same keys. People, projects and items must already be in the
 * sample, since the rows here store their keys and IDs.
 */
#include "sandbox/seed/sample.h"

namespace plqb::sandbox {
namespace {

/// The vendor as which employees are paid back, known on both sides. Its key puts it first in the vendor picker.
void SeedReimbursementVendor(Sample& sample) {
    const std::string name = "Staff Reimbursements";
    // QuickBooks comes first because the host's row, and in Australia the older one, store the ID
    // that it returns.
    const std::string link = IdOf(sample.company.Add("Vendor", {{"Name", name}, {"CompanyName", name}}));
    const HostRow vendor =
        sample.office.AddVendor(name, {{"contact_id", "{00000002-0000-0000-0000-000000000000}"}, {"QB_ID", link}});
    if (sample.IsAustralian()) {
        sample.office.Add("Employee", "EmployeeID",
                          {{"EmployeeID", vendor.key}, {"IsSub", -1}, {"EmpCompany", name}, {"QBLinkID", link}});
    }
}

/// An expense code that is known on both sides.
HostRow SeedCourierCode(Sample& sample) {
    // The item has a sales side and a purchase side, each with its own price and account. Both
    // prices are 18, so the cost is passed on without a markup.
    const std::string link =
        IdOf(sample.company.Add("ItemOtherCharge", {{"Name", "Courier"},
                                                    {"SalesAndPurchase/SalesPrice", 18},
                                                    {"SalesAndPurchase/IncomeAccountRef", "Other Income"},
                                                    {"SalesAndPurchase/PurchaseCost", 18},
                                                    {"SalesAndPurchase/ExpenseAccountRef", "Other Income"}}));
    HostRow code = sample.office.AddAccountCode("Courier", {{"default_amount", 18}, {"QBLinkID", link}});
    if (sample.IsAustralian()) {
        // Takes the key of the new account code, so it can only follow AddAccountCode. The older
        // slips then name the code by that same key.
        sample.office.Add("Expense", "ExpID", {{"ExpID", code.key}, {"ExpDescription", "Courier"}, {"QBLinkID", link}});
    }
    return code;
}

void SeedSlips(Sample& sample) {
    // The code is entered before the slips because each of them stores its key.
    const HostRow courier = SeedCourierCode(sample);

    // Enters one slip at 18 a trip, so two trips give a total of 36. The hours column holds the
    // number of trips, as BillPrints does with sheets. Capturing by reference is fine because the
    // lambda is called only inside this function.
    const auto addSlip = [&](std::string_view description, int trips, int daysAgo) {
        const HostRow slip = sample.office.Add("time_expense", "time_expense_id",
                                               {{"slip_type_id", 2},
                                                {"flag_approved", 1},
                                                {"user_id", sample.maya.key},
                                                {"project_id", sample.readingRoom.key},
                                                {"phase_id", sample.design.key},
                                                {"account_code_id", courier.key},
                                                {"description", description},
                                                {"hours", trips},
                                                {"bill_rate", 18},
                                                {"total", 18 * trips},
                                                {"charge_status_id", 1},
                                                {"slip_date", sample.DaysAgo(daysAgo)},
                                                {"modify_date", sample.DaysAgo(daysAgo)}});
        // An Australian host keeps a slip's twin in the older table, under the same key.
        if (sample.IsAustralian()) {
            // Units, rate and charge repeat those of the current row, so a new price has to be
            // changed in both rows and in SeedCourierCode. Flags are -1 in this table where the
            // current one has 1, but ELBilled takes a letter.
            sample.office.Add("ExpenseLog", "ELID",
                              {{"ELID", slip.key},
                               {"ELDate", sample.DaysAgo(daysAgo)},
                               {"EmployeeID", sample.maya.key},
                               {"ProjectID", sample.readingRoom.key},
                               {"ExpID", courier.key},
                               {"ELDescription", description},
                               {"ELUnits", trips},
                               {"ELCost", 18},
                               {"ELChgAmt", 18 * trips},
                               {"ELMarkup", 0},
                               {"ELBillable", -1},
                               {"ELBilled", "N"},
                               {"ELPosted", -1},
                               {"LastUpdated", sample.DaysAgo(daysAgo)}});
        }
    };
    addSlip("Drawings to the planning office", 1, 12);
    addSlip("Material samples to the trustees", 2, 9);
}

void SeedSpending(Sample& sample) {
    // Needs the key of an employee, so SeedPeople must have run.
    sample.office.SetSetting("GENERAL_DEFAULTVENDOR", sample.tom.key);  // who owns what was paid to vendors

    Company& company = sample.company;
    // This account and the next are entered before the credit card charge, which refers to both by
    // name.
    company.Add("Account", {{"Name", "Office Card"}, {"AccountType", "CreditCard"}});
    company.Add("Account", {{"Name", "Project Travel"}, {"AccountType", "Expense"}});

    // The job stands on the line and not on the check itself, so each line can be charged to a job
    // of its own. At the price in SeedItems two permits come to 150.
    company.Add("Check", {{"AccountRef", "Checking"},
                          {"PayeeEntityRef", IdOf(sample.engineers)},
                          {"RefNumber", "1042"},
                          {"TxnDate", sample.DaysAgo(15)},
                          Line("ItemLineRet", {{"ItemRef", IdOf(sample.permitFees)},
                                               {"Desc", "Structural permit"},
                                               {"Quantity", 2},
                                               {"CustomerRef", IdOf(sample.clinicWing)}})});
    // Differs from the check in three ways: the payee is an employee, the line gives an account
    // and an amount instead of an item and a quantity, and the cost goes to the sub-job.
    company.Add("CreditCardCharge", {{"AccountRef", "Office Card"},
                                     {"PayeeEntityRef", IdOf(sample.priya)},
                                     {"TxnDate", sample.DaysAgo(6)},
                                     Line("ExpenseLineRet", {{"AccountRef", "Project Travel"},
                                                             {"Amount", 64.2},
                                                             {"Memo", "Train to Augusta"},
                                                             {"CustomerRef", IdOf(sample.wingSurvey)}})});
}

}  // namespace

// The three steps pass nothing to each other through the sample; they read only what earlier seeds
// have put there.
void SeedExpenseLog(Sample& sample) {
    SeedReimbursementVendor(sample);
    SeedSlips(sample);
    SeedSpending(sample);
}

}  // namespace plqb::sandbox
