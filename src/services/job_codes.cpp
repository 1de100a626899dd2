/*
 * Finds or creates the project job code that an imported line is booked to. The lookup by item
 * link falls back to the project's "Expense" code, which is added when the project has none.
 * Copying a company code is a separate call that this fallback does not make. Both ways of adding
 * end in `AddProjectJobCode`, which writes the code and its phase row in one transaction.
 */
#include "services/job_codes.h"

#include "platform/error.h"
#include "services/connection.h"
#include "services/dates.h"
#include "services/keys.h"

namespace plqb {
namespace {

std::string FindOrAddExpenseJobCode(Connection& db, const ProjectPhase& place) {
    const Recordset company =
        db.Open(Sql{"SELECT pref_job_code_id, description, cap_flag FROM pref_job_codes WHERE description ='Expense'"});
    // Without a company code this stays Null and is stored as such in the new row, which is the
    // state that the search by name below looks for.
    const Value companyCode = company.Eof() ? Value() : company["pref_job_code_id"];
    const Value name = company.Eof() ? "Expense" : company["description"];
    // A project's code takes its cap from the company's code, as the job-code import passes it on: with a cap of its
    // own, that import would change the project's code with nobody editing it.
    const Value cap = company.Eof() ? Value(1) : company["cap_flag"].Or(1);

    // One made while the company had no such code has none to be found by: it is the project's all the same.
    const Value existing = db.Scalar(
        Sql{"SELECT project_job_code_id FROM project_job_code WHERE project_id = ?", place.projectId} +
        (company.Eof() ? Sql{" AND job_code_name='Expense'"}
                       : Sql{" AND (pref_job_code_id = ? OR (pref_job_code_id IS NULL AND job_code_name='Expense'))",
                             companyCode}));
    // Returning here keeps a second imported line from adding a second "Expense" code to the same
    // project.
    if (!existing.IsNull()) return existing.Text();

    return AddProjectJobCode(db, place,
                             {{"pref_job_code_id", companyCode},
                              {"job_code_name", name},
                              {"clc_display_jobcodename", name},
                              {"bill_rate", 0},
                              {"flag_cap", cap},
                              {"modify_date", TodayUTC()}});
}

std::optional<std::string> CopyCompanyJobCode(Connection& db, const ProjectPhase& place, std::string_view itemListId) {
    const Recordset company =
        db.Open(Sql{"SELECT pref_job_code_id, description, bill_rate, cap_flag From Pref_Job_Codes WHERE QBLinkID = ?;",
                    itemListId});
    // Null is what rules a code out, not zero: a rate of 0 is copied like any other.
    if (company.Eof() || company.IsNull("bill_rate") || company.IsNull("cap_flag")) return std::nullopt;

    // The item's id is stored with the copy, so the next `GetProjectJobCodeID` for this project
    // and item finds it directly.
    return AddProjectJobCode(db, place,
                             {{"pref_job_code_id", company["pref_job_code_id"]},
                              {"job_code_name", company["description"]},
                              {"clc_display_jobcodename", company["description"]},
                              {"bill_rate", company["bill_rate"]},
                              {"flag_cap", company["cap_flag"]},
                              {"QBLINKID", itemListId}});
}

}  // namespace

std::string GetProjectJobCodeID(Connection& db, const ProjectPhase& place, std::string_view itemListId) {
    // Both ids are needed: an empty item id could match codes whose link is blank, and so return
    // one that has nothing to do with the item.
    if (!itemListId.empty() && !place.projectId.empty()) {
        // A failed query reads as the empty text too, so it also leads to the "Expense" code.
        std::string key = gf_GetSQLValue(
            db, Sql{"SELECT project_job_code_id FROM project_job_code WHERE project_id = ? AND QBLINKID = ?",
                    place.projectId, itemListId});
        if (!key.empty()) return key;
    }
    return GetExpenseJobCodeID(db, place);
}

std::string GetExpenseJobCodeID(Connection& db, const ProjectPhase& place) {
    // With no project there is nothing to attach a code to, so none is searched for or added.
    if (place.projectId.empty()) return {};
    return OrOnError(std::string(), [&] { return FindOrAddExpenseJobCode(db, place); });
}

std::optional<std::string> AddProjectJobCodeFromQB(Connection& db, const ProjectPhase& place,
                                                   std::string_view itemListId) {
    if (itemListId.empty() || place.projectId.empty()) return std::nullopt;
    return OrOnError(std::optional<std::string>(), [&] { return CopyCompanyJobCode(db, place, itemListId); });
}

std::string AddProjectJobCode(Connection& db, const ProjectPhase& place, Assignments columns) {
    std::string key = NewGUID();
    // The two rows are committed together. An error in either write skips the `Commit` below and
    // leaves through the caller, so no key is returned for a half-made code.
    Transaction transaction(db);

    Recordset code = db.NewRow("project_job_code");
    code.Set({{"project_job_code_id", key},
              {"project_id", place.projectId},
              {"qz_client_id", 1},
              {"flag_active", 1},
              {"sort_order", 0}});
    code.Set(columns);
    // The code row is written before the phase row, which refers to it by `key`.
    code.Update();

    // A code offered without a phase is kept under the empty text, as the host's own rows are, not under Null.
    db.Insert("project_phase_job_code", {{"project_phase_job_code_id", NewGUID()},
                                         {"qz_client_id", 1},
                                         {"project_phase_id", place.phaseId},
                                         {"project_job_code_id", key}});
    transaction.Commit();
    return key;
}

}  // namespace plqb
