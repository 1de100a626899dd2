/*
 * Answers the lookups that a transferred line needs: links of host rows, classes, income accounts
 * and vendor types. Nearly all of them rest on one rule: an empty key or link is answered as "not
 * found" without asking the database, because it could match rows whose link is blank. `LookUp`
 * applies the rule to single texts, and `FindByLink` to whole queries by handing out a cursor
 * without rows. The text lookups do not tell a failed query from a missing row.
 */
#include "services/line_lookups.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/error.h"
#include "platform/text.h"
#include "services/connection.h"
#include "services/settings.h"

namespace plqb {
namespace {

using KeyedQuery = SqlLiteral<1>;

/// What a lookup by an empty link finds. It is read as any other answer, and has nothing to change.
class NoRows final : public Cursor {
public:
    [[nodiscard]] int RecordCount() const override { return 0; }
    [[nodiscard]] bool Eof() const override { return true; }
    // Quiet, unlike `MoveNext`, so code that rewinds before testing `Eof` works on this cursor
    // too.
    void MoveFirst() override {}
    void MoveNext() override { NoCurrentRow(); }

    [[nodiscard]] bool HasField(std::string_view /*column*/) const override { return false; }
    [[nodiscard]] Value Get(std::string_view /*column*/) const override { NoCurrentRow(); }
    [[nodiscard]] Value GetAt(int /*position*/) const override { NoCurrentRow(); }
    // Agrees with `HasField`: no column exists here, so the error is about the column and not
    // about a missing record.
    [[nodiscard]] int DefinedSize(std::string_view column) const override {
        throw Error(errors::kNoSuchField, "Item cannot be found in the collection: " + std::string(column) + ".");
    }

