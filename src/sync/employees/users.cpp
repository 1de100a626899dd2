#include "sync/employees/users.h"

#include <fmt/core.h>

#include "platform/error.h"
#include "platform/text.h"
#include "services/keys.h"
#include "services/log.h"
#include "services/state.h"

namespace plqb {
namespace {

void SetQBEmployeeRates(Recordset& userHr, const Element& employee, const RateSettings& rates) {
    constexpr RateColumns kColumns{"bill_rate", "cost_rate"};
    rates.SetDefaults(userHr, kColumns);
    if (g_strQBCountry != "US" || !rates.fromPayroll) return;

    for (const Element& earnings : employee["EmployeePayrollInfo"].Children("Earnings")) {
        if (earnings.Has("Rate")) return rates.SetFromPayroll(userHr, kColumns, earnings.Get("Rate").Money());
    }
}

void AddUserHomePages(Connection& db, const std::string& userId) {
    constexpr std::string_view kSystemPages = "NEWS TIMEEXPENSE APPOINTMENTS TODO INVOICING PROFITABILITY";
    for (const Recordset& page : db.Open(Sql{"SELECT home_master_id, form_name FROM home_master"})) {
        if (db.Exists(Sql{"SELECT home_id from home where user_id = ? AND home_master_id = ?", userId,
                          page["home_master_id"]})) {
            continue;
        }
        const bool isSystem =
            !page.IsNull("form_name") && kSystemPages.find(page.Text("form_name")) != std::string_view::npos;
        db.Execute(
            Sql{"INSERT INTO home(home_id,home_name,home_master_id,user_id,flag_system,qz_client_id) "
                "VALUES(newid(),?,?,?,?,1)",
                page.Text("form_name"), page["home_master_id"], userId, isSystem ? 1 : 0});
    }
}

}  // namespace

void AddQBEmployeeUserRows(Connection& db, const NewUser& user, const Element& employee, const RateSettings& rates) {
    const std::string listId = employee.Text("ListID");
    const std::string optionsId = NewGUID();
    const std::string hrId = NewGUID();

    db.Insert("[user_table]", {{"user_id", user.userId},
                               {"contact_id", user.contactId},
                               {"qblinkid", listId},
                               {"qz_client_id", 1},
                               {"tab_number", 1},
                               {"is_active", 1},
                               {"status", "Active"},
                               {"user_logon", user.name},
                               {"clc_user_name", user.name},
                               {"calendar_set_assigned", 0}});
    db.Insert("user_sync_options",
              {{"user_sync_options_id", optionsId}, {"user_id", user.userId}, {"qblinkid", listId}});

    Recordset hr = db.NewRow("user_hr");
    hr.Set({{"user_hr_id", hrId}, {"qz_client_id", 1}, {"user_id", user.userId}, {"qblinkid", listId}});
    IgnoringErrors([&] { SetQBEmployeeRates(hr, employee, rates); });
    hr.Update();

    // These rows and the user's refer to each other, so one side has to wait for the other.
    db.Execute(Sql{"UPDATE [user_table] SET user_sync_options_id = ?, user_hr_id = ? WHERE user_id = ?", optionsId,
                   hrId, user.userId});

    if (!db.Exists(Sql{"SELECT QBLinkID from [user_contact] WHERE QBLinkID = ?;", listId})) {
        db.Insert("user_contact", {{"user_contact_id", NewGUID()},
                                   {"user_id", g_strSyncUserID},
                                   {"contact_id", user.contactId},
                                   {"qz_client_id", 1},
                                   {"QBLinkID", listId}});
    }
    AddUserHomePages(db, user.userId);
}

void StoreFetchedUsers(Connection& db, std::span<const std::string> userIds) {
    if (userIds.empty()) return;
    // The host reads the list as one value, so it is not split; a host whose PLSTable holds no more than a Text field
    // of Jet takes the ids of six users at most. The fetch does not fail for it, but the log says so.
    try {
        db.Execute(Sql{"DELETE FROM PLSTable WHERE ParamName='PLQB_FETCHEDUSERS'"});
        db.Execute(
            Sql{"INSERT INTO PLSTable (ParamName, ParamValue) VALUES ('PLQB_FETCHEDUSERS', ?)", Join(userIds, ",")});
    } catch (const Error& error) {
        WriteLog(
            fmt::format("MoveEmployeesToPL: The ids of the {} users that this fetch created could not be written "
                        "to PLSTable as PLQB_FETCHEDUSERS: {}",
                        userIds.size(), error.Description()));
    }
}

}  // namespace plqb
