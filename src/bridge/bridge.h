#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/quickbooks.h"
#include "services/tables.h"

namespace plqb {

/// The object that the host creates. A platform must be installed for as long as it lives.
///
/// Failures are shown to the user and come back as False, null or an empty text; the few that are not (a host database
/// that cannot be opened, a stored setting that cannot be read) are raised as `Error`.
class CPLQBBridge {
public:
    /// Null when there is no list.
    using List = std::shared_ptr<SdkList>;

    /// For each account its ListID, FullName, Name and, where it is asked for, its type.
    using AccountRows = std::vector<std::array<std::string, 4>>;

    CPLQBBridge();
    CPLQBBridge(const CPLQBBridge&) = delete;
    CPLQBBridge& operator=(const CPLQBBridge&) = delete;
    ~CPLQBBridge();

    // Properties of this object.

    [[nodiscard]] bool UsePreferencesKX() const { return m_blnUsePreferencesKX; }
    void SetUsePreferencesKX(bool value) { m_blnUsePreferencesKX = value; }
    [[nodiscard]] bool IsSync() const { return m_blnIsSync; }
    void SetIsSync(bool value) { m_blnIsSync = value; }
    [[nodiscard]] bool IsQBSingleMode() const { return m_blnIsQBSingleMode; }
    void SetIsQBSingleMode(bool value) { m_blnIsQBSingleMode = value; }
    [[nodiscard]] bool NoRecsInQBTable() const { return m_blnNoRecsInQBTable; }

    // Properties of the library, which every object shares.

    static std::string ConnectString();
    static void SetConnectString(std::string value);
    static std::string KXSettingsPath();
    static void SetKXSettingsPath(std::string value);
    static bool UseKXSTable();
    static void SetUseKXSTable(bool value);
    static std::string PassedID();
    static void SetPassedID(std::string value);
    static std::string NewQBLinkID();
    static void SetNewQBLinkID(std::string value);
    static std::string HelpFilePath();
    static void SetHelpFilePath(std::string value);
    static std::int16_t HelpID();
    static void SetHelpID(std::int16_t value);
    static bool LeaveMsgBoxOpen();
    static void SetLeaveMsgBoxOpen(bool value);
    static bool NoProgressBar();
    static void SetNoProgressBar(bool value);
    static bool IsSilentMode();
    static void SetIsSilentMode(bool value);
    static void SetAppName(std::string value);
    static std::int16_t QBHostVer();
    static std::string QBCountry();
    static std::string QBCountry2008();
    static std::string QBDB();

    // Transfers.

    bool ConnectToQB(bool blnConnect) const;
    bool SendDataToQB(enTables enTableName) const;
    bool GetDataFromQB(enTables enTableName) const;
    static void CloseProgressScreen();

    // Settings.

    static bool SaveSettings(const std::string& ACIncAcct, const std::string& ACExpAcct, const std::string& InvServAcct,
                             const std::string& InvExpAcct);
    static bool SkipOnRealTime(const std::string& OperationType, const std::string& TableName);
    static void DisplaySettings() {}

    // Single records.

    bool IsJob(const std::string& strListID) const;
    bool DeleteKXRecord(enTables enTableName, const std::string& strListOrTxnID) const;
    bool DeleteQBRecord(enTables enTableName, const std::string& strQBLinkID) const;

    // QuickBooks events.

    static bool SubscribeToQBEvents(bool blnSubscribe);
    static bool IsSubscribedToQBEvents();

    // Lists as the SDK's own objects.

    List GetAccounts();
    List GetEmployees(bool GetAll);
    List GetCustomers(bool GetAll);
    List GetVendors(bool GetAll);
    List GetInvoices();
    List GetPayments();
    List GetExpCodes(bool GetAll);
    List GetActivities(bool GetAll);
    List GetTimeEntries();
    List GetChecks();
    List GetBills();
    List GetPayrollItems();
    List GetClassItems();

    /// Fills rows that are empty, or exactly as many as there are accounts; the fourth column is left as it is.
    static bool GetQBAccounts(AccountRows& strAccounts);

    // Lists as qbXML text, for the Australian edition. They always include inactive records.

    std::string GetEmployeesUsingXML(bool GetAll, bool IsVendor);
    std::string GetExpCodesUsingXML(bool GetAll);
    std::string GetPayrollItemsUsingXML();
    std::string GetCustomersUsingXML(bool GetAll);
    std::string GetActivitiesUsingXML(bool GetAll);
    std::string GetClassItemsUsingXML();
    std::string GetAccountsUsingXML();

private:
    struct XmlListReader;

    List ReadList(std::string_view query, std::string_view procedure, bool includeInactive = false);
    std::string ReadXmlList(const XmlListReader& reader);

    bool m_blnUsePreferencesKX = false;
    bool m_blnIsSync = false;
    bool m_blnIsQBSingleMode = false;
    bool m_blnNoRecsInQBTable = false;
};

/// Puts the library back to how it was when it was loaded, releasing its session, its connection and its window. To be
/// called before the platform goes away, when no bridge is left.
void ResetLibrary();

}  // namespace plqb