    void Set(std::string_view /*column*/, const Value& /*value*/) override { NoCurrentRow(); }
    void AddNew() override { NoCurrentRow(); }
    void Update() override { NoCurrentRow(); }
    // There is never an edit to drop, since `AddNew` and `Set` both throw.
    void CancelUpdate() override {}
    void Delete() override { NoCurrentRow(); }

private:
    // Being `[[noreturn]]`, it lets the getters above end without a return value.
    [[noreturn]] static void NoCurrentRow() {
        throw Error(errors::kNoCurrentRecord,
                    "Either BOF or EOF is True, or the current record has been deleted. "
                    "Requested operation requires a current record.");
    }
};

std::string LookUp(Connection& db, KeyedQuery query, std::string_view key) {
    return key.empty() ? std::string() : gf_GetSQLValue(db, Sql{query, key});
}

// The inner join yields no row for a project code that has no company code, even if that code has
// a link of its own.
constexpr KeyedQuery kLinkOfProjectJobCode{
    "SELECT pref_job_codes.QBLinkID from project_job_code inner join pref_job_codes on "
    "pref_job_codes.pref_job_code_id = project_job_code.pref_job_code_id "
    "WHERE project_job_code_ID = ?;"};

/// Projects, activities and expense codes each have a class, and groups that have one too.
struct ClassOwner {
    // The queries run in this order, each fed with a key: link to key, key to own class, key to
    // group, group to the group's class.
    KeyedQuery keyOfLink, ownClass, group, groupClass;
};

constexpr ClassOwner kProject{
    "SELECT ProjectID FROM Project WHERE QBLinkID = ?;",
    "SELECT QBClassID FROM Project WHERE ProjectID = ?;",
    "SELECT Top 1 PGID FROM ProjectGroupDetail WHERE ProjectID = ? AND PGID <> 'ALL';",
    "SELECT QBClassID FROM ProjectGroup WHERE PGID = ?;",
};
constexpr ClassOwner kActivity{
    "SELECT ActivityID FROM Activity WHERE QBLinkID = ?;",
    "SELECT QBClassID FROM Activity WHERE ActivityID = ?;",
    "SELECT Top 1 AGID FROM ActivityGroupDetail WHERE ActivityID = ? AND AGID <> 'ALL';",
    "SELECT QBClassID FROM ActivityGroup WHERE AGID = ?;",
};
constexpr ClassOwner kExpense{
    "SELECT ExpID FROM Expense WHERE QBLinkID = ?;",
    "SELECT QBClassID FROM Expense WHERE ExpID = ?;",
    "SELECT Top 1 XGID FROM ExpenseGroupDetail WHERE ExpID = ? AND XGID <> 'ALL';",
    "SELECT QBClassID FROM ExpenseGroup WHERE XGID = ?;",
};

// The owner's own class wins, then that of its group. With no group but 'ALL', the class of 'ALL'
// itself is asked for. A specific group without a class gives the empty text and does not go on to
// 'ALL'.
std::string ClassOf(Connection& db, const ClassOwner& owner, std::string_view link) {
    const std::string key = LookUp(db, owner.keyOfLink, link);
    if (key.empty()) return {};
    if (std::string own = LookUp(db, owner.ownClass, key); !own.empty()) return own;
    const std::string group = LookUp(db, owner.group, key);
    return LookUp(db, owner.groupClass, group.empty() ? "ALL" : group);
}

// A project code that has a company code takes the company's link, even an empty one; its own link
// counts only when there is no company code.
std::string LinkOfProjectActivity(Connection& db, std::string_view key) {
    const std::string companyCode =
        LookUp(db, "SELECT pref_job_code_id FROM project_job_code WHERE project_job_code_ID = ?;", key);
    return companyCode.empty()
               ? LookUp(db, "SELECT QBLinkID FROM project_job_code WHERE project_job_code_ID = ?;", key)
               : LookUp(db, "SELECT QBLinkID FROM pref_job_codes WHERE pref_job_code_id = ?;", companyCode);
}

bool HasEmptyLink(const Sql& query) {
    // One empty value among several is enough. A query without values has none, so it goes to the
    // database.
    return std::ranges::any_of(query.Values(), [](const Value& link) { return link.Text().empty(); });
}

}  // namespace

Recordset FindByLink(Connection& db, const Sql& query) {
    if (HasEmptyLink(query)) return Recordset(std::make_unique<NoRows>());
    return db.Open(query);
}

Value ScalarByLink(Connection& db, const Sql& query) {
    const Recordset rows = FindByLink(db, query);
    return rows.Eof() ? Value() : rows.At(0);
}

std::string GetQBProjectIncomeAccountID(Connection& db, std::string_view projectId, LineItemType kind) {
    if (projectId.empty()) return {};
    // The enum's number is compared with the stored column, so renumbering `LineItemType` would
    // break the match with existing rows.
    return gf_GetSQLValue(
        db, Sql{"SELECT QBIncomeAccountID FROM QBProjectAccounts WHERE ProjectID = ? AND LineItemType = ?;", projectId,
                static_cast<int>(kind)});
}

std::string GetQBClassIDForLine(Connection& db, const LineSubject& line) {
    // The job's class beats that of the item. After that a service item decides alone: when it has
    // no class, the other-charge item is not tried.
    if (std::string projectClass = ClassOf(db, kProject, line.job); !projectClass.empty()) return projectClass;
    return line.serviceItem.empty() ? ClassOf(db, kExpense, line.otherChargeItem)
                                    : ClassOf(db, kActivity, line.serviceItem);
}

std::string GetQBLinkIDForEntity(Connection& db, LinkedEntity kind, std::string_view key) {
    switch (kind) {
        case LinkedEntity::Employee: return LookUp(db, "SELECT QBLinkID FROM [user_table] WHERE user_id = ?;", key);
        case LinkedEntity::Client: return LookUp(db, "SELECT QBLinkID FROM contact WHERE contact_id = ?;", key);
        case LinkedEntity::Project: return LookUp(db, "SELECT QBLinkID FROM Project WHERE project_id = ?;", key);
        case LinkedEntity::ProjectPhase:
            return LookUp(db, "SELECT QBLinkID FROM Project_phase WHERE project_phase_id = ?;", key);
        case LinkedEntity::Activity: return LookUp(db, kLinkOfProjectJobCode, key);
        case LinkedEntity::ProjectActivity: return LinkOfProjectActivity(db, key);
        case LinkedEntity::Expense: return LookUp(db, "SELECT QBLinkID FROM Expense WHERE ExpID = ?;", key);
        case LinkedEntity::AccountCode:
            return LookUp(db, "SELECT QBLinkID FROM account_code WHERE account_code_id = ?;", key);
    }
    // Reached only by a value outside the cases above, which then has no link.
    return {};
}

std::string GetQBLinkIDForOlderTimeCode(Connection& db, std::string_view key) {
    if (key.empty()) return {};
    // One read tells both what a project's job code links to and that the key is none: a key of the other form is
    // no GUID, which the database may refuse to compare, or no project's job code.
    const std::optional<std::string> ofProjectCode = OrOnError(std::optional<std::string>(), [&] {
        const Recordset row = db.Open(Sql{kLinkOfProjectJobCode, key});
        return row.Eof() ? std::optional<std::string>() : std::optional(row.Text("QBLinkID"));
    });
    // A row found ends the search even if its link is the empty text; only no row or an error goes
    // on to `Activity`.
    if (ofProjectCode) return *ofProjectCode;
    return LookUp(db, "SELECT QBLinkID FROM Activity WHERE ActivityID = ?;", key);
}

std::string GetValueListDescription(Connection& db, std::string_view valueId) {
    return Trim(LookUp(db, "SELECT description FROM value_lists_values WHERE vl_values_id = ?", valueId));
}

Sql GetVendorContactTypeList(Connection& db) {
    // Without a file name this finds the setting only in the table. Every id is followed by the separator.
    const std::string setting =
        OrOnError(std::string(), [] { return gf_ReadSettings("GENERAL", "VENDORCONTYPE", {}, {}); });
    std::vector<std::string> ids = Split(setting, ".|");
    // "7.|9.|" splits into "7", "9" and an empty piece after the last separator, which is dropped
    // here.
    if (!ids.empty()) ids.pop_back();

    std::vector<std::string> types;
    for (const std::string& id : ids) {
        // An id without a description, or whose lookup fails, is left out of the list.
        if (std::string type = GetValueListDescription(db, id); !type.empty()) types.push_back(std::move(type));
    }
    // The list always has an element, so a query built around it has something to compare with
    // even when no vendor type is set.
    return types.empty() ? Sql{"'Nothing'"} : Sql::List(types);
}

}  // namespace plqb
