/*
 * Uses the registered library as a compiled program would, through the interface's slots, and
 * checks the result codes, error objects, arrays and reference counts that such a host sees. The
 * fixture registers the library, creates the bridge and points it at the sample office; most tests
 * then seed a company for one country. A wine::User answers the dialogs and must exist before the
 * call that raises them. The company is read back from its file, which holds the state of the last
 * closed connection, so full runs disconnect before they count.
 */
#include <fmt/core.h>
#include <gmock/gmock.h>

#include <map>
#include <set>

#include "PLZOVirido2013.h"
#include "platform/windows/dispatch.h"
#include "platform/windows/hresult.h"
#include "tests/com/office_test.h"
#include "tests/wine/user.h"

namespace plqb::com {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using windows::Bstr;
using windows::Check;
using windows::ComPtr;
using windows::Dispatch;
using windows::FromBstr;
using windows::ToBstr;

// Creates the object by its program id and then asks for the compiled interface. Each call makes a
// new object, which lets a test see what outlives the previous one.
ComPtr<_CPLQBBridge> NewBridge() {
    ComPtr<_CPLQBBridge> bridge;
    Check(Dispatch::Create("PLZOVirido2013.CPLQBBridge").Interface().As(&bridge));
    return bridge;
}

Dispatch ByName(IDispatch* object) {
    return Dispatch(windows::Variant(object));
}

/// A host that calls through the slots.
class CompiledHost : public OfficeTest {
protected:
    CompiledHost() {
        // Creation by program id looks in the registry, so the library has to be registered before
        // NewBridge is called.
        Check(wine::RunExport(wine::LibraryPath(), "DllRegisterServer"));
        office.SetSetting("GENERAL_FIRST_TIME", "False");
        bridge = NewBridge();
        Check(bridge->put_ConnectString(ToBstr(connectionString).get()));
        Check(bridge->put_UseKXSTable(VARIANT_TRUE));
    }

    /// Calls a member that gives a Boolean.
    template <typename Member, typename... Arguments>
    bool Ask(Member member, Arguments... arguments) {
        // 1 is neither VARIANT_TRUE, which is -1, nor VARIANT_FALSE, which is 0. A member that
        // leaves the result alone or writes a C++ true is therefore caught below.
        VARIANT_BOOL result = 1;
        Check((bridge.Get()->*member)(arguments..., &result));
        EXPECT_TRUE(result == VARIANT_TRUE || result == VARIANT_FALSE);
        return result == VARIANT_TRUE;
    }

    ComPtr<_CPLQBBridge> bridge;
    std::vector<std::string> boxes;
};

TEST_F(CompiledHost, EachPropertyHasItsOwnValueAndMostOutliveTheObject) {
    const struct {
        const wchar_t* name;
        Value initial, changed;
        // True where a new object sees the value put on the old one, false where it starts again
        // from the initial value.
        bool shared = true;
    } properties[] = {
        {L"ConnectString", connectionString, "Zoë"},
        {L"KXSettingsPath", "", "settings.ini"},
        {L"NewQBLinkID", "", "80000001"},
        {L"PassedID", "", "80000002"},
        {L"HelpFilePath", "", "help.chm"},
        {L"HelpID", 0, -32768},
        {L"UseKXSTable", true, false},
        {L"LeaveMsgBoxOpen", false, true},
        {L"IsSilentMode", false, true},
        {L"NoProgressBar", false, true},
        {L"IsQBSingleMode", false, true, false},
        {L"IsSync", false, true, false},
        {L"UsePreferencesKX", false, true, false},
    };
    for (const auto& property : properties) {
        // Each initial value is read after the earlier properties were changed, so two properties
        // that share storage would show up here.
        EXPECT_EQ(ByName(bridge.Get()).Get(property.name), property.initial) << property.name;
        ByName(bridge.Get()).Put(property.name, property.changed);
        EXPECT_EQ(ByName(bridge.Get()).Get(property.name), property.changed) << property.name;
    }
    Check(bridge->put_ConnectString(ToBstr(connectionString).get()));
    // A count of zero means that the object is gone, so whatever survives is not kept in it.
    EXPECT_EQ(bridge.Reset(), 0U);
    // Asks COM to unload unused libraries without the usual delay. The shared values have to
    // survive this as well.
    CoFreeUnusedLibrariesEx(0, 0);

    const Dispatch next = ByName(NewBridge().Get());
    // Skips ConnectString, which was put back above and no longer holds its changed value.
    for (const auto& property : std::span(properties).subspan(1)) {
        EXPECT_EQ(next.Get(property.name), property.shared ? property.changed : property.initial) << property.name;
    }
}

TEST_F(CompiledHost, NullPointersAreRefusedAndANullStringIsEmpty) {
    VARIANT_BOOL flag = VARIANT_TRUE;
    BSTR text = nullptr;
    EXPECT_EQ(bridge->get_QBCountry(nullptr), E_POINTER);
    EXPECT_EQ(bridge->SendDataToQB(::enAll, nullptr), E_POINTER);
    EXPECT_EQ(bridge->GetCustomers(VARIANT_TRUE, nullptr), E_POINTER);
    EXPECT_EQ(bridge->GetEmployeesUsingXML(VARIANT_TRUE, nullptr, &text), E_POINTER);
    EXPECT_EQ(bridge->SkipOnRealTime(&text, nullptr, &flag), E_POINTER);
    EXPECT_EQ(bridge->GetQBAccounts(nullptr, &flag), E_POINTER);
    // The flag started as true, so a refused call still clears the result it was given.
    EXPECT_EQ(flag, VARIANT_FALSE);
    // By COM convention a null BSTR is an empty string, so it is a valid value and not a missing
    // pointer.
    EXPECT_EQ(bridge->put_PassedID(nullptr), S_OK);
}

TEST_F(CompiledHost, AnErrorArrivesWithItsNumberAndText) {
    Seed("US");
    // This text cannot be read as a date. The conversion fails with Basic's error 13, which is the
    // 0D at the end of 0x800A000D.
    office.SetSetting("QBSEND__Clients_LastSendAt", "never");
    Check(bridge->put_UsePreferencesKX(VARIANT_TRUE));
    VARIANT_BOOL sent = VARIANT_TRUE;
    EXPECT_EQ(bridge->SendDataToQB(::enClients, &sent), Hresult(0x800A000D));
    EXPECT_EQ(sent, VARIANT_FALSE);

    ComPtr<ISupportErrorInfo> support;
    Check(bridge.As(&support));
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(__uuidof(_CPLQBBridge)), S_OK);
    ComPtr<IErrorInfo> error;
    // GetErrorInfo hands over the thread's error object and clears it, so the error can be fetched
    // only once.
    ASSERT_EQ(GetErrorInfo(0, error.GetAddressOf()), S_OK);
    BSTR description = nullptr;
    Check(error->GetDescription(&description));
    EXPECT_EQ(FromBstr(Bstr(description).get()), "Type mismatch");
}

