#include "com/bridge_object.h"

#include <functional>
#include <type_traits>

#include "bridge/bridge.h"
#include "com/account_array.h"
#include "com/conversions.h"
#include "com/dual_object.h"
#include "com/guard.h"

namespace plqb::com {
namespace {

using Bridge = plqb::CPLQBBridge;

bool FillAccounts(SAFEARRAY*& array) {
    std::optional<Bridge::AccountRows> rows = ReadAccountArray(array);
    return rows && Bridge::GetQBAccounts(*rows) && WriteAccountArray(*rows, array);
}

/// Hands each member of the interface to the bridge. The order of the slots is the IDL's, not the one here.
class BridgeObject final : public DualObject {
public:
    // Properties.

    STDMETHODIMP get_ConnectString(BSTR* result) override { return Ask(result, &Bridge::ConnectString); }
    STDMETHODIMP put_ConnectString(BSTR value) override { return Tell(&Bridge::SetConnectString, value); }
    STDMETHODIMP get_HelpFilePath(BSTR* result) override { return Ask(result, &Bridge::HelpFilePath); }
    STDMETHODIMP put_HelpFilePath(BSTR value) override { return Tell(&Bridge::SetHelpFilePath, value); }
    STDMETHODIMP get_HelpID(short* result) override { return Ask(result, &Bridge::HelpID); }
    STDMETHODIMP put_HelpID(short value) override { return Tell(&Bridge::SetHelpID, value); }
    STDMETHODIMP get_IsQBSingleMode(VARIANT_BOOL* result) override { return Ask(result, &Bridge::IsQBSingleMode); }
    STDMETHODIMP put_IsQBSingleMode(VARIANT_BOOL value) override { return Tell(&Bridge::SetIsQBSingleMode, value); }
    STDMETHODIMP get_IsSilentMode(VARIANT_BOOL* result) override { return Ask(result, &Bridge::IsSilentMode); }
    STDMETHODIMP put_IsSilentMode(VARIANT_BOOL value) override { return Tell(&Bridge::SetIsSilentMode, value); }
    STDMETHODIMP get_IsSubscribedToQBEvents(VARIANT_BOOL* result) override {
        return Ask(result, &Bridge::IsSubscribedToQBEvents);
    }
    STDMETHODIMP get_IsSync(VARIANT_BOOL* result) override { return Ask(result, &Bridge::IsSync); }
    STDMETHODIMP put_IsSync(VARIANT_BOOL value) override { return Tell(&Bridge::SetIsSync, value); }
    STDMETHODIMP get_KXSettingsPath(BSTR* result) override { return Ask(result, &Bridge::KXSettingsPath); }
    STDMETHODIMP put_KXSettingsPath(BSTR value) override { return Tell(&Bridge::SetKXSettingsPath, value); }
    STDMETHODIMP get_LeaveMsgBoxOpen(VARIANT_BOOL* result) override { return Ask(result, &Bridge::LeaveMsgBoxOpen); }
    STDMETHODIMP put_LeaveMsgBoxOpen(VARIANT_BOOL value) override { return Tell(&Bridge::SetLeaveMsgBoxOpen, value); }
    STDMETHODIMP get_NewQBLinkID(BSTR* result) override { return Ask(result, &Bridge::NewQBLinkID); }
    STDMETHODIMP put_NewQBLinkID(BSTR value) override { return Tell(&Bridge::SetNewQBLinkID, value); }
    STDMETHODIMP get_NoProgressBar(VARIANT_BOOL* result) override { return Ask(result, &Bridge::NoProgressBar); }
    STDMETHODIMP put_NoProgressBar(VARIANT_BOOL value) override { return Tell(&Bridge::SetNoProgressBar, value); }
    STDMETHODIMP get_NoRecsInQBTable(VARIANT_BOOL* result) override { return Ask(result, &Bridge::NoRecsInQBTable); }
    STDMETHODIMP get_PassedID(BSTR* result) override { return Ask(result, &Bridge::PassedID); }
    STDMETHODIMP put_PassedID(BSTR value) override { return Tell(&Bridge::SetPassedID, value); }
    STDMETHODIMP get_QBCountry(BSTR* result) override { return Ask(result, &Bridge::QBCountry); }
    STDMETHODIMP get_QBCountry2008(BSTR* result) override { return Ask(result, &Bridge::QBCountry2008); }
    STDMETHODIMP get_QBDB(BSTR* result) override { return Ask(result, &Bridge::QBDB); }
    STDMETHODIMP get_QBHostVer(short* result) override { return Ask(result, &Bridge::QBHostVer); }
    STDMETHODIMP put_SetAppName(BSTR value) override { return Tell(&Bridge::SetAppName, value); }
    STDMETHODIMP get_UseKXSTable(VARIANT_BOOL* result) override { return Ask(result, &Bridge::UseKXSTable); }
    STDMETHODIMP put_UseKXSTable(VARIANT_BOOL value) override { return Tell(&Bridge::SetUseKXSTable, value); }
    STDMETHODIMP get_UsePreferencesKX(VARIANT_BOOL* result) override { return Ask(result, &Bridge::UsePreferencesKX); }
    STDMETHODIMP put_UsePreferencesKX(VARIANT_BOOL value) override { return Tell(&Bridge::SetUsePreferencesKX, value); }

