/*
 * Enters worked time on both sides, so that each side has entries that the other is not given
 * here. Two slips go to the host through a local helper, which reads their rate from the job code
 * and, for an Australian sample, writes a second row beside each. One time entry goes to the
 * company alone. The users, codes, project, phase and job must be in the sample before this runs.
 */
#include "sandbox/seed/sample.h"

namespace plqb::sandbox {

void SeedTime(Sample& sample) {
    // Takes two codes for one activity: `jobCode` goes on the slip and supplies its rate, while
    // `companyCode` is used only for the ActivityID of the Australian row.
    const auto addSlip = [&](const HostRow& user, const HostRow& jobCode, const HostRow& companyCode, double hours,
                             int daysAgo, std::string_view description) {
        // Read back from the code's own row, so the slip and its twin bill at one rate, whatever
        // amount the code was entered with.
        const Value rate = sample.office.Read(jobCode)["bill_rate"];
        const HostRow slip = sample.office.Add("time_expense", "time_expense_id",
                                               {{"slip_type_id", 1},
                                                {"user_id", user.key},
                                                {"project_id", sample.readingRoom.key},
                                                {"phase_id", sample.design.key},
                                                {"job_code_id", jobCode.key},
                                                {"clc_project_name", "Reading Room"},
                                                {"description", description},
                                                {"hours", hours},
                                                {"bill_rate", rate},
                                                {"charge_status_id", 1},
                                                {"completion_image", "../PL_Images/slip_complete.png"},
                                                {"slip_date", sample.DaysAgo(daysAgo)},
                                                {"modify_date", sample.DaysAgo(daysAgo)}});
        // An Australian host keeps a slip's twin in the older table, under the same key.
        if (sample.IsAustralian()) {
            // The slip has to be added first, since its key is given here as TEID. Date, hours,
            // description and rate repeat the slip's, so a change to one list belongs in the other
            // too.
            sample.office.Add("TimeEntry", "TEID",
                              {{"TEID", slip.key},
                               {"TEDate", sample.DaysAgo(daysAgo)},
                               {"EmployeeID", user.key},
                               {"ProjectID", sample.readingRoom.key},
                               {"ProjectName", "Reading Room"},
                               {"ActivityID", companyCode.key},
                               {"TEDescription", description},
                               {"TEHours", hours},
                               {"aHours", hours},
                               {"TEBillRate", rate},
                               {"TEBill", -1},
                               {"TEBillStatus", "N"},
                               {"TEPosted", -1},
                               {"LastUpdated", sample.DaysAgo(daysAgo)}});
        }
    };
    // For an Australian sample these two calls make four rows, otherwise two.
    addSlip(sample.maya, sample.roomDrafting, sample.drafting, 6.5, 4, "Floor plan, second option");
    addSlip(sample.tom, sample.roomSiteVisit, sample.siteVisit, 1.2, 3, "Measured the east wall");

    // The duration is in ISO 8601 form: PT3H45M0S is 3 hours 45 minutes, or 3.75 hours.
    sample.company.Add("TimeTracking", {{"TxnDate", sample.DaysAgo(5)},
                                        {"EntityRef", IdOf(sample.priya)},
                                        {"CustomerRef", IdOf(sample.clinicWing)},
                                        {"ItemServiceRef", IdOf(sample.consulting)},
                                        {"Duration", "PT3H45M0S"},
                                        {"Notes", "Reviewed the survey with the client"},
                                        {"IsBillable", true}});
}

}  // namespace plqb::sandbox
