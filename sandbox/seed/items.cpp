/*
 * Enters what can be billed on each side: job codes and account codes in the host, items in
 * QuickBooks. Those that later seeds name are kept in the sample. The reading room must exist
 * already, as it gets its own versions of the two job codes. In Australia the company-wide codes
 * are then copied to the older tables.
 */
#include "sandbox/seed/sample.h"

namespace plqb::sandbox {
namespace {

/// The Australian transactions find an item's link in the older tables, under the same key.
void SeedOlderItems(Sample& sample) {
    Office& office = sample.office;
    // The braces copy the two rows into a list that lasts as long as the loop. The reading room's
    // versions are not among them.
    for (const HostRow& code : {sample.drafting, sample.siteVisit}) {
        // Reading the stored row saves repeating the text and the rate, so the copy follows
        // whatever SeedItems entered.
        const Recordset row = office.Read(code);
        office.Add(
            "Activity", "ActivityID",
            {{"ActivityID", code.key}, {"ActivityDescription", row["description"]}, {"AC_BillRate", row["bill_rate"]}});
    }
    for (const HostRow& code : {sample.printing, sample.mileage}) {
        // An account code's text comes from its name column, where a job code's comes from
        // description.
        const Recordset row = office.Read(code);
        office.Add("Expense", "ExpID",
                   {{"ExpID", code.key}, {"ExpDescription", row["name"]}, {"ExpCost", row["default_amount"]}});
    }
}

}  // namespace

void SeedItems(Sample& sample) {
    Office& office = sample.office;
    sample.drafting = office.AddJobCode("Drafting", {{"bill_rate", 95}});
    sample.siteVisit = office.AddJobCode("Site Visit", {{"bill_rate", 140}, {"cap_flag", 0}});
    // The company's job codes have to be added first, because the project's versions are made from
    // their rows.
    sample.roomDrafting = office.AddProjectJobCode(sample.readingRoom, sample.drafting);
    sample.roomSiteVisit = office.AddProjectJobCode(sample.readingRoom, sample.siteVisit);
    sample.printing = office.AddAccountCode("Printing", {{"default_amount", 2.5}});
    sample.mileage = office.AddAccountCode("Mileage", {{"default_amount", 0.56}});
    // Runs only after all four codes are in, since it reads each of them back.
    if (sample.IsAustralian()) SeedOlderItems(sample);

    Company& company = sample.company;
    // Later amounts rest on this price: five units make the 800 that SeedReceivedPayment bills.
    sample.consulting = company.Add("ItemService", {{"Name", "Consulting"},
                                                    {"SalesOrPurchase/Desc", "Consulting"},
                                                    {"SalesOrPurchase/Price", 160},
                                                    {"SalesOrPurchase/AccountRef", "Other Income"}});
    sample.permitFees = company.Add("ItemOtherCharge", {{"Name", "Permit Fees"},
                                                        {"SalesOrPurchase/Desc", "Permit fees"},
                                                        {"SalesOrPurchase/Price", 75},
                                                        {"SalesOrPurchase/AccountRef", "Other Income"}});
    // This item and the next are not kept in the sample, so later seeds cannot refer to them
    // through it.
    company.Add("ItemInventory", {{"Name", "Trace Paper"},
                                  {"SalesDesc", "Roll of trace paper"},
                                  {"SalesPrice", 18},
                                  {"PurchaseCost", 12.5},
                                  {"IncomeAccountRef", "Other Income"}});
    company.Add("ItemNonInventory", {{"Name", "Model Board"},
                                     {"SalesOrPurchase/Desc", "Foam board for study models"},
                                     {"SalesOrPurchase/Price", 6.4},
                                     {"SalesOrPurchase/AccountRef", "Other Income"}});
}

}  // namespace plqb::sandbox
