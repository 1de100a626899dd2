/*
 * Compares the interface that the built library declares in its type information with a written
 * list of signatures, so that a changed slot, name, argument or constant fails a test. The fixture
 * opens the library's type information for each test, and a type is then looked up by name. Each
 * function description is spelled out as one line in the notation of kMembers, and the resulting
 * lines are compared in order. Enumerations take a shorter path, as "name=value" pairs joined into
 * one string.
 */
#include <fmt/core.h>
#include <gmock/gmock.h>

#include <map>

#include "PLZOVirido2013.h"
#include "platform/text.h"
#include "platform/windows/dispatch.h"
#include "platform/windows/hresult.h"
#include "tests/wine/machine.h"

namespace plqb::com {
namespace {

using windows::Check;
using windows::ComPtr;

/// What hosts have been compiled against, slot by slot. "&" marks an argument by reference.
constexpr std::string_view kMembers = R"(CloseProgressScreen()
GetClassItems() -> Object
get IsSubscribedToQBEvents() -> Boolean
put LeaveMsgBoxOpen(Boolean)
get NoRecsInQBTable() -> Boolean
get QBHostVer() -> Integer
get QBCountry() -> String
get QBCountry2008() -> String
put HelpID(Integer)
get HelpID() -> Integer
get LeaveMsgBoxOpen() -> Boolean
put ConnectString(String)
get ConnectString() -> String
put KXSettingsPath(String)
get KXSettingsPath() -> String
get NewQBLinkID() -> String
put PassedID(String)
get PassedID() -> String
put HelpFilePath(String)
get HelpFilePath() -> String
put IsSilentMode(Boolean)
put NoProgressBar(Boolean)
put NewQBLinkID(String)
get IsSilentMode() -> Boolean
get NoProgressBar() -> Boolean
put IsQBSingleMode(Boolean)
get IsQBSingleMode() -> Boolean
SkipOnRealTime(String& OperationType, String& TableName) -> Boolean
put UseKXSTable(Boolean)
get UseKXSTable() -> Boolean
put IsSync(Boolean)
get IsSync() -> Boolean
put UsePreferencesKX(Boolean)
get UsePreferencesKX() -> Boolean
put SetAppName(String)
SendDataToQB(enTables enTableName) -> Boolean
GetDataFromQB(enTables enTableName) -> Boolean
DisplaySettings()
ConnectToQB(Boolean blnConnect) -> Boolean
GetQBAccounts(String[]& strAccounts) -> Boolean
IsJob(String strListID) -> Boolean
get QBDB() -> String
DeleteKXRecord(enTables enTableName, String strListOrTxnID) -> Boolean
DeleteQBRecord(enTables enTableName, String strQBLinkID) -> Boolean
SubscribeToQBEvents(Boolean blnSubscribe) -> Boolean
GetAccounts() -> Object
SaveSettings(String ACIncAcct, String ACExpAcct, String InvServAcct, String InvExpAcct) -> Boolean
GetEmployees(Boolean GetAll) -> Object
GetCustomers(Boolean GetAll) -> Object
GetVendors(Boolean GetAll) -> Object
GetInvoices() -> Object
GetPayments() -> Object
GetExpCodes(Boolean GetAll) -> Object
GetActivities(Boolean GetAll) -> Object
GetTimeEntries() -> Object
GetChecks() -> Object
GetBills() -> Object
GetPayrollItems() -> Object
GetEmployeesUsingXML(Boolean GetAll, Boolean& IsVendor) -> String
GetExpCodesUsingXML(Boolean GetAll) -> String
GetPayrollItemsUsingXML() -> String
GetCustomersUsingXML(Boolean GetAll) -> String
GetActivitiesUsingXML(Boolean GetAll) -> String
GetClassItemsUsingXML() -> String
GetAccountsUsingXML() -> String)";

// With the default MEMBERID_NIL, GetDocumentation gives the name of the type itself instead of
// that of one of its members.
std::string NameOf(ITypeInfo& type, MEMBERID member = MEMBERID_NIL) {
    BSTR name = nullptr;
    Check(type.GetDocumentation(member, &name, nullptr, nullptr, nullptr));
    return windows::FromBstr(windows::Bstr(name).get());
}

ComPtr<ITypeInfo> Referenced(ITypeInfo& owner, HREFTYPE reference) {
    ComPtr<ITypeInfo> type;
    Check(owner.GetRefTypeInfo(reference, type.GetAddressOf()));
    return type;
}

// An HREFTYPE has a meaning only within the type information that handed it out, so the handle is
// resolved through the same owner.
ComPtr<ITypeInfo> Implemented(ITypeInfo& owner, UINT index) {
    HREFTYPE reference = 0;
    Check(owner.GetRefTypeOfImplType(index, &reference));
    return Referenced(owner, reference);
}

// Works from the outside in and adds each suffix after the inner type: a VT_PTR to a VT_SAFEARRAY
// of VT_BSTR becomes "String[]&". A type without a case is written as its number, so it shows up
// as a difference in the compared lines.
std::string Spell(ITypeInfo& owner, const TYPEDESC& type) {
    switch (type.vt) {
        case VT_BOOL: return "Boolean";
        case VT_I2: return "Integer";
        case VT_BSTR: return "String";
        case VT_DISPATCH: return "Object";
        case VT_PTR: return Spell(owner, *type.lptdesc) + '&';
        case VT_SAFEARRAY: return Spell(owner, *type.lptdesc) + "[]";
        case VT_USERDEFINED: return NameOf(*Referenced(owner, type.hreftype).Get());
        default: return std::to_string(type.vt);
    }
}

// Gives one line in the notation of kMembers, such as "get HelpID() -> Integer". GetNames puts the
// member's own name first, so parameter i has its name at i + 1, and the eight entries leave room
// for seven parameters.
std::string Spell(ITypeInfo& owner, const FUNCDESC& member) {
    std::array<BSTR, 8> names{};
    UINT count = 0;
    Check(owner.GetNames(member.memid, names.data(), names.size(), &count));

    std::vector<std::string> parameters;
    std::string result;
    for (int i = 0; i < member.cParams; ++i) {
        const ELEMDESC& parameter = member.lprgelemdescParam[i];
        // In the vtable form the result is a parameter that points to where it is stored. One
        // pointer level is taken off, so a Boolean result reads " -> Boolean" and not "Boolean&".
        if (parameter.paramdesc.wParamFlags & PARAMFLAG_FRETVAL) {
            result = " -> " + Spell(owner, *parameter.tdesc.lptdesc);
        } else {
            // The value assigned by a property put has no name in the type library, so names are
            // looked up for plain functions alone.
            const std::string name = member.invkind == INVOKE_FUNC ? ' ' + windows::FromBstr(names.at(i + 1)) : "";
            parameters.push_back(Spell(owner, parameter.tdesc) + name);
        }
    }
    // A member of another kind, such as a put by reference, has no entry here, and at() throws for
    // it.
    const std::map<int, const char*> kinds{
        {INVOKE_FUNC, ""}, {INVOKE_PROPERTYGET, "get "}, {INVOKE_PROPERTYPUT, "put "}};
    return fmt::format("{}{}({}){}", kinds.at(member.invkind), NameOf(owner, member.memid), Join(parameters, ", "),
                       result);
}

/// What the type library lends out is never given back here; the process is short-lived.
class TypeLibrary : public wine::MachineTest {
protected:
    // REGKIND_NONE loads the type library without writing to the registry.
    TypeLibrary() { Check(LoadTypeLibEx(wine::LibraryPath().c_str(), REGKIND_NONE, m_library.GetAddressOf())); }

