/*
 * Runs the seeding steps in turn on one Sample that they all take by reference. Order matters:
 * SeedTime, for one, reads users, a project and job codes that must already be in the sample.
 */
#include "sandbox/seed/seed.h"

namespace plqb::sandbox {

Sample Seed(Office& office, Company& company, const std::string& country, DateTime today) {
    company.AddDefaults();
    office.SetSetting("GENERAL_FIRST_TIME", "False");  // there are no files to back up

    Sample sample{office, company, country, today};
    SeedPeople(sample);
    SeedProjects(sample);
    SeedItems(sample);
    SeedTime(sample);
    SeedAccounts(sample);
    SeedHostInvoices(sample);
    SeedCompanyInvoices(sample);
    SeedCompanyEstimates(sample);
    SeedExpenseLog(sample);
    SeedPayments(sample);
    SeedVendorBills(sample);
    SeedCompanyVendorBills(sample);
    return sample;
}

}  // namespace plqb::sandbox
