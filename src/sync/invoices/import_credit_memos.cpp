/*
 * Turns credit memos fetched from QuickBooks into credits on the host's projects.
 * `MoveCreditMemosToPL` hands each memo to `ImportCreditMemo`, which drops those without a usable
 * project or already linked, then gathers the keys and the amount in one `Credit`. The writing
 * steps share that `Credit` and run inside one database transaction, committed only after the last
 * of them, so that the credit and its effect on the project's totals belong together.
 */
#include "platform/text.h"
#include "services/dates.h"
#include "services/keys.h"
#include "services/line_lookups.h"
#include "sync/common/phases.h"
#include "sync/invoices/import_sales.h"
#include "sync/invoices/invoice_import.h"

namespace plqb::sales {
namespace {

/// The name and the code of the account code to which credits are booked. Their rows hold this text, not its key.
constexpr std::string_view kCreditAccount = "FROMQB";

// Filled once per memo, so that the transaction, its item and the project's totals agree on keys
// and amount. An empty amount means that the memo gave no TotalAmount: the transaction row then
// gets no amounts, while the item and the totals take 0.
struct Credit {
    std::string transactionId;
    std::string projectId;
    std::string contactId;
    std::optional<Currency> amount;
};

/// It takes the key of the first credit that needs it.
void EnsureCreditAccount(Connection& db, const Credit& credit) {
    const Sql existing{"SELECT account_code_id FROM [account_code] WHERE [name] = ? AND [code] = ?;", kCreditAccount,
                       kCreditAccount};
    if (db.Exists(existing)) return;
    db.Insert("account_code", {{"account_code_id", credit.transactionId},
                               {"qz_client_id", 1},
                               {"account_type", "Expense"},
                               {"name", kCreditAccount},
                               {"code", kCreditAccount},
                               {"default_amount", 0},
                               {"default_quantity", 0}});
}

void AddTransaction(Connection& db, const Element& memo, const Credit& credit) {
    // The names are copied into the row, cut to the lengths given below. A memo that is already
    // linked is skipped on later runs, so this import does not refresh the copies after a rename.
    const Recordset names =
        db.Open(Sql{"SELECT project_name, project_number, contact_name FROM project "
                    "INNER JOIN contact ON project.contact_id = contact.contact_id WHERE project.project_id = ?",
                    credit.projectId});

    Recordset row = db.NewRow("transaction_table");
    row.Set({{"trans_id", credit.transactionId},
             {"account_code", kCreditAccount},
             {"account_name", kCreditAccount},
             {"transaction_date", DateOf(memo)},
             {"contact_id", credit.contactId},
             {"Project_ID", credit.projectId},
             {"qz_client_id", 1},
             {"flag_credit", 1},
             {"clc_transaction_type", "Credit"},
             {"QBLinkID", IdOf(memo)},
             {"modify_date", TodayUTC()},
             {"clc_contact_name", Left(names.Text("contact_name"), 100)},
             {"clc_project_number", Left(names.Text("project_number"), 50)},
             {"clc_project_name", Left(names.Text("project_name"), 100)}});
    if (const std::optional<DateTime> created = DayCreated(memo)) row.Set("create_date", *created);
    if (credit.amount) row.Set({{"amount", credit.amount}, {"clc_credit", credit.amount}});
    row.Update();
}

void AddItem(Connection& db, const Element& memo, const Credit& credit) {
    // The preference is the reverse of `DateOf`: the day of creation comes first. A memo dated 3
    // May but entered on 5 May gets a transaction of 3 May with an item of 5 May.
    const DateTime created = DayCreated(memo).value_or(DateOf(memo));
    db.Insert("transaction_items", {{"transaction_item_id", NewGUID()},
                                    {"trans_id", credit.transactionId},
                                    {"project_id", credit.projectId},
                                    {"account_code", kCreditAccount},
                                    {"account_text", kCreditAccount},
                                    {"amount", credit.amount.value_or(0)},
                                    {"clc_credit", credit.amount.value_or(0)},
                                    {"qz_client_id", 1},
                                    {"flag_credit", 1},
                                    {"trans_type", "Credit"},
                                    {"tran_item_date", created},
                                    {"create_date", created},
                                    {"modify_date", TodayUTC()}});
}

/// The host counts a credit as paid, too.
void MoveProjectTotals(Connection& db, const Credit& credit) {
    // A credit of 50 takes a credit total of 200 to 250, a paid total of 300 to 350 and a balance
    // of 400 to 350. `ISNULL` matters because NULL plus 50 stays NULL in SQL. The changes are
    // relative, so running this twice for one memo would count it twice; the link check in
    // `ImportCreditMemo` prevents that.
    const Currency amount = credit.amount.value_or(0);
    db.Execute(
        Sql{"UPDATE project SET clc_t_credit = ISNULL(clc_t_credit, 0) + ?, clc_t_paid = ISNULL(clc_t_paid, 0) + ?, "
            "clc_t_project_balance = ISNULL(clc_t_project_balance, 0) - ? WHERE project_id = ?",
            amount, amount, amount, credit.projectId});
}

void ImportCreditMemo(Connection& db, const Element& memo) {
    if (!IsIssued(memo) || DepthOf(memo["CustomerRef"]) == 0) return;

    const Recordset project = FindByLink(
        db, Sql{"SELECT project_id, contact_id FROM Project WHERE QBLinkID = ?", memo.Text("CustomerRef/ListID")});
    // `Eof` has to be tested before the row is read. The link check makes a repeated fetch of the
    // same memo harmless to the totals.
    if (project.Eof() || project.IsNull("contact_id") || HasLink(db, "[transaction_table]", IdOf(memo))) return;

    const Credit credit{.transactionId = NewGUID(),
                        .projectId = project.Text("project_id"),
                        .contactId = project.Text("contact_id"),
                        .amount = AmountAt(memo, "TotalAmount")};
    // Opened only after the amount has been read, so a TotalAmount that is no number raises before
    // anything is written.
    Transaction transaction(db);
    EnsureCreditAccount(db, credit);
    AddTransaction(db, memo, credit);
    AddItem(db, memo, credit);
    MoveProjectTotals(db, credit);
    transaction.Commit();
}

}  // namespace
}  // namespace plqb::sales

namespace plqb {

SyncStatus MoveCreditMemosToPL(const FetchJob& job, const Records& memos) {
    return RunImport(job, sales::CreditMemoLoop("MoveCreditMemosToPL"), memos,
                     [&](const Element& memo) { sales::ImportCreditMemo(job.db, memo); });
}

}  // namespace plqb
