/*
 * Seeds the sample office together with a company for one country, and reads that company back
 * from its file.
 */
#include "tests/com/office_test.h"

#include "sandbox/seed/seed.h"

namespace plqb::com {

void OfficeTest::Seed(const std::string& country) {
    m_edition = {country};
    sandbox::Company company(system, m_edition);
    sandbox::Seed(office, company, country, system.Now().Date());
    company.Save(PathOf("company.xml"));
    // Child processes inherit these variables, so Seed must run before a host process is started.
    SetEnvironmentVariableA("PLQB_COMPANY", PathOf("company.xml").c_str());
    SetEnvironmentVariableA("PLQB_COUNTRY", country.c_str());
}

std::unique_ptr<sandbox::Company> OfficeTest::SavedCompany() {
    auto company = std::make_unique<sandbox::Company>(system, m_edition);
    company->Load(PathOf("company.xml"));
    return company;
}

}  // namespace plqb::com
