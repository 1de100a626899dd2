#include "sandbox/seed/sample.h"

namespace plqb::sandbox {

void SeedItems(Sample& sample) {
    Office& office = sample.office;
    sample.drafting = office.AddJobCode("Drafting", {{"bill_rate", 95}});
    sample.siteVisit = office.AddJobCode("Site Visit", {{"bill_rate", 140}, {"cap_flag", 0}});
    sample.roomDrafting = office.AddProjectJobCode(sample.readingRoom, sample.drafting);
    sample.roomSiteVisit = office.AddProjectJobCode(sample.readingRoom, sample.siteVisit);
    sample.printing = office.AddAccountCode("Printing", {{"default_amount", 2.5}});
    sample.mileage = office.AddAccountCode("Mileage", {{"default_amount", 0.56}});

    Company& company = sample.company;
    sample.consulting = company.Add("ItemService", {{"Name", "Consulting"},
                                                    {"SalesOrPurchase/Desc", "Consulting"},
                                                    {"SalesOrPurchase/Price", 160},
                                                    {"SalesOrPurchase/AccountRef", "Other Income"}});
    sample.permitFees = company.Add("ItemOtherCharge", {{"Name", "Permit Fees"},
                                                        {"SalesOrPurchase/Desc", "Permit fees"},
                                                        {"SalesOrPurchase/Price", 75},
                                                        {"SalesOrPurchase/AccountRef", "Other Income"}});
}

}  // namespace plqb::sandbox
