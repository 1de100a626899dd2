/*
 * Sets up one linked set of records for the time entry tests: QuickBooks records in company, and
 * host rows in office that carry their IDs as QBLinkID. The members build these records before the
 * constructor body runs, and the body then adds the older tables' rows from them. A test adds
 * slips with AddSlip and runs the bridge; the class with a parameter repeats this for a country.
 */
#pragma once

#include "support/bridge_test.h"

namespace plqb {

/// An employee, a project with a phase, and a job code, each known on both sides and in both sets of tables.
class Time : public BridgeTest {
protected:
    explicit Time(const std::string& country = "US") {
        Play(country);
        office.Add("Employee", "EmployeeID", {{"EmployeeID", "MO"}, {"QBLinkID", employee}});
        office.Add("Activity", "ActivityID", {{"ActivityID", "DRAFT"}, {"QBLinkID", item}});
    }

    // Entries in columns win over the defaults here, so a test names just what differs, such as 30
    // hours, or kNull for an empty column.
    HostRow AddSlip(Assignments columns = {}) {
        return office.Add("time_expense", "time_expense_id",
                          {{"slip_type_id", 1},
                           {"user_id", user.key},
                           {"project_id", project.key},
                           {"phase_id", phase.key},
                           {"job_code_id", projectCode.key},
                           {"hours", 2},
                           {"charge_status_id", 1},
                           {"completion_image", "../PL_Images/slip_complete.png"},
                           {"slip_date", DateTime(2013, 3, 1)},
                           {"modify_date", kNow}},
                          columns);
    }

    std::string AddItem(const char* name) {
        return IdOf(company.Add("ItemService", {{"Name", name}, {"SalesOrPurchase/Price", 1}}));
    }

    // Members are initialised in the order of declaration, which must stay: client reads customer,
    // project reads client and job, and phase reads project and subJob.
    std::string customer = IdOf(company.Add("Customer", {{"Name", "Acme"}}));
    std::string job = IdOf(company.Add("Customer", {{"Name", "Roof"}, {"ParentRef", "Acme"}}));
    std::string subJob = IdOf(company.Add("Customer", {{"Name", "Design"}, {"ParentRef", "Acme:Roof"}}));
    std::string employee = IdOf(company.Add("Employee", {{"Name", "Maya Ortiz"}}));
    std::string item = AddItem("Drafting");

    HostRow client = office.AddClient("Acme", {{"QBLinkID", customer}});
    HostRow project =
        office.AddProject(client, "Roof", {{"QBLinkID", job}, {"ProjectID", "ROOF"}, {"ProjectName", "Roof"}});
    HostRow phase = office.AddPhase(project, "Design", {{"QBLinkID", subJob}});
    HostRow user = office.AddEmployee("Maya", "Ortiz", {{"QBLinkID", employee}});
    HostRow code = office.AddJobCode("Drafting", {{"QBLinkID", item}});
    HostRow projectCode = office.AddProjectJobCode(project, code);
};

class TimeOnBothWays : public Time, public testing::WithParamInterface<const char*> {
protected:
    TimeOnBothWays() : Time(GetParam()) {}

    // AU stands for the qbXML way; any other country is taken for the SDK way.
    [[nodiscard]] static bool IsAustralian() { return GetParam() == std::string_view("AU"); }
};

}  // namespace plqb