    // Methods.

    STDMETHODIMP CloseProgressScreen() override { return Tell(&Bridge::CloseProgressScreen); }
    STDMETHODIMP GetClassItems(IDispatch** result) override { return Ask(result, &Bridge::GetClassItems); }
    STDMETHODIMP SkipOnRealTime(BSTR* operation, BSTR* table, VARIANT_BOOL* result) override {
        return Ask(result, &Bridge::SkipOnRealTime, operation, table);
    }
    STDMETHODIMP SendDataToQB(::enTables table, VARIANT_BOOL* result) override {
        return Ask(result, &Bridge::SendDataToQB, table);
    }
    STDMETHODIMP GetDataFromQB(::enTables table, VARIANT_BOOL* result) override {
        return Ask(result, &Bridge::GetDataFromQB, table);
    }
    STDMETHODIMP DisplaySettings() override { return Tell(&Bridge::DisplaySettings); }
    STDMETHODIMP ConnectToQB(VARIANT_BOOL connect, VARIANT_BOOL* result) override {
        return Ask(result, &Bridge::ConnectToQB, connect);
    }
    STDMETHODIMP GetQBAccounts(SAFEARRAY** accounts, VARIANT_BOOL* result) override {
        return Ask(result, FillAccounts, accounts);
    }
    STDMETHODIMP IsJob(BSTR listId, VARIANT_BOOL* result) override { return Ask(result, &Bridge::IsJob, listId); }
    STDMETHODIMP DeleteKXRecord(::enTables table, BSTR id, VARIANT_BOOL* result) override {
        return Ask(result, &Bridge::DeleteKXRecord, table, id);
    }
    STDMETHODIMP DeleteQBRecord(::enTables table, BSTR id, VARIANT_BOOL* result) override {
        return Ask(result, &Bridge::DeleteQBRecord, table, id);
    }
    STDMETHODIMP SubscribeToQBEvents(VARIANT_BOOL subscribe, VARIANT_BOOL* result) override {
        return Ask(result, &Bridge::SubscribeToQBEvents, subscribe);
    }
    STDMETHODIMP GetAccounts(IDispatch** result) override { return Ask(result, &Bridge::GetAccounts); }
    STDMETHODIMP SaveSettings(BSTR income, BSTR expense, BSTR invoiceServices, BSTR invoiceExpenses,
                              VARIANT_BOOL* result) override {
        return Ask(result, &Bridge::SaveSettings, income, expense, invoiceServices, invoiceExpenses);
    }
    STDMETHODIMP GetEmployees(VARIANT_BOOL all, IDispatch** result) override {
        return Ask(result, &Bridge::GetEmployees, all);
    }
    STDMETHODIMP GetCustomers(VARIANT_BOOL all, IDispatch** result) override {
        return Ask(result, &Bridge::GetCustomers, all);
    }
    STDMETHODIMP GetVendors(VARIANT_BOOL all, IDispatch** result) override {
        return Ask(result, &Bridge::GetVendors, all);
    }
    STDMETHODIMP GetInvoices(IDispatch** result) override { return Ask(result, &Bridge::GetInvoices); }
    STDMETHODIMP GetPayments(IDispatch** result) override { return Ask(result, &Bridge::GetPayments); }
    STDMETHODIMP GetExpCodes(VARIANT_BOOL all, IDispatch** result) override {
        return Ask(result, &Bridge::GetExpCodes, all);
    }
    STDMETHODIMP GetActivities(VARIANT_BOOL all, IDispatch** result) override {
        return Ask(result, &Bridge::GetActivities, all);
    }
    STDMETHODIMP GetTimeEntries(IDispatch** result) override { return Ask(result, &Bridge::GetTimeEntries); }
    STDMETHODIMP GetChecks(IDispatch** result) override { return Ask(result, &Bridge::GetChecks); }
    STDMETHODIMP GetBills(IDispatch** result) override { return Ask(result, &Bridge::GetBills); }
    STDMETHODIMP GetPayrollItems(IDispatch** result) override { return Ask(result, &Bridge::GetPayrollItems); }
    STDMETHODIMP GetEmployeesUsingXML(VARIANT_BOOL all, VARIANT_BOOL* vendors, BSTR* result) override {
        return Ask(result, &Bridge::GetEmployeesUsingXML, all, vendors);
    }
    STDMETHODIMP GetExpCodesUsingXML(VARIANT_BOOL all, BSTR* result) override {
        return Ask(result, &Bridge::GetExpCodesUsingXML, all);
    }
    STDMETHODIMP GetPayrollItemsUsingXML(BSTR* result) override {
        return Ask(result, &Bridge::GetPayrollItemsUsingXML);
    }
    STDMETHODIMP GetCustomersUsingXML(VARIANT_BOOL all, BSTR* result) override {
        return Ask(result, &Bridge::GetCustomersUsingXML, all);
    }
    STDMETHODIMP GetActivitiesUsingXML(VARIANT_BOOL all, BSTR* result) override {
        return Ask(result, &Bridge::GetActivitiesUsingXML, all);
    }
    STDMETHODIMP GetClassItemsUsingXML(BSTR* result) override { return Ask(result, &Bridge::GetClassItemsUsingXML); }
    STDMETHODIMP GetAccountsUsingXML(BSTR* result) override { return Ask(result, &Bridge::GetAccountsUsingXML); }

private:
    template <typename Member, typename... Arguments>
    HRESULT Tell(Member member, Arguments... arguments) {
        return Guard([&] { Call(member, FromCom(arguments)...); });
    }

    template <typename Result, typename Member, typename... Arguments>
    HRESULT Ask(Result* result, Member member, Arguments... arguments) {
        return Guard([&] {
            Required(result) = {};
            *result = ToCom(Call(member, FromCom(arguments)...));
        });
    }

    template <typename Member, typename... Arguments>
    auto Call(Member member, Arguments&&... arguments) {
        // The host's own code runs whenever messages do, and may let go of the object in the middle of a transfer.
        const windows::ComPtr<_CPLQBBridge> keepAlive(this);
        if constexpr (std::is_member_function_pointer_v<Member>) {
            return std::invoke(member, m_bridge, std::forward<Arguments>(arguments)...);
        } else {
            return member(std::forward<Arguments>(arguments)...);
        }
    }

    Bridge m_bridge;
};

}  // namespace

windows::ComPtr<_CPLQBBridge> CreateBridgeObject() {
    return new BridgeObject;
}

}  // namespace plqb::com
