/*
 * Carries out the host's calls on the bridge object: connecting, transfers, settings and event
 * subscriptions. A transfer first opens the QuickBooks session, then passes the object's own flags
 * to RunTransfer. Most other properties read and write library globals, so a value set through one
 * bridge is seen by all of them. The constructor also registers the function by which an import
 * can fetch a single record.
 */
#include "bridge/bridge.h"

#include <fmt/core.h>

#include "bridge/dispatch.h"
#include "bridge/driver.h"
#include "bridge/subscriptions.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "services/customer_pull.h"
#include "services/dates.h"
#include "services/host_edition.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/session.h"
#include "services/settings.h"
#include "services/state.h"
#include "sync/common/import_loop.h"
#include "ui/messages.h"

namespace plqb {
namespace {

void LogLifeEvent(std::string_view event) {
    // Errors are swallowed here because this runs in the constructor and destructor, and a log
    // line is no reason for either to fail.
    IgnoringErrors([&] {
        WriteLog(fmt::format(" {}Client {} on {}", g_strAppPrefix, event, TheSystem().FormatLocalDate(Now())));
    });
}

}  // namespace

CPLQBBridge::CPLQBBridge() {
    // A global, so creating or destroying any bridge sets QBHostVer back to 0 for the others too.
    g_intQBHostVer = 0;
    // Lets an import bring in one record that it depends on without the sync code having to call
    // the bridge itself.
    SetRecordFetcher(GetRecordFromQB);

    const std::string rule(55, '*');
    WriteLog(rule);
    LogLifeEvent("Initialized");
    WriteLog(rule);
}

CPLQBBridge::~CPLQBBridge() {
    g_intQBHostVer = 0;
    // Destructors are noexcept by default, so an error that escaped while disconnecting would end
    // the host's process.
    IgnoringErrors([this] { ConnectToQB(false); });
    LogLifeEvent("Terminated");
    WriteLog("");
}

// clang-format off
std::string CPLQBBridge::ConnectString()   { return g_strConnectString; }
std::string CPLQBBridge::KXSettingsPath()  { return g_strKXSettingsPath; }
bool CPLQBBridge::UseKXSTable()            { return g_blnUseKXSTable; }
std::string CPLQBBridge::PassedID()        { return g_strPassedID; }
std::string CPLQBBridge::NewQBLinkID()     { return g_strNewQBLinkID; }
std::string CPLQBBridge::HelpFilePath()    { return g_strHelpFilePath; }
std::int16_t CPLQBBridge::HelpID()         { return g_intHelpID; }
bool CPLQBBridge::LeaveMsgBoxOpen()        { return g_blnLeaveMsgBoxOpen; }
bool CPLQBBridge::NoProgressBar()          { return g_blnNoProgressBar; }
bool CPLQBBridge::IsSilentMode()           { return g_blnIsSilentMode; }
std::int16_t CPLQBBridge::QBHostVer()      { return g_intQBHostVer; }
std::string CPLQBBridge::QBCountry()       { return g_strQBCountry; }
std::string CPLQBBridge::QBCountry2008()   { return g_strQBCountry2008; }
// Yields an empty text when the file name cannot be read, instead of raising.
std::string CPLQBBridge::QBDB()            { return OrOnError(std::string(), LastCompanyFile); }

void CPLQBBridge::SetConnectString(std::string value)  { g_strConnectString = std::move(value); }
void CPLQBBridge::SetKXSettingsPath(std::string value) { g_strKXSettingsPath = std::move(value); }
void CPLQBBridge::SetUseKXSTable(bool value)           { g_blnUseKXSTable = value; }
void CPLQBBridge::SetPassedID(std::string value)       { g_strPassedID = std::move(value); }
void CPLQBBridge::SetNewQBLinkID(std::string value)    { g_strNewQBLinkID = std::move(value); }
void CPLQBBridge::SetHelpFilePath(std::string value)   { g_strHelpFilePath = std::move(value); }
void CPLQBBridge::SetHelpID(std::int16_t value)        { g_intHelpID = value; }
void CPLQBBridge::SetLeaveMsgBoxOpen(bool value)       { g_blnLeaveMsgBoxOpen = value; }
void CPLQBBridge::SetNoProgressBar(bool value)         { g_blnNoProgressBar = value; }
void CPLQBBridge::SetIsSilentMode(bool value)          { g_blnIsSilentMode = value; }
void CPLQBBridge::SetAppName(std::string value)        { SetHostEdition(std::move(value)); }
// clang-format on

bool CPLQBBridge::ConnectToQB(bool blnConnect) const {
    // The mode is read at the time of the call, so SetIsQBSingleMode has to come before
    // connecting.
    return ConnectQBSession(blnConnect, m_blnIsQBSingleMode);
}

bool CPLQBBridge::SendDataToQB(enTables enTableName) const {
    // If connecting fails, RunTransfer is not entered, and neither is its tidying up. The braces
    // fill Transfer by position, so the two flags must stay in this order.
    return ConnectToQB(true) && RunTransfer({Direction::Send, m_blnUsePreferencesKX, m_blnIsSync}, enTableName);
}

bool CPLQBBridge::GetDataFromQB(enTables enTableName) const {
    return ConnectToQB(true) && RunTransfer({Direction::Fetch, m_blnUsePreferencesKX, m_blnIsSync}, enTableName);
}

void CPLQBBridge::CloseProgressScreen() {
    UnloadMsgForm();
}

bool CPLQBBridge::SaveSettings(const std::string& ACIncAcct, const std::string& ACExpAcct,
                               const std::string& InvServAcct, const std::string& InvExpAcct) {
    // Stays on after the call, for every bridge.
    g_blnUseKXSTable = true;
    // Stops at the first write that fails and does not undo the earlier ones. If the third fails,
    // both AC accounts are already stored and INVOICE_EXP_ACCOUNT is not tried.
    return WriteSetting("GENERAL", "AC_INCOME_ACCOUNT", ACIncAcct) &&
           WriteSetting("GENERAL", "AC_EXPENSE_ACCOUNT", ACExpAcct) &&
           WriteSetting("GENERAL", "INVOICE_SERVICE_ACCOUNT", InvServAcct) &&
           WriteSetting("GENERAL", "INVOICE_EXP_ACCOUNT", InvExpAcct);
}

bool CPLQBBridge::SkipOnRealTime(const std::string& OperationType, const std::string& TableName) {
    // Anything but "SEND", in whatever case, counts as a fetch, an empty text included.
    const Direction direction = EqualsNoCase(OperationType, "SEND") ? Direction::Send : Direction::Fetch;
    // Without a file name this finds the setting only in the table.
    return Value(gf_ReadSettings(TableSettings::SectionOf(direction), TableName + "_chkSkiponRealTime", {}, "0"))
        .Bool();
}

bool CPLQBBridge::SubscribeToQBEvents(bool blnSubscribe) {
    // Unsubscribing also stops at the first failure: if "UI" fails, "Data" and "UIExtension" are
    // not tried, and the result is False without the message below.
    const bool done =
        blnSubscribe ? fnSubscribe() : fnUnsubscribe("UI") && fnUnsubscribe("Data") && fnUnsubscribe("UIExtension");
    if (done) {
        Inform(fmt::format("Done! Please restart  {} and QuickBooks for the changes to take effect", g_varProductName),
               SubscriptionTitle());
    }
    return done;
}

bool CPLQBBridge::IsSubscribedToQBEvents() {
    // Also refreshes the shared flag, which RunTransfer sets again at the start of a transfer.
    g_blnIsSubscribed = IsSubscribed();
    return g_blnIsSubscribed;
}

void ResetLibrary() {
    // The session and the window go before the shared state is reset, so whatever closing them
    // changes in that state is reset as well.
    ConnectQBSession(false, false);
    UnloadMsgForm();
    ResetSharedState();
    ForgetFailedImports();
}

}  // namespace plqb
