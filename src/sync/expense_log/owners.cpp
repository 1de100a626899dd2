/*
 * Finds out which user owns the slips of a payee. ResolvePayee looks for a user with the payee's
 * link, and otherwise returns the fallback user along with the name of a vendor contact, if there
 * is one. OwnerIn takes the presence of that name as the sign of a vendor and then asks for an
 * owner project by project. That question is settled by a setting holding either a user's key or
 * the key of a role, which the project row turns into a user.
 */
#include "sync/expense_log/owners.h"

#include <algorithm>
#include <array>

#include "platform/error.h"
#include "platform/guid.h"
#include "services/connection.h"
#include "services/settings.h"
#include "sync/expense_log/placeholders.h"

namespace plqb::expense_log {
namespace {

/// A value of DEFAULTVENDOR that names no user but a role in the project, and who stands in when that is vacant.
struct Role {
    std::string_view setting;
    std::array<std::string_view, 3> columns;
};

constexpr Role kRoles[] = {
    {"00000000-0000-0000-0000-000000000001", {"project_leader_id", "principle_id", "originator_id"}},
    {"00000000-0000-0000-0000-000000000002", {"project_leader_id", "principle_id", "originator_id"}},
    {"00000000-0000-0000-0000-000000000003", {"principle_id", "project_leader_id", "originator_id"}},
    {"00000000-0000-0000-0000-000000000004", {"originator_id", "project_leader_id", "principle_id"}},
};

std::string HolderOf(Connection& db, const Role& role, const std::string& projectId) {
    const Recordset project = db.Open(
        Sql{"SELECT project_leader_id, principle_id, originator_id FROM project WHERE project_id = ?", projectId});
    // The first filled column wins: for the role that starts with originator_id, a project without
    // an originator gives its project_leader_id.
    for (const std::string_view column : role.columns) {
        if (std::string userId = project.Text(column); !userId.empty()) return userId;
    }
    // With all three columns empty, this may create the user, so looking up an owner can write to
    // the database.
    return GetQBExpenseUserID(db);
}

std::string FindDefaultVendorUser(Connection& db, const std::string& projectId) {
    // Without a file name this finds the setting only in the table.
    const std::string setting = gf_ReadSettings("GENERAL", "DEFAULTVENDOR", {}, kRoles[0].setting);
    const Role* role = std::ranges::find(kRoles, setting, &Role::setting);

    // A setting that matches no role is itself taken as a user's key. Text that does not parse as
    // a key ends the search with no owner.
    const std::optional<Guid> user = Guid::Parse(role == std::end(kRoles) ? setting : HolderOf(db, *role, projectId));
    if (!user) return {};
    // The key is looked up in the table because the setting or the project may name a user who has
    // no row there.
    return db.Scalar(Sql{"SELECT user_id FROM [user_table] WHERE user_id = ?", user->ToText()}).Text();
}

/// Nothing when no vendor contact has that link.
std::optional<std::string> GetContactNameByQBID(Connection& db, std::string_view listId) {
    // An error counts as no vendor, so the payee's slips then go to the fallback user.
    return OrOnError(std::optional<std::string>(), [&] {
        const Recordset vendor = db.Open(Sql{"SELECT contact_name FROM [contact] WHERE QB_ID = ?", listId});
        return vendor.Eof() ? std::nullopt : std::optional(vendor.Text("contact_name"));
    });
}

}  // namespace

std::string Payee::OwnerIn(Connection& db, const std::string& projectId) const {
    return vendorName ? GetDefaultVendorUserID(db, projectId) : userId;
}

Payee ResolvePayee(Connection& db, std::string_view listId, const std::string& fallbackUserId) {
    if (listId.empty()) return {fallbackUserId};

    std::string userId = gf_GetSQLValue(db, Sql{"SELECT user_id FROM [user_table] WHERE QBLinkID = ?", listId});
    if (!userId.empty()) return {std::move(userId)};
    return {fallbackUserId, GetContactNameByQBID(db, listId)};
}

std::string GetDefaultVendorUserID(Connection& db, const std::string& projectId) {
    return OrOnError(std::string(), [&] { return FindDefaultVendorUser(db, projectId); });
}

}  // namespace plqb::expense_log
