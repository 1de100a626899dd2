/*
 * Adds the "Legacy" project or phase under which imported transactions can be booked, and moves
 * the project totals when an invoice comes in. The two public Ensure routines each describe their
 * case in a Placeholder, and the shared Ensure finds the owner by its link, checks for an existing
 * row and calls the matching add function. Failures there are shown, logged and returned as false,
 * while UpdateProjectInvoiceTotals and AddBillingOptions leave theirs to the caller.
 */
#include "services/placeholders.h"

#include <fmt/core.h>

#include "services/dates.h"
#include "services/errors.h"
#include "services/keys.h"
#include "services/log.h"
#include "services/state.h"

namespace plqb {
namespace {

void AddLegacyPhase(Connection& db, const Recordset& project, std::string_view link) {
    db.Insert("project_phase", {{"project_phase_id", NewGUID()},
                                {"project_id", project["project_id"]},
                                {"QBLinkID", link},
                                {"phase_name", "Legacy"},
                                {"clc_display_phasename", "Legacy"},
                                {"flag_hourly_cap", 0},
                                {"flag_hourly_fee", 0},
                                {"flag_show_on_invoice", 1},
                                {"flag_tasks_loaded", 1},
                                {"flag_active", 1},
                                {"qz_client_id", 1},
                                {"budget_hours", 0},
                                {"clc_node_symbol", "<html> <img  src='media:///node_child.gif'></html>"},
                                {"clc_node_type", 3}});
}

void AddLegacyProject(Connection& db, const Recordset& client, std::string_view link) {
    const std::string projectId = NewGUID();
    // The project, its billing options and its address are committed together. If the project row
    // could stay behind alone, the next call would find it by its name and never add the other
    // two.
    Transaction transaction(db);

    Recordset project = db.NewRow("project");
    // The row is opened before the number is made, because the defined size of its project_number
    // column is one of the inputs. For a client called Northside the text passed in is "Northside-
    // Legacy ".
    const std::string number =
        GetUniqueFieldValue(db, "project", "project_number", project.DefinedSize("project_number"),
                            client.Text("contact_name") + "- Legacy ");
    project.Set({{"project_id", projectId},
                 {"project_number", number},
                 {"project_name", "Legacy"},
                 {"clc_project_name_full", "Legacy"},
                 {"contact_id", client["contact_id"]},
                 {"clc_contact_name", client.Text("contact_name")},
                 {"QBLinkID", link},
                 {"qz_client_id", 1},
                 {"flag_billable", 1},
                 {"flag_internal", 0},
                 {"flag_slip_approval", 0},
                 {"Project_type_display", "Billable"},
                 {"project_type_id", kDefaultKey},
                 {"department", "Department"},
                 {"status", "Active"},
                 {"created_by_id", kDefaultKey},
                 {"modified_by_id", kDefaultKey},
                 {"create_date", TodayUTC()},
                 {"modify_date", TodayUTC()}});
    project.Update();

    AddBillingOptions(db, projectId);
    db.Insert("project_address", {{"project_address_id", NewGUID()}, {"project_id", projectId}, {"qz_client_id", 1}});
    transaction.Commit();
}

// What differs between the project and the phase case. Besides the key in its first column,
// `selectOwner` must fetch every column that `add` reads from the owner.
struct Placeholder {
    std::string_view name, ownerName;  // for the log
    SqlLiteral<1> selectOwner;         // by link; the key comes first
    SqlLiteral<1> selectExisting;      // by the owner's key
    void (*add)(Connection& db, const Recordset& owner, std::string_view link);
};

bool Ensure(Connection& db, const Placeholder& placeholder, std::string_view link) {
    if (link.empty()) return true;
    // Declared outside the try block so that the log can name the owner; it is still empty there
    // when the lookup of the owner itself failed.
    std::string ownerKey;
    try {
        const Recordset owner = db.Open(Sql{placeholder.selectOwner, link});
        // No owner, or several with the same link, counts as nothing to do. Two clients sharing
        // one ListID therefore give true with no row added, so true means "no failure" and not
        // that a Legacy row exists.
        if (owner.RecordCount() != 1) return true;
        ownerKey = owner.At(0).Text();
        // The test goes by the owner's key and the name "Legacy", not by the link, so repeated
        // calls add one row only as long as that name is kept.
        if (!ownerKey.empty() && !db.Exists(Sql{placeholder.selectExisting, ownerKey}))
            placeholder.add(db, owner, link);
        return true;
    } catch (const Error& error) {
        gp_ShowError(error, "MoveProjectsToPL");
        LogError(fmt::format("Error Adding Legacy {} to  {}. {} = {}", placeholder.name, g_varProductName,
                             placeholder.ownerName, ownerKey),
                 error);
        return false;
    }
}

}  // namespace

// Opens no transaction of its own, so that a caller such as AddLegacyProject can make this row
// part of its own.
void AddBillingOptions(Connection& db, std::string_view projectId) {
    db.Insert("project_bill", {{"project_bill_id", NewGUID()},
                               {"project_id", projectId},
                               {"qz_client_id", 1},
                               {"payment_terms", kImportedPaymentTerms},
                               {"invoice_method", "Hourly Rate"},
                               {"flag_cap", 0},
                               {"expense_markup_by", 0},
                               {"expense_markup_amount", 0},
                               {"tax_method", "no_tax"},
                               {"tax_rate1", 0},
                               {"tax_rate2", 0},
                               {"tax_rate_time", 0},
                               {"tax_rate_exp", 0}});
}

bool EnsureLegacyProject(Connection& db, std::string_view customerListId) {
    // contact_name is selected only for AddLegacyProject, which builds the project number from it.
    static constexpr Placeholder kProject{
        "Project", "Client", "SELECT contact_id, contact_name FROM contact WHERE QBLINKID = ?",
        "SELECT project_id FROM project WHERE project_name = 'Legacy' AND contact_id = ?", AddLegacyProject};
    return Ensure(db, kProject, customerListId);
}

bool EnsureLegacyPhase(Connection& db, std::string_view jobListId) {
    static constexpr Placeholder kPhase{
        "Phase", "Project", "SELECT project_id FROM project WHERE QBLINKID = ?",
        "SELECT project_phase_id FROM project_phase WHERE phase_name = 'Legacy' AND project_id = ?", AddLegacyPhase};
    return Ensure(db, kPhase, jobListId);
}

void UpdateProjectInvoiceTotals(Connection& db, const ProjectPhase& place, Currency fees, Currency total) {
    Transaction transaction(db);
    // With a total of 500 and fees of 300, the balance, accrued profit, net and invoiced columns
    // rise by 500, the two fee columns rise by 300, and clc_last_inv_amnt is replaced by 500.
    // ISNULL matters because Null plus 500 is Null, which would lose the amount. The values are
    // bound by position, so their order must follow the question marks. Calling this twice for one
    // invoice counts it twice.
    db.Execute(
        Sql{"UPDATE PROJECT SET clc_t_project_balance = ISNULL(clc_t_project_balance, 0) + ?, clc_last_inv_amnt = ?, "
            "clc_t_profit_accrued = ISNULL(clc_t_profit_accrued, 0) + ?, clc_t_net = ISNULL(clc_t_net, 0) + ?, "
            "clc_t_invoiced = ISNULL(clc_t_invoiced, 0) + ?, "
            "clc_phase_t_inv_fees_t = ISNULL(clc_phase_t_inv_fees_t, 0) + ?, "
            "clc_phase_t_inv_fees_fix = ISNULL(clc_phase_t_inv_fees_fix, 0) + ? WHERE project_id = ?",
            total, total, total, total, total, fees, fees, place.projectId});
    // An invoice without a phase moves the project alone. Otherwise fees of 300 take a remaining
    // 1000 down to 700 and raise the fixed invoiced fees by 300; a Null remainder counts as 0 and
    // becomes -300.
    if (!place.phaseId.empty()) {
        db.Execute(
            Sql{"UPDATE PROJECT_PHASE SET clc_qv_remaining = ISNULL(clc_qv_remaining, 0) - ?, "
                "clc_invoiced_fees_remaining_t = ISNULL(clc_invoiced_fees_remaining_t, 0) - ?, "
                "clc_invoiced_fees_remaining = ISNULL(clc_invoiced_fees_remaining, 0) - ?, "
                "clc_invoiced_fees_fixed = ISNULL(clc_invoiced_fees_fixed, 0) + ? WHERE project_phase_id = ?",
                fees, fees, fees, fees, place.phaseId});
    }
    transaction.Commit();
}

}  // namespace plqb
