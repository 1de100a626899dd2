#pragma once

// The state that every bridge object shares, for as long as the library is loaded. All of it belongs to the host's one
// user-interface thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "services/sync_status.h"

namespace plqb {

// Set by the host.
inline std::string g_strConnectString;  ///< may hold a password: never logged or shown
inline std::string g_strKXSettingsPath;
inline bool g_blnUseKXSTable = false;  ///< the settings are in PLSTable rather than in the INI file
inline std::string g_strPassedID;      ///< the records to transfer; what it means depends on the table
inline std::string g_strNewQBLinkID;   ///< the id of the record last added to QuickBooks
inline std::string g_strHelpFilePath;
inline std::int16_t g_intHelpID = 0;
inline bool g_blnNoProgressBar = false;
inline bool g_blnLeaveMsgBoxOpen = false;
inline bool g_blnIsSilentMode = false;

// The host's edition.
inline std::string g_varProductName;
inline std::string g_strAppName;    ///< the title under which QuickBooks knows us
inline std::string g_strAppPrefix;  ///< of the log's name

// QuickBooks' edition.
inline std::string g_strQBCountry;      ///< under which it accepted a message set: "US", "CA", "UK" or "AU"
inline std::string g_strQBCountry2008;  ///< which it names as its own
inline std::int16_t g_intQBHostVer = 0;
inline int g_intSDKMajor = 0;  ///< with the minor, the version of every message set
inline int g_intSDKMinor = 0;
inline bool g_blnIsSubscribed = false;

// The run under way.
inline bool g_blnCancel = false;  ///< the user has asked to stop; whoever honours it clears it
inline bool g_blnAllTables = false;
inline SyncStatus g_intSyncStatus = SyncStatus::Failed;  ///< of the table transferred last
inline std::string g_strDBType;                          ///< "SQL" or "JET"
inline std::string g_strSyncUserID;                      ///< the host user stamped on imported rows

/// QuickBooks did not add a job code or an expense code in this transfer. A line on a code without an item would go out
/// on the fallback item and stay there, so an invoice with such a line waits for a transfer that adds all its items.
inline bool g_blnItemAddFailed = false;

/// Back to the values at loading.
void ResetSharedState();

/// The Australian edition is reached by qbXML text, and its transfers use the host's older tables.
inline bool IsQbxmlWay() {
    return g_strQBCountry2008 == "AU";
}

inline bool IsCanadaOrUK() {
    return g_strQBCountry == "CA" || g_strQBCountry == "UK";
}

/// The later editions of those countries take the message sets of the US, and only name their own country.
inline bool IsCanadianOrUKCompany() {
    return g_strQBCountry2008 == "CA" || g_strQBCountry2008 == "UK";
}

inline bool IsSqlServer() {
    return g_strDBType == "SQL";
}

}  // namespace plqb
