#include <fmt/core.h>

#include "platform/platform.h"
#include "platform/text.h"
#include "services/dates.h"
#include "services/log.h"
#include "services/requests.h"
#include "sync/accounts/account_types.h"
#include "sync/accounts/accounts.h"
#include "sync/common/links.h"
#include "sync/common/refusals.h"

namespace plqb {
namespace {

constexpr LinkedTable kAccounts{"AccountList", "AccountID", "LastUpdated"};

SendLoop AccountLoop(std::string_view procedure, ParentCheck parentCheck) {
    return {.report = {procedure},
            .logLead = "Error in Account transfer to QB. Account ID = ",
            .progress = "Sending Accounts to QuickBooks...",
            .keyColumn = "AccountID",
            .parentColumn = "ParentAccountID",
            .parentCheck = std::move(parentCheck),
            .namesRefusals = true};
}

/// An account whose parent has no link goes to the top level: the send loop lets one go so only where its parent
/// key names no row. One that breaks a ring of parents goes there too, whatever link its parent holds: QuickBooks has
/// no record of it.
void SetParent(RequestElement account, const Recordset& row, const SendRun& run) {
    if (row.IsNull("ParentAccountID") || run.BreaksRing(row)) return;

    TheSystem().Sleep(std::chrono::milliseconds(500));  // lets a link that was just written settle
    const Value parent = NullIfEmpty(row.Text("ParentAccountID"));
    const std::string link = run.db.Scalar(Sql{"SELECT QBLinkID FROM AccountList WHERE AccountID = ?;", parent}).Text();
    if (!link.empty()) account["ParentRef/ListID"].Set(link);
}

/// What QuickBooks said of an add whose name is in use; the name is the one sent.
void LogNameInUse(std::string_view name) {
    WriteLog(fmt::format("Adding Account : '{}' already exists in QB", name));
}

void LinkAccount(Connection& db, const Recordset& row, const std::string& listId) {
    kAccounts.Link(db, row.Text("AccountID"), listId);
    if (row.IsNull("LastUpdated")) kAccounts.Stamp(db, row.Text("AccountID"), NowUTC().Date());
}

// The SDK way.

void FillAccount(RequestElement account, const Recordset& row, const SendRun& run) {
    account["Name"].SetCut(row.Text("AccountName"));
    account["IsActive"].Set(!row["IsInActive"].IsSet());
    SetParent(account, row, run);
    account["AccountType"].Set(GetAccountTypeNameForQB(row["AccountTypeID"].Or(kOtherIncome).Int()));
    account["AccountNumber"].SetCut(row.Text("AccountID"));
    account["Desc"].SetCutIfPresent(row["AccountDesc"]);
    account["OpenBalance"].Set(row["OpenBalance"].Or(0).Money());
    account["OpenBalanceDate"].Set(row["OpenBalanceDate"].Or(Today()).Date());
}

void SendAccount(SendRun& run, const Recordset& row) {
    if (!CheckLink(run, kAccountSource, row.Text("QBLinkID")).IsAbsent()) return;
    if (!run.ParentIsReady(row)) return;

    MessageSet set = fnCreateMsgSetRequest();
    const RequestElement account = AppendAdd(set, "Account");
    FillAccount(account, row, run);

    const Response response = DoRequest(set);
    if (response.IsOk()) {
        LinkAccount(run.db, row, NewIdOf(response));
    } else if (response.statusCode == status::kNameInUse) {
        LogNameInUse(account["Name"].Text());
    } else {
        ReportRefusedAdd(run, response);
    }
}

// The qbXML way.

std::string Name_QBXML(const Recordset& row) {
    return Left(row.Text("AccountName"), 100);
}

MessageSet QBXMLAccountsFldValues(const Recordset& row, const SendRun& run) {
    MessageSet document = MessageSet::ForProcessor();
    const RequestElement account = AppendAdd_QBXML(document, "Account");
    const auto has = [&](std::string_view column) { return !row.IsNull(column); };

    if (has("AccountName")) account["Name"].Set(Name_QBXML(row));
    if (has("IsInActive")) account["IsActive"].Set(row["IsInActive"].IsSet() ? "0" : "1");
    SetParent(account, row, run);
    if (has("AccountTypeID")) account["AccountType"].Set(GetAccountTypeNameForQB(row["AccountTypeID"].Int()));
    account["AccountNumber"].SetCutIfPresent(row["AccountID"]);
    if (has("AccountDesc")) account["Desc"].Set(Left(row.Text("AccountDesc"), 100));
    if (has("OpenBalance")) account["OpenBalance"].Set("0.00");  // balances do not travel on this way
    if (has("OpenBalanceDate")) account["OpenBalanceDate"].Set(row["OpenBalanceDate"].Date());
    return document;
}

/// Refusals that this way takes for "QuickBooks has it already": nobody is told, and the row stays without a link.
bool MeansItExists(int statusCode) {
    constexpr int kInvalidEnumValue = 3152;
    return statusCode == status::kNameInUse || statusCode == kInvalidEnumValue || statusCode == status::kCannotSave;
}

/// A linked row is passed over without asking QuickBooks, unless the run has found its link lost for a child.
bool GoesToQuickBooks_QBXML(const SendRun& run, const Recordset& row) {
    const std::string link = row.Text("QBLinkID");
    return link.empty() || run.HasLost(link);
}

void SendAccount_QBXML(SendRun& run, const Recordset& row) {
    if (!GoesToQuickBooks_QBXML(run, row) || !run.ParentIsReady(row)) return;

    const auto document = run.Build({"QBXMLAccountsFldValues"}, [&] { return QBXMLAccountsFldValues(row, run); });
    if (!document) return;

    const Response response = run.Send_QBXML(*document);
    if (response.IsOk()) {
        LinkAccount(run.db, row, NewIdOf(response));
    } else if (MeansItExists(response.statusCode) && row.Text("QBLinkID").empty()) {
        LinkAccount(run.db, row, "");
    } else if (MeansItExists(response.statusCode)) {
        // A lost parent, sent for its child, keeps the link that QuickBooks has no record of: its child waits.
        if (response.statusCode == status::kNameInUse) LogNameInUse(Name_QBXML(row));
    } else {
        ReportRefusedAdd(run, response);
    }
}

}  // namespace

SyncStatus MoveAccountsToQB(const SendJob& job) {
    const auto check = [](SendRun& run, const Recordset& parent) {
        return CheckLink(run, kAccountSource, parent.Text("QBLinkID"));
    };
    return RunSend(job, AccountLoop("MoveAccountsToQB", {job, check}), SendAccount);
}

SyncStatus MoveAccountsToQB_QBXML(const SendJob& job) {
    const auto check = [](SendRun& run, const Recordset& parent) {
        return fp_GetUpdateXml(run, "AccountQueryRq", parent.Text("QBLinkID"));
    };
    return RunSend(job, AccountLoop("MoveAccountsToQB_QBXML", {job, check}), SendAccount_QBXML);
}

}  // namespace plqb
