#include "sync/expense_log/placeholders.h"

#include <fmt/core.h>

#include "services/keys.h"
#include "services/log.h"

namespace plqb::expense_log {
namespace {

/// The import goes on without the row: most lines do not need it.
template <typename Step>
void OrLog(std::string_view row, std::string_view table, Step&& step) {
    // Only an Error is caught here; an exception of another type still ends the import.
    try {
        step();
    } catch (const Error& error) {
        LogError(fmt::format("Could not add a record with {} to the {} table.", row, table), error);
    }
}

// The name is the identity of the row: if it is renamed in the host, the next run finds nothing
// and inserts a second one.
std::string EnsureAccountCode(Connection& db) {
    const Value existing = db.Scalar(Sql{"SELECT account_code_id FROM account_code WHERE name = ?", kOutsideService});
    if (!existing.IsNull()) return existing.Text();

    // The key is generated here rather than read back, so it can be returned straight after the
    // insert.
    std::string key = NewGUID();
    db.Insert("account_code", {{"account_code_id", key},
                               {"qz_client_id", 1},
                               {"account_type", "expense"},
                               {"name", kOutsideService},
                               {"code", "From QuickBooks"},
                               {"default_amount", 0},
                               {"default_quantity", 0},
                               {"QBLinkID", kNull},
                               {"modify_date", kNull}});
    return key;
}

void EnsureJobCode(Connection& db) {
    // The text searched for must stay the same as the description inserted below, or each run
    // would add another row.
    if (db.Exists(Sql{"SELECT pref_job_code_id FROM pref_job_codes WHERE description = 'Expense'"})) return;
    db.Insert("pref_job_codes", {{"pref_job_code_id", NewGUID()},
                                 {"pref_project_types_id", kDefaultKey},
                                 {"cap_flag", 0},
                                 {"sort_order", 1},
                                 {"bill_rate", 0},
                                 {"shuffle", 0},
                                 {"active_flag", 1},
                                 {"add_flag", 0},
                                 {"qz_client_id", 1},
                                 {"description", "Expense"},
                                 {"parent_id", kNull},
                                 {"tax_rate_percent", 0},
                                 {"use_tax_rate_1", 0},
                                 {"use_tax_rate_2", 0},
                                 {"QBLinkID", kNull},
                                 {"modify_date", kNull}});
}

enum class Rates { Without, With };

// Returns the key of the user with that logon, creating the user together with a contact when
// there is none. `rates` matters only on creation: a user who already exists is returned as found,
// without a look at user_hr.
std::string EnsureUser(Connection& db, std::string_view logon, Rates rates) {
    const Value existing = db.Scalar(Sql{"SELECT user_id FROM [user_table] WHERE user_logon = ?", logon});
    if (!existing.IsNull()) return existing.Text();

    // Both keys are made before either insert, because the user row and the contact row each refer
    // to the other.
    std::string userId = NewGUID();
    const std::string contactId = NewGUID();
    // The two or three inserts belong together, so that a later run cannot find the logon of a
    // user whose contact was never written.
    Transaction transaction(db);
    db.Insert("user_table", {{"user_id", userId},
                             {"contact_id", contactId},
                             {"user_logon", logon},
                             {"status", "Active"},
                             {"clc_user_name", logon},
                             {"qz_client_id", 1}});
    db.Insert("contact", {{"user_id", userId},
                          {"contact_id", contactId},
                          {"contact_name", logon},
                          {"clc_contact_name_display", logon},
                          {"clc_flag_billing", "media:///checkbox_unchecked.gif"},
                          {"clc_flag_active", 1},
                          {"qz_client_id", 1}});
    if (rates == Rates::With) {
        db.Insert("user_hr", {{"user_hr_id", NewGUID()},
                              {"qz_client_id", 1},
                              {"bill_rate", 1},
                              {"cost_rate", 1},
                              {"is_hourly", 0},
                              {"user_id", userId}});
    }
    transaction.Commit();
    return userId;
}

}  // namespace

Placeholders EnsurePlaceholders(Connection& db) {
    Placeholders keys;
    // The key is stored before the job code is tried, so a failure there still leaves the account
    // code usable.
    OrLog(R"(ExpID = "Outside Service")", "account code", [&] {
        keys.accountCodeId = EnsureAccountCode(db);
        EnsureJobCode(db);
    });
    // A separate step, so that trouble with the account code does not cost the import its user.
    OrLog(R"(EmployeeID = "FROMQB")", "User", [&] { keys.userId = EnsureUser(db, "FromQB", Rates::Without); });
    return keys;
}

void EnsurePlaceholders_QBXML(Connection& db) {
    OrLog(R"(ExpID = "FROMQB:")", "Expense", [&] {
        if (db.Exists(Sql{"SELECT ExpID FROM Expense WHERE ExpID = ?", kFromQBExpenseCode})) return;
        db.Execute(
            Sql{"INSERT INTO Expense(ExpID,ExpCode,ExpSub,ExpDescription,ExpCost,ExpMarkup,ExpBillable,"
                "Tax1_Rate,Tax2_Rate,Tax3_Rate,Reimbursable,Exp_Memo,QBLinkID,LastUpdated) "
                "VALUES(?,'FROMQB','','From QuickBooks',0,0,-1,0,0,0,-1,'',NULL,NULL);",
                kFromQBExpenseCode});
    });
}

std::string GetQBExpenseUserID(Connection& db) {
    // Created with a user_hr row, unlike "FromQB".
    return OrOnError(std::string(), [&] { return EnsureUser(db, "QBExpense", Rates::With); });
}

}  // namespace plqb::expense_log
