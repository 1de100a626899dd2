/*
 * Sends the host's expense codes to QuickBooks as items, by the SDK or by qbXML. Each public
 * sender runs the loop, skips the placeholder code, and asks for a plan that says whether to add
 * or modify. The add and modify functions build the request with the fillers from fields.h and
 * hand it to `kSdk` or `kQbxml`, which know how to send it and how to tell the user of a refusal.
 * A successful add writes the new ListID back to the host.
 */
#include <fmt/core.h>

#include "platform/text.h"
#include "services/dates.h"
#include "services/requests.h"
#include "services/state.h"
#include "sync/common/item_send.h"
#include "sync/common/links.h"
#include "sync/common/refusals.h"
#include "sync/other_charge_items/fields.h"
#include "sync/other_charge_items/other_charge_items.h"
#include "ui/messages.h"

namespace plqb {
namespace {

constexpr std::string_view kProgress = "Sending Account Codes to QuickBooks...";

constexpr LinkedTable kAccountCodes{"account_code", "account_code_id", "modify_date"};
constexpr LinkedTable kOlderExpenses{"Expense", "ExpID", "LastUpdated"};

/// The code under which fetched expenses without an item are booked. It is never sent.
bool IsPlaceholder(const Recordset& row) {
    // Matches in any case, with or without the colon that ends a code that has no sub-code.
    return EqualsNoCase(row.Text("ExpName"), "FROMQB") || EqualsNoCase(row.Text("ExpName"), "FROMQB:");
}

// The SDK way.

void ReportRefusedExpenseCode(SendRun& run, const Response& response) {
    // An invalid reference ends the run instead of asking whether to go on: the account comes from
    // the settings, so the user has to correct those first.
    if (response.statusCode != status::kInvalidReference) {
        run.AskToContinue(QBErrorText(response));
        return;
    }
    MsgBox(InvalidReferenceText(
        response,
        fmt::format("If this table needs an account, please choose a valid account from the\r\nSync Settings in  {}.",
                    g_varProductName)));
    run.Abort();
}

// What the shared add and modify steps need to know about this way: how to send, under which name
// a failure is reported, and what to do on a refusal.
constexpr ItemExchange kSdk{.send = SendItemRequest,
                            .addFailure = {"AssignExpenseCodeFldValues", ShowProcedureError},
                            .modifyFailure = {"QBAssignExpCodeFldValues"},
                            .onRefusedAdd = ReportRefusedExpenseCode,
                            .onRefusedModify = ReportRefusal,
                            .kind = "Expense Code"};

void AddExpenseCode(SendRun& run, const Recordset& row) {
    // The callback builds a fresh request for each attempt, because the attempt's number goes into
    // the name.
    const auto listId = kSdk.Add(run, [&](int attempt) {
        MessageSet set = fnCreateMsgSetRequest();
        AssignExpenseCodeFldValues(AppendAdd(set, "ItemOtherCharge"), row, attempt);
        return set;
    });
    if (!listId) return;

    kAccountCodes.Link(run.db, row.Text("ExpID"), *listId);
    // A code that already has a date keeps it.
    if (row.IsNull("LastUpdated")) kAccountCodes.Stamp(run.db, row.Text("ExpID"), TodayUTC());
}

void ModifyExpenseCode(SendRun& run, const Recordset& row, const Element& record) {
    const std::string name = row.Text("ExpName");
    const std::string key = row.Text("ExpID");
    kSdk.Modify(run, {name, key}, [&] {
        // The modify has to be of the record's own kind: "ItemInventoryRet" gives "ItemInventory".
        // A name without "Ret" would be used whole.
        const std::string_view kind = record.Name().substr(0, record.Name().rfind("Ret"));
        MessageSet set = fnCreateMsgSetRequest();
        QBAssignExpCodeFldValues(AppendMod(set, kind, record), row, record);
        return set;
    });
}

// The qbXML way.

constexpr QBVersion kItemVersion{3, 0};

constexpr ItemExchange kQbxml{.send = SendItemRequest_QBXML,
                              .addFailure = {"QBXMLExpenseFldValues"},
                              .modifyFailure = {"QBXMLExpenseFldValues"},
                              .onRefusedAdd = ReportRefusedAddByCode,
                              .onRefusedModify = ReportRefusalByCode,
                              .kind = "Expense Code"};

/// This way's retries put their number directly in front of the name, and each numbers the host's name anew.
SentName ExpenseCodeNameSent_QBXML(const Recordset& row) {
    static const std::size_t limit = MaxLengthAt("ItemOtherChargeAddRq/ItemOtherChargeAdd/Name");
    // Without `Numbering::Piled`, Travel is retried as 1Travel and then 2Travel, where the SDK
    // way's second retry is 21Travel.
    return {ItemNameOf(row.Text("ExpName")), limit};
}

void AddExpenseCode_QBXML(SendRun& run, const Recordset& row) {
    const auto listId = kQbxml.Add(run, [&](int attempt) {
        MessageSet document = MessageSet::ForProcessor(kItemVersion);
        FillNewExpenseItem_QBXML(AppendAdd_QBXML(document, "ItemOtherCharge"), row,
                                 ExpenseCodeNameSent_QBXML(row).Tried(attempt));
        return document;
    });
    if (!listId) return;

    const std::string key = row.Text("ExpID");
    // Both tables hold a row under this key and both get the link, but only the older one is
    // dated.
    kAccountCodes.Link(run.db, key, *listId);
    kOlderExpenses.Link(run.db, key, *listId);
    if (row.IsNull("LastUpdated")) kOlderExpenses.Stamp(run.db, key, NowUTC());
}

void ModifyExpenseCode_QBXML(SendRun& run, const Recordset& row, const Element& record) {
    const std::string name = row.Text("ExpDescription");
    const std::string key = row.Text("ExpID");
    kQbxml.Modify(run, {name, key}, [&] {
        MessageSet document = MessageSet::ForProcessor(kItemVersion);
        // The kind is fixed, since this way's plan queries other-charge items only.
        FillChangedExpenseItem_QBXML(AppendMod(document, "ItemOtherCharge", record), row);
        return document;
    });
}

}  // namespace

SyncStatus MoveExpenseCodesToQB(const SendJob& job) {
    const SendLoop loop{.report = {"MoveExpenseCodesToQB", ShowProcedureError},
                        .progress = kProgress,
                        .keyColumn = "ExpID",
                        .item = [](const Recordset& row) { return row.Text("ExpName"); }};
    return RunSend(job, loop, [](SendRun& run, const Recordset& row) {
        // Comes before the plan, so that nothing is asked of QuickBooks for the placeholder.
        if (IsPlaceholder(row)) return;
        const SendPlan plan = PlanSend(run, kExpenseItemSource, row, "QBLinkID", kItemDates);
        if (plan.action == SendPlan::Add) AddExpenseCode(run, row);
        // With SDK major version 1 a changed code is left as it is, while new ones are still
        // added.
        if (plan.action == SendPlan::Modify && g_intSDKMajor != 1) ModifyExpenseCode(run, row, plan.record);
    });
}

SyncStatus MoveExpenseCodesToQB_QBXML(const SendJob& job) {
    // Failures of this run are reported and logged as Activity, so look for that word in the log
    // and not for expense codes.
    const SendLoop loop{.report = {"MoveActivityToQB"},
                        .logLead = "Error in Activity transfer to QB. Activity ID = ",
                        .progress = kProgress,
                        .keyColumn = "ExpID"};
    return RunSend(job, loop, [](SendRun& run, const Recordset& row) {
        if (IsPlaceholder(row)) return;
        const SendPlan plan = PlanSend_QBXML(run, "ItemOtherChargeQueryRq", row, "QBLinkID", kItemDates);
        if (plan.action == SendPlan::Add) AddExpenseCode_QBXML(run, row);
        // This way modifies whatever the SDK's major version is.
        if (plan.action == SendPlan::Modify) ModifyExpenseCode_QBXML(run, row, plan.record);
    });
}

}  // namespace plqb
