#include "bridge/dispatch.h"

#include <algorithm>
#include <functional>

#include "bridge/entities.h"
#include "bridge/send_query.h"
#include "platform/text.h"
#include "services/connection.h"
#include "services/host_edition.h"
#include "services/keys.h"
#include "services/log.h"
#include "services/requests.h"
#include "services/settings.h"
#include "services/state.h"
#include "services/tables.h"
#include "sync/common/import_loop.h"
#include "ui/messages.h"

namespace plqb {
namespace {

SyncStatus WithConnections(const std::function<SyncStatus(Connection&)>& transfer) {
    const SharedConnection shared;
    g_strDBType = shared->Provider().starts_with("SQL") ? "SQL" : "JET";

    std::optional<Connection> db =
        OrReport({"OpenConnection"}, std::optional<Connection>(), [] { return std::optional(OpenConnection()); });
    return db ? transfer(*db) : SyncStatus::Failed;
}

SyncStatus Send(Connection& db, SendProcedure procedure, enTables table, const SavedFilters& filters) {
    if (procedure == nullptr) return SyncStatus::Done;
    return procedure({db, BuildSendQuery(db, table, filters), filters.options,
                      [&db, table] { return BuildSendQuery(db, table, {.ignoreLastSync = true}); }});
}

/// The expense-log send leaves the TxnIDs of its bills, quoted, in PassedID.
void OfferBillReview() {
    const std::vector<std::string> bills = Split(g_strPassedID, ",");
    if (bills.empty() ||
        !AskYesNo("Would you like to review the transferred Bill?", box::kQuestion, "Review Bill in QuickBooks")) {
        return;
    }
    IgnoringErrors([&] {
        MessageSet set = fnCreateMsgSetRequest();
        const RequestElement display = set.Append("TxnDisplayModRq");
        display["TxnDisplayModType"].Set("Bill");
        display["TxnID"].Set(ReplaceEach(bills.front(), "'", ""));
        DoRequests(set);
    });
}

/// A fetch takes the first filter range as names, and the start of the second as the id of the one record wanted.
QueryFilters QueryFiltersOf(const SavedFilters& saved) {
    return {.id = saved.ranges[1].from,
            .modified = saved.modified,
            .names = saved.Filter(1),
            .transactionDates = saved.transactionDates,
            .activeOnly = saved.activeOnly};
}

SyncStatus Fetch(FetchProcedure procedure, const FetchJob& job) {
    return procedure == nullptr ? SyncStatus::NoRecords : procedure(job);
}

/// Reads the user whom the imports stamp on the rows they make. A fetch that the host asked for fails, with a box and a
/// log line, as its import would; a fetch of one record for an import leaves the failure to that import.
bool ReadSyncUser(enTables table, const FetchJob& job) {
    try {
        // With that for a file name, the setting is in effect found only in the table.
        g_strSyncUserID = gf_ReadSettings("PLQB_SYNC", "USER_ID", "1", {});
    } catch (const Error& error) {
        if (job.filters.onDemand) throw;
        gp_ShowError(error, "GetTableFromQB");
        LogError(ImportLogLead(GetTableDisplayName(Side::Host, table), "Setting", "PLQB_SYNC_USER_ID"), error);
        return false;
    }
    if (g_strSyncUserID.empty()) g_strSyncUserID = kDefaultKey;
    return true;
}

SyncStatus FetchThroughSdk(enTables table, const FetchJob& job) {
    SetHostEdition(ProductNameOfDatabase());
    if (!ReadSyncUser(table, job)) return SyncStatus::Failed;

    if (table == enExpenseLog && g_intSDKMajor == 1) {
        MsgBox("QuickBooks 2002 Does not provide complete support for Transferring the Expense Log", box::kOk, "Error");
        return SyncStatus::Failed;
    }
    return Fetch(EntityOf(table).fetch, job);
}

}  // namespace

SyncStatus SendTableToQB(enTables table, const SavedFilters& filters) {
    return WithConnections([&](Connection& db) {
        SetHostEdition(ProductNameOfDatabase());
        const Entity entity = EntityOf(table);

        const SyncStatus status = Send(db, entity.send, table, filters);
        if (table == enExpenseLog) OfferBillReview();
        if (status == SyncStatus::Stopped) return status;
        return std::max(status, Send(db, entity.sendPhases, enPhases, filters));
    });
}

SyncStatus SendTableToQB_QBXML(enTables table, const SavedFilters& filters) {
    return WithConnections([&](Connection& db) { return Send(db, EntityOf(table).send_QBXML, table, filters); });
}

SyncStatus GetTableFromQB(enTables table, const SavedFilters& filters) {
    return WithConnections([&](Connection& db) {
        return FetchThroughSdk(table, {db, QueryFiltersOf(filters), filters.options});
    });
}

SyncStatus GetTableFromQB_QBXML(enTables table, const SavedFilters& filters) {
    return WithConnections([&](Connection& db) {
        return Fetch(EntityOf(table).fetch_QBXML, {db, QueryFiltersOf(filters), filters.options});
    });
}

SyncStatus GetRecordFromQB(Connection& db, enTables table, std::string_view listId) {
    return FetchThroughSdk(table, {db, {.id = std::string(listId), .onDemand = true}, {.blnOptNever = true}});
}

}  // namespace plqb
