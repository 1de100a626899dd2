/*
 * Imports service items as job codes, in two ways that share their loop settings and little else.
 * The SDK way looks for the item's ListID among the projects' codes first and then among the
 * company's, where it adds a code that it cannot find; a change to a company code is passed on to
 * the projects' copies. The qbXML way writes the older Activity table, whose key is built from the
 * item's name and has to be made unique. In both, KeepsRow may leave a row that already exists as
 * it is.
 */
#include <fmt/core.h>

#include "platform/text.h"
#include "services/keys.h"
#include "services/state.h"
#include "sync/common/filters.h"
#include "sync/common/import_loop.h"
#include "sync/common/item_import.h"
#include "sync/service_items/service_items.h"

namespace plqb {
namespace {

constexpr DateColumns kJobCodeDates{"modify_date", "modify_date"};

std::string LogLead(std::string_view name) {
    return fmt::format("Error in Activity transfer to  {}. Activity = {}", g_varProductName, name);
}

ImportLoop ActivityLoop() {
    return {.report = {"MoveActivitiesToPL"},
            .logLead = [](const Element& item) { return LogLead(item.Text("FullName")); },
            .progress = "Getting Job Codes from QuickBooks..."};
}

// The SDK way, into the current tables.

/// What the codes of the company and of a project take alike. A parent that the table lacks is not fetched.
void FillJobCode(Connection& db, Recordset& code, const Element& item, std::string_view activeColumn,
                 SqlLiteral<1> selectByLink) {
    // An item that comes without IsActive leaves the column as it stands instead of switching the
    // code off.
    if (item.Has("IsActive")) code.Set(activeColumn, item.Get("IsActive").Bool() ? 1 : 0);

    // The query looks in the table that the code itself belongs to, so project codes get project
    // parents and company codes get company parents. An item at the top level gets an empty value,
    // which takes the old parent away from a code whose item has moved up.
    const std::string parent = item.Text("ParentRef/ListID");
    code.Set({{"parent_id", parent.empty() ? Value() : db.Scalar(Sql{selectByLink, parent})},
              {"bill_rate", TermsOf(item).price}});
}

void MoveActivityToProjectJobCode(Connection& db, Recordset& code, const Element& item) {
    FillJobCode(db, code, item, "flag_active", "SELECT project_job_code_id from project_job_code WHERE QBLinkID = ?;");
    code.SetCutIfPresent("job_code_name", item.Get("Name"));
    code.SetCutIfPresent("clc_display_jobcodename", item.Get("Name"));
    code.Update();
}

// The description is written only here: a later import refreshes the rate, the parent and the
// active flag of a company code and leaves its description alone.
void StartCompanyCode(Recordset& code, const Element& item) {
    code.AddNew();
    code.Set({{"pref_job_code_id", NewGUID()},
              {"QBLinkID", item.Text("ListID")},
              {"cap_flag", 1},
              {"pref_project_types_id", kDefaultKey},
              {"sort_order", 1},
              {"use_tax_rate_2", 1}});
    code.SetCutIfPresent("description", item.Get("Name"));
}

/// `projectCodes` is any recordset on their table, for the widths of its columns.
void PassOnToProjects(Connection& db, const Recordset& code, const Recordset& projectCodes, const std::string& name) {
    // The flags and the rate come from the company's row, not from the item, so a value that the
    // item did not bring is passed on as the row already had it. The name is the item's full one,
    // "Design:Drafting" for a sub-item, as it is when a time entry makes the copy.
    db.Execute(
        Sql{"UPDATE Project_job_code SET flag_active = ?, bill_rate = ?, job_code_name = ?, "
            "clc_display_jobcodename = ?, flag_cap = ? WHERE pref_job_code_id = ?;",
            code["active_flag"], code["bill_rate"], projectCodes.Fit("job_code_name", name),
            projectCodes.Fit("clc_display_jobcodename", name), code["cap_flag"], code["pref_job_code_id"]});
}

void MoveActivityToPrefJobCodes(const FetchJob& job, const Recordset& projectCodes, const Element& item) {
    Connection& db = job.db;
    Recordset code = db.Edit(Sql{"SELECT * FROM pref_job_codes WHERE QBLinkID = ?", item.Text("ListID")});
    const bool isNew = code.Eof();
    // Only a row that was there before can be kept; a new one is always filled.
    if (isNew) {
        StartCompanyCode(code, item);
    } else if (job.options.KeepsRow(code, kJobCodeDates, item)) {
        return;
    }
    code.Set("qz_client_id", 1);
    FillJobCode(db, code, item, "active_flag", "SELECT pref_job_code_id from pref_job_codes WHERE QBLinkID = ?;");

    // The company's code and its copies are committed together, so that projects are not left on
    // the old rate beside a code with the new one. A code added just now has a fresh key that no
    // copy can refer to yet, hence no pass for it.
    Transaction transaction(db);
    code.Update();
    if (!isNew) PassOnToProjects(db, code, projectCodes, item.Text("FullName"));
    transaction.Commit();
}

/// An item that a project's code is linked to goes to the first such code, and nowhere else.
void ImportActivity(const FetchJob& job, const Element& item) {
    Recordset code = job.db.Edit(Sql{"SELECT * FROM project_job_code WHERE QBLinkID = ?", item.Text("ListID")});
    // A linked project code that KeepsRow holds back ends the work on this item: the company's
    // table is not tried in its place.
    if (code.Eof()) {
        MoveActivityToPrefJobCodes(job, code, item);
    } else if (!job.options.KeepsRow(code, kJobCodeDates, item)) {
        MoveActivityToProjectJobCode(job.db, code, item);
    }
}

// The qbXML way, into the older table.

/// The counter takes the place of the sub's last two characters.
CodeAndSub Counted(const CodeAndSub& base, int attempt) {
    if (attempt == 0) return base;
    // Counted in characters, not bytes. "Drafting" has 8, so attempt 1 gives "Drafti1" and attempt
    // 10 "Drafti10". A sub of one or two characters is kept whole, "AB" becoming "AB1", and an
    // empty one becomes just "1".
    const std::size_t length = CharacterCount(base.sub);
    return {base.code, Left(base.sub, length > 2 ? length - 2 : length) + std::to_string(attempt)};
}

void StartActivity_QBXML(Connection& db, Recordset& activity, const Element& item) {
    const CodeAndSub base = CodeAndSubOf(item, activity, "ActivityCode", "ActivitySub");
    CodeAndSub name;
    // The lambda leaves the pair it tried last in `name`, so that the code and sub written below
    // belong to the key that was found free.
    const std::string key =
        FirstFreeValue(db, "SELECT ActivityID from Activity WHERE ActivityID = ?;", [&](int attempt) {
            name = Counted(base, attempt);
            return name.Key();
        });

    activity.AddNew();
    activity.Set({{"ActivityID", key},
                  {"ActivityCode", name.code},
                  {"Tax1_Rate", 0},
                  {"Tax2_Rate", 0},
                  {"Tax3_Rate", 0},
                  {"AC_MinHours", 0},
                  {"ActivityBillable", -1}});
    // An item without a sub leaves the column untouched; the send takes an empty ActivitySub as
    // the sign of a top-level row.
    if (!name.sub.empty()) activity.Set("ActivitySub", name.sub);
}

void ImportActivity_QBXML(const FetchJob& job, const Element& item, std::string& logName) {
    // Set before the first database call, so that a failure in the lookup is already logged under
    // this record's name.
    logName = item.Text("FullName");
    Recordset activity = job.db.Edit(Sql{"SELECT * FROM Activity WHERE QBLinkID = ?", item.Text("ListID")});
    if (activity.Eof()) {
        StartActivity_QBXML(job.db, activity, item);
    } else {
        logName = item.Text("Name");
        if (job.options.KeepsRow(activity, {"LastUpdated", "LastUpdated"}, item)) return;
    }
    FillOlderItem(activity, item, "ActivityDescription");
    const ItemTerms terms = TermsOf(item);
    // This table takes the cost as well as the price; the SDK way stores the price alone.
    activity.Set({{"AC_CostRate", terms.cost}, {"AC_BillRate", terms.price}});
    activity.Update();
}

}  // namespace

SyncStatus MoveActivitiesToPL(const FetchJob& job, const Records& items) {
    return RunImport(job, ActivityLoop(), items, [&](const Element& item) { ImportActivity(job, item); });
}

SyncStatus MoveActivitiesToPL_QBXML(const FetchJob& job) {
    std::string logName;  // a record without an id fails before it has set this
    ImportLoop loop = ActivityLoop();
    // For a record without an id, logName would still hold the name of the record before it, so
    // the lead is taken from the record itself.
    loop.logLead = [&](const Element& item) { return LogLead(IdOf(item).empty() ? item.Text("FullName") : logName); };
    loop.item = [](const Element& item) { return item.Text("Name"); };
    return RunImport_QBXML(
        job, loop, [&] { return ListQuery_QBXML("ItemServiceQueryRq", job.filters); },
        [&](const Element& item) { ImportActivity_QBXML(job, item, logName); });
}

}  // namespace plqb