TEST_F(CompiledHost, AMissingQuickBooksIsReported) {
    const wine::User user(wine::Agreeing(boxes));
    // This test does not call Seed, so it names no company file and QuickBooks counts as not
    // installed.
    EXPECT_FALSE(Ask(&_CPLQBBridge::SendDataToQB, ::enAll));
    EXPECT_THAT(boxes, ElementsAre(HasSubstr("It appears that QuickBooks is not installed properly")));
}

TEST_F(CompiledHost, AListIsTheSdksObjectAndBelongsToTheHost) {
    Seed("US");
    ComPtr<IDispatch> list;
    Check(bridge->GetCustomers(VARIANT_TRUE, list.GetAddressOf()));
    EXPECT_EQ(ByName(list.Get()).Get(L"Count"), Value(SavedCompany()->Count("Customer")));
    // The host's reference was the last one, so the bridge keeps no hold on a list it has given
    // out.
    EXPECT_EQ(list.Reset(), 0U);
}

TEST_F(CompiledHost, TheAccountArrayIsResizedAsBasicWould) {
    Seed("US");
    // GetQBAccounts does not connect by itself and would return false without this.
    ASSERT_TRUE(Ask(&_CPLQBBridge::ConnectToQB, VARIANT_TRUE));
    const std::vector<Element> accounts = SavedCompany()->All("Account");
    const auto rows = static_cast<ULONG>(accounts.size());
    const auto cell = [](SAFEARRAY* array, LONG row, LONG column) {
        BSTR text = nullptr;
        // SafeArrayGetElement returns a copy of the string that the caller has to free.
        Check(SafeArrayGetElement(array, std::array{row, column}.data(), &text));
        return FromBstr(Bstr(text).get());
    };

    SAFEARRAY* array = nullptr;
    // A null array is one that Basic has not dimensioned yet; the bridge creates it with a row for
    // each account.
    ASSERT_TRUE(Ask(&_CPLQBBridge::GetQBAccounts, &array));
    EXPECT_EQ(SavedCompany()->Find("Account", cell(array, rows - 1, 0)).Text("Name"), cell(array, rows - 1, 2));
    // Column 3 is not filled by the bridge. The text survives the second call, so an array that
    // already fits keeps its contents.
    Check(SafeArrayPutElement(array, std::array<LONG, 2>{1, 3}.data(), ToBstr("kept").get()));
    ASSERT_TRUE(Ask(&_CPLQBBridge::GetQBAccounts, &array));
    EXPECT_EQ(cell(array, 1, 3), "kept");

    // Each bound is a count followed by a lower bound. Like ReDim Preserve, the bridge can change
    // only the last dimension: two columns grow to four unless the array is fixed. A different
    // number of rows, rows counted from 1 or a single dimension is refused.
    struct Case {
        std::vector<SAFEARRAYBOUND> bounds;
        USHORT features;
        bool filled;
    } cases[] = {
        {{{rows, 0}, {2, 0}}, 0, true},      {{{rows, 0}, {4, 0}}, FADF_FIXEDSIZE, true},
        {{{rows + 1, 0}, {4, 0}}, 0, false}, {{{rows, 0}, {2, 0}}, FADF_FIXEDSIZE, false},
        {{{rows, 1}, {4, 0}}, 0, false},     {{{rows, 0}}, 0, false},
    };
    for (auto& [bounds, features, filled] : cases) {
        SAFEARRAY* const given = array = SafeArrayCreate(VT_BSTR, bounds.size(), bounds.data());
        array->fFeatures |= features;
        EXPECT_EQ(Ask(&_CPLQBBridge::GetQBAccounts, &array), filled);
        // A refused array must still be the very one that was passed in, not a replacement.
        EXPECT_TRUE(filled ? !cell(array, 0, 2).empty() : array == given);
    }
}

