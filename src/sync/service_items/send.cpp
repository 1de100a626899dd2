#include "services/dates.h"
#include "services/keys.h"
#include "services/requests.h"
#include "services/state.h"
#include "sync/common/item_import.h"
#include "sync/common/item_send.h"
#include "sync/common/links.h"
#include "sync/common/refusals.h"
#include "sync/service_items/service_items.h"

namespace plqb {
namespace {

constexpr LinkedTable kCompanyCodes{"pref_job_codes", "pref_job_code_id", "modify_date"};
constexpr LinkedTable kProjectCodes{"project_job_code", "project_job_code_id", "modify_date"};
constexpr LinkedTable kOlderActivities{"Activity", "ActivityID", "LastUpdated"};

const LinkedTable& TableOf(const Recordset& row) {
    return row.Text("TableName") == "Pref" ? kCompanyCodes : kProjectCodes;
}

SendLoop ActivityLoop(std::string_view progress) {
    return {.report = {"MoveActivityToQB"},
            .logLead = "Error in Activity transfer to QB. Activity ID = ",
            .progress = progress,
            .keyColumn = "ActivityID",
            .tableColumn = "TableName",
            .parentColumn = "parent_id",
            .namesRefusals = true};
}

std::string NameOf(const Recordset& row) {
    const std::string description = row.Text("ActivityDescription");
    return description.empty() ? "FROM PL" : ItemNameOf(description);
}

std::size_t NameLength() {
    static const std::size_t length = MaxLengthAt("ItemServiceAddRq/ItemServiceAdd/Name");
    return length;
}

/// Whatever its name says, the column holds the job code's active flag.
bool IsActive(const Recordset& row) {
    return row["IsInActive"].Int() == 1;
}

void SetRate(RequestElement element, const Value& rate) {
    if (!rate.IsNull()) element.Set(rate.Double());
}

void FillNewTerms(RequestElement terms, const Recordset& row, std::string_view description) {
    terms["SalesDesc"].Set(description);
    SetRate(terms["SalesPrice"], row["AC_BillRate"]);
    SetRate(terms["PurchaseCost"], row["AC_CostRate"]);
    SetItemAccounts(terms, row);
}

/// The host has no cost rates, so the item keeps its own.
void FillChangedTerms(RequestElement terms, const Recordset& row, std::string_view description) {
    terms["SalesDesc"].Set(description);
    SetRate(terms["SalesPrice"], row["AC_BillRate"]);
}

// The SDK way.

constexpr ItemExchange kSdk{.send = SendItemRequest,
                            .addFailure = {"QBAssignActivityFldValues"},
                            .modifyFailure = {"QBAssignActivityFldValues"},
                            .onRefusedAdd = ReportRefusedAdd,
                            .onRefusedModify = ReportRefusal};

std::string_view SalesDescriptionOf(const Recordset& row) {
    return row["flag_cap"].Or(0).Int() == 1 ? "Basic Services" : "Additional Services";
}

/// What the add makes of the row's name. This way's retries put their number in front of it, with a blank between.
SentName NameSent(const Recordset& row) {
    return {NameOf(row), NameLength(), Numbering::InFrontWithBlank};
}

MessageSet MakeAdd(const Recordset& row, const std::string& parentLink, int attempt) {
    MessageSet set = fnCreateMsgSetRequest();
    const RequestElement item = AppendAdd(set, "ItemService");
    item["Name"].Set(NameSent(row).At(attempt));
    if (!parentLink.empty() && parentLink != kZeroKey) item["ParentRef/ListID"].Set(parentLink);
    if (!row.IsNull("IsInActive")) item["IsActive"].Set(IsActive(row));
    SetItemTaxCode(item);
    FillNewTerms(item["SalesAndPurchase"], row, SalesDescriptionOf(row));
    return set;
}

MessageSet MakeModify(const Recordset& row, const Element& record) {
    MessageSet set = fnCreateMsgSetRequest();
    const RequestElement item = AppendMod(set, "ItemService", record);

    // A sub-item's full name, which a fetch may have left in the row, is no reason to rename it.
    const std::string description = row.Text("ActivityDescription");
    if (ItemNameOf(description) != record.Text("Name") && !NamesSubItem(description, record.Text("Name"))) {
        item["Name"].SetCut(ItemNameOf(description));
    }
    NameSent(row).KeepRetry(item["Name"], record.Text("Name"));
    if (!row.IsNull("IsInActive")) item["IsActive"].Set(IsActive(row));

    if (record.Has("SalesOrPurchase")) {
        item["SalesOrPurchaseMod/Desc"].Set(SalesDescriptionOf(row));
        if (!KeepsItsPercentage(record, row["AC_BillRate"])) {
            SetRate(item["SalesOrPurchaseMod/Price"], row["AC_BillRate"]);
        }
    } else {
        FillChangedTerms(item["SalesAndPurchaseMod"], row, SalesDescriptionOf(row));
    }
    return set;
}

/// Empty when there is no parent, or it has no item yet. A code that breaks a ring of parents goes at the top level,
/// whatever link its parent holds: QuickBooks has no item of it.
std::string ParentLinkOf(const SendRun& run, const Recordset& row) {
    const std::string parent = row.Text("parent_id");
    if (parent.empty() || parent == kZeroKey || run.BreaksRing(row)) return {};

    const LinkedTable& table = TableOf(row);
    return run.db.Scalar("SELECT QBLinkID from " + Sql{table.name} + " WHERE " + table.keyColumn + Sql{" = ?;", parent})
        .Text();
}

void AddActivity(SendRun& run, const Recordset& row) {
    if (!run.ParentIsReady(row)) return;  // a modify carries no parent
    const std::string parentLink = ParentLinkOf(run, row);
    const auto listId = kSdk.Add(run, [&](int attempt) { return MakeAdd(row, parentLink, attempt); });
    if (!listId) return;

    const std::string key = row.Text("ActivityID");
    TableOf(row).Link(run.db, key, *listId);
    if (row.IsNull("LastUpdated")) TableOf(row).Stamp(run.db, key, NowUTC().Date());
}

void SendActivity(SendRun& run, const Recordset& row) {
    const SendPlan plan = PlanSend(run, kServiceItemSource, row, "QBLinkID", kItemDates);
    if (plan.action == SendPlan::Add) AddActivity(run, row);
    if (plan.action == SendPlan::Modify && g_intSDKMajor != 1) {
        const std::string name = row.Text("ActivityDescription");
        const std::string key = row.Text("ActivityID");
        kSdk.Modify(run, {name, key}, [&] { return MakeModify(row, plan.record); });
    }
}

/// A project's own code with the name of one of the company's would only become a numbered twin of its item.
void TieProjectCodesByName(SendRun& run) {
    run.db.Execute(
        Sql{"UPDATE E Set E.pref_job_code_id = ET.pref_job_code_id FROM project_job_code E "
            "INNER JOIN pref_job_codes ET ON E.job_code_name=ET.description WHERE E.pref_job_code_id IS NULL;"});
}

// The qbXML way.

constexpr ItemExchange kQbxml{.send = SendItemRequest_QBXML,
                              .addFailure = {"QBXMLActivityFldValues"},
                              .modifyFailure = {"QBXMLActivityFldValues"},
                              .onRefusedAdd = ReportRefusedAddByCode,
                              .onRefusedModify = ReportRefusalByCode};

/// This way's retries put their number directly in front of the name.
SentName NameSent_QBXML(const Recordset& row) {
    return {NameOf(row), NameLength()};
}

void FillHead_QBXML(RequestElement item, const Recordset& row, std::string_view name) {
    item["Name"].SetCut(name);
    if (!row.IsNull("IsInActive")) item["IsActive"].Set(IsActive(row) ? "1" : "0");
}

/// A fetch keys its row of an item at the top level in the older table by the item's name, not by the code's key. Where
/// the code has no row of its own key there, the row of that name's key, whose item QuickBooks no longer holds, stands
/// for the item added in its place, or the next fetch would add a second row of the name beside the one with the dead
/// link. Both are found by their keys: no add reads the table whole.
void FollowOlderActivity(SendRun& run, const std::string& key, const std::string& name, const std::string& listId) {
    if (run.db.Exists(Sql{"SELECT * FROM Activity WHERE ActivityID = ?", key})) return;
    const Recordset older = run.db.Open(
        Sql{"SELECT ActivityID, ActivitySub, QBLinkID FROM Activity WHERE ActivityID = ?", TopLevelKey(name)});
    if (older.Eof() || !older.Text("ActivitySub").empty()) return;
    const std::string link = older.Text("QBLinkID");
    if (link.empty() || link == listId || !fp_GetUpdateXml(run, "ItemQueryRq", link).IsAbsent()) return;
    kOlderActivities.Link(run.db, older.Text("ActivityID"), listId);
}

void AddActivity_QBXML(SendRun& run, const Recordset& row) {
    const auto listId = kQbxml.Add(run, [&](int attempt) {
        MessageSet document = MessageSet::ForProcessor();
        const RequestElement item = AppendAdd_QBXML(document, "ItemService");
        FillHead_QBXML(item, row, NameSent_QBXML(row).Tried(attempt));
        FillNewTerms(item["SalesAndPurchase"], row, row.Text("ActivityDescription"));
        return document;
    });
    if (!listId) return;

    const std::string key = row.Text("ActivityID");
    TableOf(row).Link(run.db, key, *listId);
    kOlderActivities.Link(run.db, key, *listId);
    FollowOlderActivity(run, key, NameOf(row), *listId);
    if (row.IsNull("LastUpdated")) kOlderActivities.Stamp(run.db, key, NowUTC());
}

void ModifyActivity_QBXML(SendRun& run, const Recordset& row, const Element& record) {
    // The link check of this way finds items of every kind.
    if (record.Name() != "ItemServiceRet") {
        gp_ShowError(Error(errors::kAnswerNotUnderstood, "The linked item is not a service item."), "fp_GetUpdateXml");
        run.Note(SyncStatus::Failed);
        run.AskToTransferRest();
        return;
    }
    const std::string name = row.Text("ActivityDescription");
    const std::string key = row.Text("ActivityID");
    kQbxml.Modify(run, {name, key}, [&] {
        MessageSet document = MessageSet::ForProcessor();
        const RequestElement item = AppendMod(document, "ItemService", record);
        FillHead_QBXML(item, row, NameOf(row));
        NameSent_QBXML(row).KeepRetry(item["Name"], record.Text("Name"));
        FillChangedTerms(item["SalesAndPurchaseMod"], row, row.Text("ActivityDescription"));
        return document;
    });
}

}  // namespace

SyncStatus MoveActivityToQB(const SendJob& job) {
    SendLoop loop = ActivityLoop("Sending Job Codes to QuickBooks...");
    loop.item = [](const Recordset& row) { return row.Text("ActivityDescription"); };
    loop.beforeQuery = TieProjectCodesByName;
    loop.parentCheck = ParentCheck(job, [](SendRun& run, const Recordset& parent) {
        return CheckLink(run, kServiceItemSource, parent.Text("QBLinkID"));
    });
    return RunSend(job, loop, SendActivity);
}

SyncStatus MoveActivityToQB_QBXML(const SendJob& job) {
    return RunSend(job, ActivityLoop("Sending Activities to QuickBooks..."), [](SendRun& run, const Recordset& row) {
        const SendPlan plan = PlanSend_QBXML(run, "ItemQueryRq", row, "QBLinkID", kItemDates);
        if (plan.action == SendPlan::Add) AddActivity_QBXML(run, row);
        if (plan.action == SendPlan::Modify) ModifyActivity_QBXML(run, row, plan.record);
    });
}

}  // namespace plqb
