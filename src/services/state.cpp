#include "services/state.h"

#include "ui/messages.h"

namespace plqb {

void ResetSharedState() {
    const auto clear = [](auto&... variables) { ((variables = {}), ...); };
    clear(g_strConnectString, g_strKXSettingsPath, g_blnUseKXSTable, g_strPassedID, g_strNewQBLinkID, g_strHelpFilePath,
          g_intHelpID, g_blnNoProgressBar, g_blnLeaveMsgBoxOpen, g_blnIsSilentMode);
    clear(g_varProductName, g_strAppName, g_strAppPrefix);
    clear(g_strQBCountry, g_strQBCountry2008, g_intQBHostVer, g_intSDKMajor, g_intSDKMinor, g_blnIsSubscribed);
    clear(g_blnCancel, g_blnAllTables, g_strDBType, g_strSyncUserID, g_blnItemAddFailed);
    g_intSyncStatus = SyncStatus::Failed;
    g_strAppTitle = kDefaultAppTitle;
}

}  // namespace plqb