/// What the sample office's user does: sends everything and the expense log, and fetches everything back.
class OfficeRun : public CompiledHost {
protected:
    void Run() {
        // Yes to every question, and the first vendor in the picker.
        std::set<HWND> picked;
        const wine::User user([&, agree = wine::Agreeing(boxes)](const wine::Dialog& dialog) {
            if (dialog.Title() != "Select a Vendor") return agree(dialog);
            // The same window can be offered more than once. Without this check a second Down key
            // could move the choice past the first vendor.
            if (!picked.insert(dialog.window).second) return;
            dialog.Type(VK_DOWN);
            dialog.Type(VK_RETURN);
        });
        EXPECT_TRUE(Ask(&_CPLQBBridge::SendDataToQB, ::enAll));
        EXPECT_TRUE(Ask(&_CPLQBBridge::SendDataToQB, ::enExpenseLog));
        Check(bridge->put_PassedID(ToBstr("").get()));  // which the expense log leaves holding its bills
        EXPECT_TRUE(Ask(&_CPLQBBridge::GetDataFromQB, ::enAll));
        EXPECT_TRUE(Ask(&_CPLQBBridge::ConnectToQB, VARIANT_FALSE));  // saves the company
    }

    /// The records of each kind that travels, and the rows of the host tables that either way writes.
    std::map<std::string, std::size_t> Counts() {
        std::map<std::string, std::size_t> counts;
        // Reads the saved file, so the counts are current only after Run has closed the
        // connection.
        const std::unique_ptr<sandbox::Company> company = SavedCompany();
        for (const char* kind :
             {"Customer", "Employee", "Vendor", "ItemService", "ItemOtherCharge", "Account", "TimeTracking", "Invoice",
              "CreditMemo", "ReceivePayment", "Bill", "Check", "CreditCardCharge", "Estimate"}) {
            counts[kind] = company->Count(kind);
        }
        for (const SqlName table :
             {SqlName("contact"), SqlName("Client"), SqlName("Project"), SqlName("user_table"), SqlName("Employee"),
              SqlName("pref_job_codes"), SqlName("Activity"), SqlName("account_code"), SqlName("AccountList"),
              SqlName("time_expense"), SqlName("TimeEntry"), SqlName("ExpenseLog"), SqlName("invoice"),
              SqlName("transaction_table"), SqlName("TransactionTable"), SqlName("Payment"), SqlName("VendorBill"),
              SqlName("Budget")}) {
            // The prefix keeps the two sides apart: Employee, for one, is both a kind of record
            // and a host table.
            counts["host " + std::string(table.Text())] = office.Count(table);
        }
        return counts;
    }

    /// Runs the office three times: the first run moves every kind of record that has a direction, the second only
    /// what the first fetch made, and the third nothing.
    void MovesEverythingOnceAndThenNothing(const std::string& country, const std::vector<std::string>& moved) {
        Seed(country);
        const std::map<std::string, std::size_t> seeded = Counts();
        Run();
        const std::map<std::string, std::size_t> first = Counts();
        // With at, a kind that Counts does not list throws instead of passing as zero.
        for (const std::string& kind : moved) EXPECT_GT(first.at(kind), seeded.at(kind)) << kind;
        EXPECT_THAT(boxes, Each(Not(StartsWith("WARNING"))));

        Run();
        const std::map<std::string, std::size_t> second = Counts();
        Run();
        // The whole maps are compared, so a single extra record or row in a counted place fails
        // the test.
        EXPECT_EQ(Counts(), second);
    }
};