    // The loop has no bound of its own. For a name that the library lacks, it relies on Check to
    // end it once GetTypeInfo refuses an index past the last type.
    ComPtr<ITypeInfo> Type(std::string_view name) {
        ComPtr<ITypeInfo> type;
        for (UINT i = 0; !type || NameOf(*type.Get()) != name; ++i) {
            Check(m_library->GetTypeInfo(i, type.ReleaseAndGetAddressOf()));
        }
        return type;
    }

    // Each pair is followed by a space, the last one too, which is why the expected strings end in
    // one. The loop stops at the first index that GetVarDesc refuses.
    std::string Constants(std::string_view enumeration) {
        const ComPtr<ITypeInfo> type = Type(enumeration);
        std::string constants;
        VARDESC* constant = nullptr;
        for (UINT i = 0; SUCCEEDED(type->GetVarDesc(i, &constant)); ++i) {
            constants += fmt::format("{}={} ", NameOf(*type.Get(), constant->memid), constant->lpvarValue->lVal);
        }
        return constants;
    }

private:
    ComPtr<ITypeLib> m_library;
};

TEST_F(TypeLibrary, HasEveryMemberInItsSlot) {
    // For a dual interface, the index -1 asks for the vtable interface that belongs to the
    // dispatch interface. Its description has the real slots and the result parameters that Spell
    // expects.
    constexpr UINT kVtableHalfOfADual = -1;
    // Three methods of IUnknown and four of IDispatch come before the first member of the
    // interface itself.
    constexpr UINT kSlotsOfIDispatch = 7;
    const ComPtr<ITypeInfo> dual = Implemented(*Type("CPLQBBridge").Get(), 0);
    const ComPtr<ITypeInfo> slots = Implemented(*dual.Get(), kVtableHalfOfADual);
    EXPECT_EQ(NameOf(*slots.Get()), "_CPLQBBridge");

    std::vector<std::string> members;
    FUNCDESC* member = nullptr;
    for (UINT i = 0; SUCCEEDED(slots->GetFuncDesc(i, &member)); ++i) {
        // oVft is an offset in bytes. With pointers of four bytes the first member lies at 28, and
        // 28 / 4 gives slot 7.
        EXPECT_EQ(member->oVft / sizeof(void*), kSlotsOfIDispatch + i);
        members.push_back(Spell(*slots.Get(), *member));
    }
    // Order and number must both match. Split keeps empty pieces, so a line break after the last
    // line of kMembers would count as one more member.
    EXPECT_THAT(members, testing::ElementsAreArray(Split(kMembers, "\n")));
}

// Callers can pass the bare number, as the pictures program does with 2 for enClients and 13 for
// enAll, so a renumbered constant would pick another table for them.
TEST_F(TypeLibrary, HasBothEnumerations) {
    EXPECT_EQ(Constants("enTables"),
              "enEmployees=0 enVendors=1 enClients=2 enProjects=3 enActivities=4 enExpenseCodes=5 enAccounts=6 "
              "enExpenseLog=7 enTimeEntries=8 enInvoices=9 enPayments=10 enVendorBill=11 enEstimates=12 enAll=13 "
              "enCreditMemo=14 enPhases=15 ");
    EXPECT_EQ(Constants("LineItemType"),
              "ServiceAmount=1 ServiceTaxAmount=2 ExpenseAmount=3 ExpenseTaxAmount=4 MainServiceTax=5 MainExpenseTax=6 "
              "Discount=7 RetainerAmount=8 MiscAmount=9 AmountPaid=10 LateFeeAmount=11 FixedFee=12 ");
}

}  // namespace
}  // namespace plqb::com
