/*
 * Turns QuickBooks time entries into approved time slips in `time_expense`. ImportEntry handles
 * one entry at a time: it sees to the phase of the entry's job, passes over an entry that already
 * has a slip, then finds the phase, the job code and the user, and leaves the entry out where one
 * of them is lacking. The row is then filled in steps, of which FillAmounts must follow
 * FillFromEntry because it reads the hours back from the row. Slips are only added here, never
 * changed.
 */
#include <fmt/core.h>

#include "services/keys.h"
#include "services/line_lookups.h"
#include "services/log.h"
#include "services/state.h"
#include "sync/common/phases.h"
#include "sync/common/slips.h"
#include "sync/time_entries/reading.h"
#include "sync/time_entries/time_entries.h"

namespace plqb::time_entries {
namespace {

constexpr int kTimeSlipType = 1;

/// The project's job code that a slip is booked to.
struct JobCode {
    std::string id;
    // What the slip shows as its code. For a company code with an existing copy it is the copy's
    // name, while displayName stays the company's description.
    std::string slipCode;
    std::string displayName;
    // Not run until FillAmounts, which hands it to RateOf behind the query for the user's own
    // rate.
    Sql selectRate;
};

/// The project's copy of a company job code; one is made when this is the code's first use there.
JobCode AdoptCompanyCode(Connection& db, const ProjectPhase& place, const Recordset& company, const Element& item) {
    const Value companyId = company["pref_job_code_id"];
    // The rate is read from the company's code even when the project has a copy with a rate of its
    // own.
    JobCode code{.slipCode = item.Text("FullName"),
                 .displayName = company.Text("description"),
                 .selectRate = Sql{"SELECT bill_rate FROM pref_job_codes WHERE pref_job_code_id = ?", companyId}};

    // No code of this project carries the item's link, or FindJobCode would have taken it. A copy
    // may still be tied to the company's code by key alone, and a second one must not be added
    // beside it.
    const Recordset copy = db.Open(Sql{
        "SELECT project_job_code_id, job_code_name FROM project_job_code WHERE project_id = ? AND pref_job_code_id = ?",
        place.projectId, companyId});
    if (copy.Eof()) {
        // The new copy gets the item's link, so the next entry for this item in the project finds
        // it as the project's own code and does not come here again. A company code without a rate
        // gives a copy at 0.
        code.id = AddProjectJobCode(db, place,
                                    {{"pref_job_code_id", companyId},
                                     {"job_code_name", Cut{code.slipCode}},
                                     {"clc_display_jobcodename", Cut{code.slipCode}},
                                     {"bill_rate", company["bill_rate"].Or(0)},
                                     {"flag_cap", 1},
                                     {"QBLINKID", item.Text("ListID")}});
    } else {
        code.id = copy.Text("project_job_code_id");
        code.slipCode = copy.Text("job_code_name");
    }
    return code;
}

/// Nothing, after a line in the log, when the host does not know the service item.
std::optional<JobCode> FindJobCode(Connection& db, const ProjectPhase& place, const Element& item) {
    const std::string link = item.Text("ListID");
    // The project's own code goes first, so that its name and rate win over those of a company
    // code with the same link.
    const Recordset own = FindByLink(
        db, Sql{"SELECT project_job_code_id, job_code_name FROM project_job_code WHERE Project_ID = ? AND QBLINKID = ?",
                place.projectId, link});
    if (!own.Eof()) {
        const std::string id = own.Text("project_job_code_id");
        return JobCode{.id = id,
                       .slipCode = own.Text("job_code_name"),
                       .displayName = own.Text("job_code_name"),
                       .selectRate = Sql{"SELECT bill_rate FROM project_job_code WHERE project_job_code_id = ?", id}};
    }

    const Recordset company = FindByLink(
        db, Sql{"SELECT pref_job_code_id, description, bill_rate FROM pref_job_codes WHERE QBLINKID = ?", link});
    if (!company.Eof()) return AdoptCompanyCode(db, place, company, item);

    WriteLog(fmt::format("Skipped getting a time entry because the activity code {} does not exist in  {}",
                         item.Text("FullName"), g_varProductName));
    return std::nullopt;
}

/// Empty unless exactly one user is linked to the entry's employee.
std::string FindUser(Connection& db, const Element& entry) {
    // An entry with no employee at all is raised as an error, whereas one whose employee has no
    // user here only yields an empty id and is left out.
    if (!entry.Has("EntityRef")) RaiseObjectNotSet();
    const Recordset users =
        FindByLink(db, Sql{"SELECT user_id FROM [user_table] WHERE QBLINKID = ?", entry.Text("EntityRef/ListID")});
    // With two users linked to one employee there is no telling whose time it is, so neither is
    // taken.
    return users.RecordCount() == 1 ? users.Text("user_id") : std::string();
}

void FillFromEntry(Recordset& slip, const Element& entry) {
    // The day of the work stands for all four dates of the slip, including its creation and
    // approval. ImportEntry has already made sure that TxnDate is there.
    const DateTime date = entry.Get("TxnDate").Date();
    const std::string_view image = entry.Get("IsBilled").IsSet() ? slip_image::kBilled : slip_image::kComplete;
    // An entry that does not say whether it is billable counts as billable and gets a
    // charge_status_id of 1.
    slip.Set({{"QBLinkID", IdOf(entry)},
              {"slip_date", date},
              {"create_date", date},
              {"modify_date", date},
              {"approved_date", date},
              {"hours", HoursOf(entry)},
              {"description", DescriptionOf(entry)},
              {"charge_status_id", entry.Get("IsBillable").Or(true).Bool() ? 1 : 0},
              {"completion_image", image},
              {"clc_completion_image", image}});
    if (entry.Has("Notes")) slip.Set("notes", entry.Text("Notes"));
}

void FillBooking(Recordset& slip, const SlipPhase& phase, const JobCode& code) {
    // The names are copied as they read at the time of the import and cut to their columns; the
    // slip is tied to its project, phase and code by the three ids.
    slip.Set({{"project_id", phase.place.projectId},
              {"phase_id", phase.place.phaseId},
              {"job_code_id", code.id},
              {"clc_project_name", Cut{phase.projectName}},
              {"clc_project_number", Cut{phase.projectNumber}},
              {"clc_project_status", "Active"},
              {"clc_project_type", 1},
              {"clc_project_requires_approval", 1},
              {"clc_display_phasename", Cut{phase.phaseName}},
              {"clc_slip_code", Cut{code.slipCode}},
              {"clc_display_jobcodename", Cut{code.displayName}}});
}

void FillAmounts(Connection& db, Recordset& slip, std::string_view employeeLink, const JobCode& code) {
    const Sql ofUser{" FROM user_hr WHERE QBLINKID = ?", employeeLink};
    // The billing rate has the job code's query as its second source. The cost rate has only the
    // user's, since job codes bring no cost.
    slip.Set({{"bill_rate", RateOf(db, "SELECT bill_rate" + ofUser, code.selectRate)},
              {"cost_rate", RateOf(db, "SELECT cost_rate" + ofUser)}});

    // Read back from the row, which FillFromEntry must have filled. For 1.5 hours at a rate of 80
    // the total is 120, and the same 120 goes into total_with_tax, as these slips carry no tax.
    const Value hours = slip["hours"];
    const Currency total = slip["bill_rate"].Money() * hours.Double();
    slip.Set({{"rate_type_id", 1},
              {"clc_time_hours", hours},
              {"clc_display_slip_value", hours},
              {"total", total},
              {"total_with_tax", total},
              {"clc_time_total", total},
              {"tax_method", "no-tax"},
              {"tax1", 0},
              {"flag_tax1", 0}});
}

/// The slip is the last thing written, in one piece; what is added for it before is whole and of use without it.
void ImportEntry(Connection& db, const Element& entry) {
    const Element job = entry["CustomerRef"];
    if (!job) return;
    // Done before the check for a slip, so the job's phase is seen to even when the entry itself
    // was imported earlier.
    EnsurePhaseFor(db, job);
    // An entry is known by its id alone: one that was edited in QuickBooks after its import keeps
    // the slip it has.
    if (HasSlip(db, IdOf(entry))) return;

    const std::optional<SlipPhase> phase = FindPhase(db, job.Text("ListID"));
    // These are checked before FindJobCode, which may add a job code to the project, so an entry
    // without a date or an item leaves no such code behind.
    if (!phase || !entry.Has("ItemServiceRef") || !entry.Has("TxnDate")) return;
    const std::optional<JobCode> code = FindJobCode(db, phase->place, entry["ItemServiceRef"]);
    if (!code) return;
    const std::string userId = FindUser(db, entry);
    if (userId.empty()) return;
    // The user joins the project only once everything that the slip needs has been found.
    EnsureMember(db, phase->place.projectId, userId, {{"sort_order", 1}, {"flag_approve_slips", 1}});

    const Recordset contact = db.Open(Sql{"SELECT contact_name FROM [contact] WHERE user_id = ?", userId});
    Recordset slip = db.NewRow("time_expense");
    slip.Set({{"time_expense_id", NewGUID()},
              {"qz_client_id", 1},
              {"slip_type_id", kTimeSlipType},
              {"flag_approved", 1},
              {"user_id", userId},
              {"clc_display_user_name", Cut{contact.Text("contact_name")}},
              {"created_by_id", g_strSyncUserID},
              {"modified_by_id", g_strSyncUserID}});
    FillFromEntry(slip, entry);
    FillBooking(slip, *phase, *code);
    FillAmounts(db, slip, entry.Text("EntityRef/ListID"), *code);
    slip.Update();
}

}  // namespace
}  // namespace plqb::time_entries

namespace plqb {

SyncStatus MoveTimeEntriesToPL(const FetchJob& job, const Records& entries) {
    return RunImport(job, time_entries::LoopOfImport({"MoveTimeEntriesToPL"}), entries,
                     [&](const Element& entry) { time_entries::ImportEntry(job.db, entry); });
}

}  // namespace plqb
