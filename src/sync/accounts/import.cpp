/*
 * Stores QuickBooks accounts in the host's AccountList, matching each to its row by the ListID
 * held in QBLinkID. Both entry points hand a per-account function to a shared import loop: one
 * walks records already collected, the other supplies a query built from the job's filters. Both
 * find or begin a row, resolve the parent's key and fill the common columns, and nothing is stored
 * until Update. They part ways over a parent that the host lacks, over absent fields and over a
 * refused update.
 */
#include <fmt/core.h>

#include "services/cleaning.h"
#include "services/customer_pull.h"
#include "services/dates.h"
#include "services/log.h"
#include "services/state.h"
#include "sync/accounts/account_types.h"
#include "sync/accounts/accounts.h"
#include "sync/common/filters.h"
#include "sync/common/import_loop.h"
#include "sync/common/records.h"

namespace plqb {
namespace {

std::string LogLead(const Element& account) {
    return fmt::format("Error in Accounts transfer to  {}. Account = {}", g_varProductName, account.Text("FullName"));
}

ImportLoop AccountLoop(std::string_view procedure) {
    return {.report = {procedure}, .logLead = LogLead, .progress = "Getting Accounts from QuickBooks..."};
}

/// The account's row, or a pending new one; nothing when the run's options keep the row as it is.
std::optional<Recordset> RowToStore(const FetchJob& job, const Element& account) {
    const std::string listId = account.Text("ListID");
    Recordset row = job.db.Edit(Sql{"SELECT * FROM AccountList WHERE QBLinkID = ?", listId});
    if (row.Eof()) {
        row.AddNew();
        // Set on a new row only, so a later change of the number in QuickBooks leaves the key that
        // child rows hold in ParentAccountID intact. An account without a number takes its ListID
        // as the key.
        row.Set("AccountID", NullIfEmpty(account.Text("AccountNumber")).Or(listId));
    } else if (job.options.KeepsRow(row, {"LastUpdated", "LastUpdated"}, account)) {
        return std::nullopt;
    }
    return row;
}

/// The host's key of the account's parent; Null when it has none, or the host does not know it.
Value ParentKeyOf(Connection& db, const Element& account) {
    const std::string parent = account.Text("ParentRef/ListID");
    return parent.empty() ? Value() : db.Scalar(Sql{"SELECT AccountID FROM AccountList WHERE QBLinkID = ?;", parent});
}

void FillAccount(Recordset& row, const Element& account, const Value& parentKey) {
    row.Set({{"AccountName", ReplaceJunkChars(account.Text("Name"))},
             {"QBLinkID", account.Text("ListID")},
             {"LastUpdated", NowUTC()}});
    // With a Null key the column is not written, so an existing row keeps the parent it has.
    if (!parentKey.IsNull()) row.Set("ParentAccountID", parentKey);
}

void ImportAccount(const FetchJob& job, const Element& account) {
    std::optional<Recordset> row = RowToStore(job, account);
    if (!row) return;

    Value parentKey = ParentKeyOf(job.db, account);
    // Only an account that names a parent gets here with a Null key worth a pull. The key is
    // looked up again afterwards, and if it is still Null the account is stored without it.
    if (parentKey.IsNull() && account.Has("ParentRef")) {
        PullRecord(job.db, enAccounts, account.Text("ParentRef/ListID"));
        parentKey = ParentKeyOf(job.db, account);
    }
    FillAccount(*row, account, parentKey);
    // Must follow FillAccount, as an absent description falls back to the AccountName just set
    // there. An active account gives 0, an inactive one -1, the True of Jet.
    row->Set(
        {{"AccountTypeID", account.Has("AccountType") ? MapQBAccountType(account.Text("AccountType")) : kOtherIncome},
         {"AccountDesc", account.Get("Desc").Or(row->Text("AccountName"))},
         {"IsInActive", IsActive(account) ? 0 : -1}});
    row->Update();
}

/// On this way a parent that the host lacks is not fetched.
void ImportAccount_QBXML(const FetchJob& job, const Element& account) {
    std::optional<Recordset> row = RowToStore(job, account);
    if (!row) return;

    FillAccount(*row, account, ParentKeyOf(job.db, account));
    // From here on, a field that the response lacks leaves its column alone, with no default put
    // in.
    if (account.Has("IsActive")) row->Set("IsInActive", account.Get("IsActive").Bool() ? 0 : -1);
    if (account.Has("AccountType")) row->Set("AccountTypeID", GetAccountTypeIDForPL(account.Text("AccountType")));
    if (account.Has("Desc")) row->Set("AccountDesc", account.Text("Desc"));
    try {
        row->Update();
    } catch (const Error& error) {
        // That is how Jet refuses an account number that another row has; not worth a question for each.
        if (error.Number() != errors::kUnspecified) throw;
        // The account is skipped and the loop goes on to the next.
        LogError(LogLead(account), error);
    }
}

}  // namespace

SyncStatus MoveAccountsToPL_QBFC(const FetchJob& job, const Records& accounts) {
    return RunImport(job, AccountLoop("MoveAccountsToPL_QBFC"), accounts,
                     [&](const Element& account) { ImportAccount(job, account); });
}

SyncStatus MoveAccountsToPL(const FetchJob& job) {
    ImportLoop loop = AccountLoop("MoveAccountsToPL");
    loop.item = [](const Element& account) { return account.Text("Name"); };
    loop.asksBeforeFirst = true;
    loop.cancelsBeforeFirst = true;
    return RunImport_QBXML(
        job, loop, [&] { return ListQuery_QBXML("AccountQueryRq", job.filters); },
        [&](const Element& account) { ImportAccount_QBXML(job, account); });
}

}  // namespace plqb