// The country decides the host tables as well as the route: clients fetched here land in contact,
// and time and expenses share time_expense.
TEST_F(OfficeRun, MovesEverythingOnceThroughTheSdk) {
    MovesEverythingOnceAndThenNothing("US", {"Customer",
                                             "Employee",
                                             "Vendor",
                                             "ItemService",
                                             "ItemOtherCharge",
                                             "Account",
                                             "TimeTracking",
                                             "Invoice",
                                             "ReceivePayment",
                                             "Bill",
                                             "host contact",
                                             "host Project",
                                             "host user_table",
                                             "host pref_job_codes",
                                             "host account_code",
                                             "host AccountList",
                                             "host time_expense",
                                             "host invoice",
                                             "host transaction_table",
                                             "host VendorBill",
                                             "host Budget"});
}

// Here clients land in Client, and time and expenses go to separate tables, TimeEntry and
// ExpenseLog.
TEST_F(OfficeRun, MovesEverythingOnceThroughTheRequestProcessor) {
    MovesEverythingOnceAndThenNothing("AU", {"Customer",       "Employee",        "Vendor",
                                             "ItemService",    "ItemOtherCharge", "Account",
                                             "TimeTracking",   "Invoice",         "ReceivePayment",
                                             "Bill",           "host Client",     "host Project",
                                             "host Employee",  "host Activity",   "host AccountList",
                                             "host TimeEntry", "host ExpenseLog", "host TransactionTable",
                                             "host Payment",   "host VendorBill", "host Budget"});
}

TEST_F(CompiledHost, CancelStopsARun) {
    // Enough clients that the run is still going when the key press arrives.
    constexpr int kClients = 300;
    Seed("US");
    for (int i = 0; i < kClients; ++i) office.AddClient(fmt::format("Client {}", i));
    const std::size_t before = SavedCompany()->Count("Customer");
    Check(bridge->put_UsePreferencesKX(VARIANT_TRUE));

    bool pressed = false;
    const wine::User user([&, agree = wine::Agreeing(boxes)](const wine::Dialog& dialog) {
        // The exchange returns the old value and sets the new one, so Alt+C is typed once, at the
        // first dialog that shows progress. The question it raises then gets its Yes from agree.
        if (dialog.Shows(" --> ") && !std::exchange(pressed, true)) dialog.TypeWithAlt('c');
        agree(dialog);
    });
    EXPECT_FALSE(Ask(&_CPLQBBridge::SendDataToQB, ::enClients));
    // Releasing the bridge ends its session and closes its windows, which the checks on the saved
    // company and the open dialogs rely on.
    bridge.Reset();

    EXPECT_THAT(boxes, ElementsAre(HasSubstr("Are you sure you want to Cancel?"), HasSubstr("Operation cancelled!")));
    EXPECT_EQ(office.Setting("PLQB_CANCELPRESSED"), "1");
    EXPECT_LT(SavedCompany()->Count("Customer"), before + kClients);
    EXPECT_TRUE(wine::Dialogs().empty());
}

TEST_F(CompiledHost, NothingIsReleasedWhileTheProcessEnds) {
    Seed("US");
    const wine::User user(wine::Agreeing(boxes));
    // Keeps the progress window open after the send, so there is still a window to watch at the
    // end.
    Check(bridge->put_LeaveMsgBoxOpen(VARIANT_TRUE));
    Check(bridge->put_UsePreferencesKX(VARIANT_TRUE));
    ASSERT_TRUE(Ask(&_CPLQBBridge::SendDataToQB, ::enClients));

    // The host forgets the object, so the session and the window are still held. The exit code is the verdict.
    bridge.Detach();
    // Destroying a window sends it WM_DESTROY. If the library tears its window down during
    // shutdown, this procedure ends the process at once with the failure code.
    const WNDPROC failWhenDestroyed = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_DESTROY) TerminateProcess(GetCurrentProcess(), EXIT_FAILURE);
        return DefWindowProcW(window, message, wParam, lParam);
    };
    SetWindowLongPtrW(wine::Dialogs().at(0).window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(failWhenDestroyed));
}

TEST_F(CompiledHost, UnregisteringLeavesNoTrace) {
    // The second pass finds nothing left to remove and must succeed all the same.
    for (int twice = 0; twice < 2; ++twice) Check(wine::RunExport(wine::LibraryPath(), "DllUnregisterServer"));
    for (const wchar_t* key :
         {L"PLZOVirido2013.CPLQBBridge", L"CLSID\\{4C6B5F33-7B05-4620-A703-78F056DCF8CB}",
          L"Interface\\{71588973-74DB-4BD1-B704-ECBAC815A430}", L"TypeLib\\{AB4276C1-B575-4182-9C78-289D2AE4BA7A}"}) {
        HKEY opened = nullptr;
        // Only a missing key passes; a key that exists but cannot be opened gives another code.
        EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &opened), ERROR_FILE_NOT_FOUND) << key;
    }
}

}  // namespace
}  // namespace plqb::com
