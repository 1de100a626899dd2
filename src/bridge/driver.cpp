/*
 * Runs a transfer for one table or for all of them in turn. For each table it works out the
 * filters, lets dispatch move the records, then turns the status into success or failure and
 * stores the time of a full run. PassedID narrows a run to particular records and thereby keeps
 * that time from being stored. The session must already be open, as the bridge sees to.
 */
#include "bridge/driver.h"

#include "bridge/dispatch.h"
#include "bridge/subscriptions.h"
#include "platform/platform.h"
#include "platform/scope_exit.h"
#include "services/dates.h"
#include "services/progress.h"
#include "services/state.h"

namespace plqb {
namespace {

/// These send queries heed PassedID even beside saved filters.
bool AlwaysHeedsPassedId(enTables table) {
    return table == enExpenseLog || table == enTimeEntries || table == enInvoices || table == enVendorBill;
}

std::optional<SavedFilters> FiltersFor(const Transfer& transfer, enTables table) {
    const bool isSend = transfer.direction == Direction::Send;
    // An empty result means that the saved filters could not be had, and TransferTable then fails.
    std::optional<SavedFilters> filters = SavedFilters{};
    if (transfer.useSavedFilters) {
        filters = GetSavedFilters(transfer.direction, table);
        if (!filters) return std::nullopt;
    } else if (isSend) {
        // A send takes the id as both ends of the first range, which leaves just that record.
        filters->ranges[0] = {g_strPassedID, g_strPassedID};
    } else {
        // A fetch looks for the id in the second range, where dispatch picks it up as the one
        // record wanted.
        filters->ranges[1].from = g_strPassedID;
    }

    if (transfer.mostRecentWins) filters->options.blnOptMostRecent = true;
    // Says whether PassedID limits this run. Beside saved filters it does so for a send of
    // invoices, say, but not for a send of employees or for any fetch.
    if (!g_strPassedID.empty() && (!transfer.useSavedFilters || (isSend && AlwaysHeedsPassedId(table)))) {
        filters->filterApplied = true;
    }
    return filters;
}

SyncStatus Dispatch(Direction direction, enTables table, const SavedFilters& filters) {
    if (direction == Direction::Send) {
        return IsQbxmlWay() ? SendTableToQB_QBXML(table, filters) : SendTableToQB(table, filters);
    }
    return IsQbxmlWay() ? GetTableFromQB_QBXML(table, filters) : GetTableFromQB(table, filters);
}

bool IsComplete(Direction direction, SyncStatus status) {
    // A fetch that ended with errors still counts as complete and may store its time; a send that
    // did so fails.
    return status == SyncStatus::Done || (direction == Direction::Fetch && status == SyncStatus::DoneWithErrors);
}

bool TransferTable(const Transfer& transfer, enTables table) {
    const std::optional<SavedFilters> filters = FiltersFor(transfer, table);
    if (!filters) return false;
    // A table that the settings skip counts as success and leaves the last status as it was.
    if (filters->skip) return true;

    g_intSyncStatus = Dispatch(transfer.direction, table, *filters);
    if (!IsComplete(transfer.direction, g_intSyncStatus)) {
        // Neither status stops a run over all tables, but no time is stored, so the next run
        // starts from the earlier one.
        return g_intSyncStatus == SyncStatus::NoRecords || g_intSyncStatus == SyncStatus::DoneWithRefusals;
    }
    // The next send leaves out what has not changed since this time, so only a run over every record may store it.
    return filters->filterApplied ||
           TableSettings(transfer.direction, table).Write("_LastSendAt", TheSystem().FormatLocalDate(Now()));
}

bool TransferAllTables(const Transfer& transfer) {
    const auto allTables = ScopedValue(g_blnAllTables, true);
    // Relies on the tables being numbered without gaps from enEmployees up to enAll, which is
    // itself left out.
    for (int next = enEmployees; next < enAll; ++next) {
        const auto table = static_cast<enTables>(next);
        // Expense slips turn into bills, with questions about vendors; they are sent only when asked for by name.
        if (table == enExpenseLog && transfer.direction == Direction::Send) continue;
        // Tables that were finished before the failure keep their new times.
        if (!TransferTable(transfer, table)) return false;
    }
    return true;
}

}  // namespace

bool RunTransfer(const Transfer& transfer, enTables table) {
    // Runs on errors too, so that a cancelled or failed transfer does not leave its flags set for
    // the next one.
    const ScopeExit tidyUp([&] {
        g_blnCancel = false;
        g_blnItemAddFailed = false;
        if (transfer.direction == Direction::Send) {
            CleanUpObjects();
        } else {
            UnloadMsgForm();
        }
    });
    // IsSubscribed is called only from SDK 3 on; below that the flag is simply false.
    g_blnIsSubscribed = g_intSDKMajor >= 3 && IsSubscribed();
    return table == enAll ? TransferAllTables(transfer) : TransferTable(transfer, table);
}

}  // namespace plqb
