/*
 * Enters the people and firms that the other seeds refer to: clients, employees and a vendor in
 * the host, and a customer, an employee and a vendor in QuickBooks. The two groups are separate,
 * with no links between them. Each result is kept in the sample, so this has to run before the
 * seeds that read those fields. In Australia the host's employees get a row in the older table
 * too.
 */
#include "sandbox/seed/sample.h"

namespace plqb::sandbox {
namespace {

// The key of a kind of communication, passed to AddCommunication to say what the text after it is.
// Swapping it with the next one would file the phone number as an email address.
constexpr std::string_view kPhone = "{0000000A-0000-0000-0000-000000000000}";
constexpr std::string_view kEmail = "{00000002-0000-0000-0000-000000000000}";

/// An Australian host keeps an employee in the older table as well, under the key of its user.
void KeepOlderEmployee(const Sample& sample, const HostRow& user, std::string_view firstName,
                       std::string_view lastName) {
    // The check sits here so that SeedHost can call this for each employee whatever the country.
    if (!sample.IsAustralian()) return;
    // Sharing the user's key lets other older rows name the employee by it, as ExpenseLog does in
    // SeedSlips. IsSub is 0 for staff; vendors go into the same table with -1. The const sample
    // does not prevent the write, because office is a reference.
    sample.office.Add("Employee", "EmployeeID",
                      {{"EmployeeID", user.key}, {"IsSub", 0}, {"EmpFName", firstName}, {"EmpLName", lastName}});
}

void SeedHost(Sample& sample) {
    Office& office = sample.office;
    // In Australia KeepOlderClient later copies the names and the address from the client's
    // billing address, so what is entered here also ends up in the older table.
    sample.libraryTrust = office.AddClient("Riverside Library Trust", {{"company_name", "Riverside Library Trust"}},
                                           {{"company_name", "Riverside Library Trust"},
                                            {"first_name", "Helen"},
                                            {"last_name", "Okafor"},
                                            {"address1", "12 Quay Street"},
                                            {"city", "Portland"},
                                            {"state", "ME"},
                                            {"zip", "04101"}});
    office.AddCommunication(sample.libraryTrust, kPhone, "207 555 0142");
    office.AddCommunication(sample.libraryTrust, kEmail, "helen@riverside.example");
    // This client has no contact person, zip code, phone or email, unlike the one above.
    sample.schoolBoard = office.AddClient("Hillcrest School Board", {{"company_name", "Hillcrest School Board"}},
                                          {{"company_name", "Hillcrest School Board"},
                                           {"address1", "400 Summit Road"},
                                           {"city", "Bangor"},
                                           {"state", "ME"}});

    sample.maya = office.AddEmployee("Maya", "Lindqvist");
    // The last name has a letter outside ASCII, so the file's encoding must be kept. The same
    // spelling is repeated for the older row below.
    sample.tom = office.AddEmployee("Tom", "Béranger");
    KeepOlderEmployee(sample, sample.maya, "Maya", "Lindqvist");
    KeepOlderEmployee(sample, sample.tom, "Tom", "Béranger");
    // Gets no older row here, even in Australia, unlike the employees.
    sample.printShop = office.AddVendor("Harbor Reprographics");

    // Adds one row for each of the three pages, identified by form_name alone.
    for (const std::string_view page : {"NEWS", "TIMEEXPENSE", "PROJECTS"}) {
        office.Add("home_master", "home_master_id", {{"form_name", page}});
    }
}

void SeedCompany(Sample& sample) {
    Company& company = sample.company;
    // SeedProjects names this customer as a parent by its text and not by its ID, so a new name
    // has to be changed there too.
    sample.clinic = company.Add("Customer", {{"Name", "Northgate Clinic"},
                                             {"CompanyName", "Northgate Clinic"},
                                             {"Contact", "Ruth Ames"},
                                             {"BillAddress/Addr1", "Northgate Clinic"},
                                             {"BillAddress/Addr2", "88 Elm Avenue"},
                                             {"BillAddress/Addr3", "Suite 2"},
                                             {"BillAddress/City", "Augusta"},
                                             {"Phone", "(207) 555-0177"}});
    sample.priya = company.Add("Employee", {{"FirstName", "Priya"},
                                            {"LastName", "Raman"},
                                            {"EmployeeAddress/City", "Portland"},
                                            {"HiredDate", sample.DaysAgo(700)}});
    // Kept for SeedSpending, where this vendor is the payee of the check.
    sample.engineers = company.Add("Vendor", {{"Name", "Keel Structural"},
                                              {"CompanyName", "Keel Structural"},
                                              {"VendorAddress/Addr1", "Keel Structural"},
                                              {"VendorAddress/Addr2", "5 Foundry Lane"},
                                              {"Email", "office@keel.example"}});
}

}  // namespace

// The two halves can run in either order, as one writes only to the host and the other only to
// QuickBooks.
void SeedPeople(Sample& sample) {
    SeedHost(sample);
    SeedCompany(sample);
}

}  // namespace plqb::sandbox
