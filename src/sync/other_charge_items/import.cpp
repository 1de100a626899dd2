/*
 * Brings QuickBooks items into the host as expense codes. The SDK way takes records that were
 * already read and fills `account_code`; the qbXML way runs its own query and fills the older
 * `Expense`. Both look for the row by the item's ListID, start a new one when there is none, and
 * otherwise let the job's options decide whether the row is kept as it is. After that, the item's
 * values overwrite the row's.
 */
#include "platform/text.h"
#include "services/dates.h"
#include "services/keys.h"
#include "services/requests.h"
#include "sync/common/filters.h"
#include "sync/common/import_loop.h"
#include "sync/common/item_import.h"
#include "sync/common/links.h"
#include "sync/other_charge_items/fields.h"
#include "sync/other_charge_items/other_charge_items.h"

namespace plqb {
namespace {

std::string LogLead(std::string_view name) {
    return ImportLogLead("Expense Codes", "Expense", name);
}

// The SDK way, into the current table.

std::string GetExpenseIDForPL(const Element& item) {
    // "Travel | Air" becomes "Travel:Air". Only the log lead uses it.
    return Replace(item.Text("FullName"), " | ", ":");
}

void ImportExpenseCode(const FetchJob& job, const Element& item) {
    Recordset code = job.db.Edit(Sql{"SELECT * FROM account_code WHERE QBLinkID = ?", item.Text("ListID")});
    if (code.Eof()) {
        code.AddNew();
        // These values are set for a new row only; a later import leaves them as the user has
        // them.
        code.Set({{"account_code_id", NewGUID()}, {"account_type", "Expense"}, {"default_quantity", 1}});
    } else if (job.options.KeepsRow(code, {"modify_date", "modify_date"}, item)) {
        return;
    }

    // An inventory item gives only its cost, taken as 0 when missing. It has no description here,
    // so `code` below falls back to the name.
    const ItemTerms terms =
        item.Name() == "ItemInventoryRet" ? ItemTerms{.cost = item.Get("PurchaseCost").Or(0).Money()} : TermsOf(item);
    const std::string name = ExpenseCodeNameSent(code.Text("name")).ToKeep(code["name"], item.Get("Name")).Text();
    code.Set({{"QBLinkID", item.Text("ListID")},
              {"name", Cut{name}},
              {"code", Cut{terms.description.Or(name).Text()}},
              {"default_amount", terms.cost},
              {"qz_client_id", 1},
              {"modify_date", TodayUTC()}});
    code.Update();
}

// The qbXML way, into the older table.

/// In percent of the cost; the host knows no markdown.
double MarkupOf(const ItemTerms& terms) {
    // Also keeps the division below from a cost of 0.
    if (terms.cost == 0 || terms.price <= terms.cost) return 0;
    // A cost of 80 and a price of 100 give 20 * 100 / 80 = 25, which the send turns back into 100.
    return ((terms.price - terms.cost) * 100).ToDouble() / terms.cost.ToDouble();
}

/// `key` follows the candidates, so that a failure is logged under the last one.
void StartExpense_QBXML(Connection& db, Recordset& expense, const Element& item, std::string& key) {
    const CodeAndSub base = CodeAndSubOf(item, expense, "ExpCode", "ExpSub");
    CodeAndSub name;
    // Code and sub get the same number in each attempt, and each part and the joined key are
    // fitted to their columns before the test. What is tested is thus exactly what is stored. The
    // lambda leaves the accepted candidate in `name` and `key`, which the new row below uses.
    FirstFreeValue(db, "SELECT ExpID from Expense WHERE ExpID = ?;", [&](int attempt) {
        name.code = expense.Fit("ExpCode", NumberedName(base.code, attempt));
        if (!base.sub.empty()) name.sub = expense.Fit("ExpSub", NumberedName(base.sub, attempt));
        key = expense.Fit("ExpID", name.Key());
        return key;
    });

    expense.AddNew();
    expense.Set({{"ExpID", key},
                 {"ExpCode", name.code},
                 {"ExpBillable", -1},
                 {"Tax1_Rate", 0},
                 {"Tax2_Rate", 0},
                 {"Tax3_Rate", 0},
                 {"Reimbursable", 0}});
    if (!IsBlank(name.sub)) expense.Set("ExpSub", name.sub);
}

void ImportExpenseCode_QBXML(const FetchJob& job, const Element& item, std::string& logName) {
    // Set before the database is touched, so that a failure there is logged under this item.
    // StartExpense_QBXML replaces it with the key it is trying.
    logName = item.Text("FullName");
    Recordset expense = job.db.Edit(Sql{"SELECT * FROM Expense WHERE QBLinkID = ?", item.Text("ListID")});
    if (expense.Eof()) {
        StartExpense_QBXML(job.db, expense, item, logName);
    } else if (job.options.KeepsRow(expense, {"LastUpdated", "LastUpdated"}, item)) {
        return;
    }
    FillOlderItem(expense, item, "ExpDescription");
    const ItemTerms terms = TermsOf(item);
    // Both are written even when they are 0, so a markup in the host is lost when the item has no
    // price above its cost.
    expense.Set({{"ExpCost", terms.cost}, {"ExpMarkup", MarkupOf(terms)}});
    expense.Update();
}

}  // namespace

SyncStatus MoveExpenseCodesToPL(const FetchJob& job, const Records& items) {
    const ImportLoop loop{.report = {"MoveExpenseCodesToPL"},
                          .logLead = [](const Element& item) { return LogLead(GetExpenseIDForPL(item)); },
                          .progress = "Getting Account Codes from QuickBooks..."};
    return RunImport(job, loop, items, [&](const Element& item) { ImportExpenseCode(job, item); });
}

SyncStatus MoveExpenseCodesToPL_QBXML(const FetchJob& job) {
    std::string logName;  // a record without an id fails before it has set this
    const ImportLoop loop{
        .report = {"MoveExpenseCodesToPL_QBXML"},
        .logLead = [&](const Element& item) { return LogLead(IdOf(item).empty() ? item.Text("FullName") : logName); },
        .progress = "Getting Expense Items from QuickBooks...",
        .item = [](const Element& item) { return item.Text("Name"); }};
    return RunImport_QBXML(
        job, loop, [&] { return ListQuery_QBXML("ItemOtherChargeQueryRq", job.filters); },
        [&](const Element& item) { ImportExpenseCode_QBXML(job, item, logName); });
}

}  // namespace plqb
