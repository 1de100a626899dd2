/*
 * Answers questions about the host's time_expense rows and project phases by their QBLinkID, and
 * adds a user to a project when the membership is lacking. The slip tests read through FindByLink
 * and differ only in what they demand of the rows that share the link.
 */
#include "sync/common/slips.h"

#include "platform/text.h"
#include "services/keys.h"
#include "services/line_lookups.h"

namespace plqb {

// The inner join means that a phase whose project row is gone counts as not found. Where several
// phases carry the link, the first row is taken.
std::optional<SlipPhase> FindPhase(Connection& db, std::string_view jobListId) {
    const Recordset row =
        FindByLink(db, Sql{"SELECT P.project_id, project_phase_id, phase_name, project_name, project_number, P.status "
                           "FROM project_phase PP INNER JOIN project P ON PP.project_id = P.project_id "
                           "WHERE PP.QBLinkID = ?",
                           jobListId});
    if (row.Eof()) return std::nullopt;
    return SlipPhase{.place = {row.Text("project_id"), row.Text("project_phase_id")},
                     .phaseName = row.Text("phase_name"),
                     .projectName = row.Text("project_name"),
                     .projectNumber = row.Text("project_number"),
                     .projectStatus = row.Text("status")};
}

bool HasSlip(Connection& db, std::string_view link) {
    return !FindByLink(db, Sql{"SELECT time_expense_id FROM time_expense WHERE QBLinkID = ?", link}).Eof();
}

// An unapproved slip with this link gives false here, though HasSlip gives true for it.
bool IsSentSlip(Connection& db, std::string_view link) {
    return !FindByLink(db,
                       Sql{"SELECT time_expense_id FROM time_expense WHERE QBLinkID = ? AND flag_approved = 1", link})
                .Eof();
}

// One link can stand on several slips, so the loop looks at each until one is billed; no slip at
// all gives false.
bool IsAnySlipInvoiced(Connection& db, std::string_view link) {
    for (const Recordset& slip :
         FindByLink(db, Sql{"SELECT invoice_id, completion_image FROM time_expense WHERE QBLinkID = ?", link})) {
        if (!slip.Text("invoice_id").empty() || EqualsNoCase(slip.Text("completion_image"), slip_image::kBilled)) {
            return true;
        }
    }
    return false;
}

void EnsureMember(Connection& db, std::string_view projectId, std::string_view userId, Assignments columns) {
    if (db.Exists(Sql{"SELECT project_member_id FROM project_member WHERE project_id = ? AND user_id = ?", projectId,
                      userId})) {
        return;
    }
    Recordset member = db.NewRow("project_member");
    member.Set({{"project_member_id", NewGUID()},
                {"project_id", projectId},
                {"user_id", userId},
                {"qz_client_id", 1},
                {"flag_active", 1},
                {"shuffle", 0},
                {"bill_rate", 1}});
    // Set after the defaults, so a caller's bill_rate, for instance, replaces the 1 above.
    member.Set(columns);
    member.Update();
}

}  // namespace plqb
