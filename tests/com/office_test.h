#pragma once

#include "platform/windows/ado_database.h"
#include "platform/windows/windows_system.h"
#include "sandbox/company/company.h"
#include "sandbox/office/office.h"
#include "tests/wine/machine.h"

namespace plqb::com {

/// The sample office, laid out for the stand-ins of this process and of those that it starts.
class OfficeTest : public wine::MachineTest {
protected:
    OfficeTest() : OfficeTest(system) {}

    /// The office takes its clock and its keys from that system.
    explicit OfficeTest(System& officeSystem)
        : office(Connection(windows::AdoDatabase().Connect(connectionString, std::nullopt)), officeSystem) {}

    void Seed(const std::string& country);

    /// As it was when its last connection closed.
    std::unique_ptr<sandbox::Company> SavedCompany();

    const std::string connectionString = "Provider=SQLOLEDB.1;Data Source=" + PathOf("host.db");
    windows::WindowsSystem system;
    sandbox::Office office;

private:
    sandbox::Edition m_edition;
};

}  // namespace plqb::com
