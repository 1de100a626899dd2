/*
 * Checks the conversions between the program's own values and those of OLE Automation: dates,
 * variants and error numbers, and then late-bound calls that use them together. The first three
 * tests need no simulated machine. The last one drives a real COM object, so that arguments,
 * results and failures pass through IDispatch.
 */
#include <gtest/gtest.h>

#include "platform/windows/dispatch.h"
#include "platform/windows/hresult.h"
#include "tests/support/raised.h"
#include "tests/wine/machine.h"

namespace plqb::windows {
namespace {

using namespace literals;

// In a negative date the whole part counts days backwards but the fraction still counts forwards:
// 6:00 on 29 December 1899 is day -1 plus a quarter, written -1.25 and not -0.75.
TEST(OleDate, CountsTheTimeForwardsOnBothSidesOfDayZero) {
    const std::pair<DateTime, DATE> cases[] = {
        {{1899, 12, 30}, 0},    {{1899, 12, 30, 18, 0}, 0.75}, {{1899, 12, 29, 6, 0}, -1.25},
        {{1753, 1, 1}, -53688}, {{1901, 1, 1}, 367},           {{2013, 3, 4, 12, 0}, 41337.5},
    };
    for (const auto& [time, date] : cases) {
        EXPECT_EQ(ToOleDate(time), date) << time.ToIso();
        EXPECT_EQ(FromOleDate(date).ToIso(), time.ToIso());
    }
    // The fraction lies about 0.009 seconds short of midnight, so it must round up and carry into
    // the next day rather than show 24:00 or lose a second.
    EXPECT_EQ(FromOleDate(41337.9999999).ToIso(), "2013-03-05T00:00:00");
}

TEST(Variant, ReadsWhatProvidersGive) {
    // Lets Automation itself build the variant of the wanted type from text, under the invariant
    // locale so that "0.1" parses alike on any machine.
    const auto as = [](VARTYPE type, const char* text) {
        Variant source{Value(text)};
        Variant converted;
        Check(VariantChangeTypeEx(converted.Receive(), const_cast<VARIANT*>(&source.Raw()), LOCALE_INVARIANT, 0, type));
        return ToValue(converted.Raw());
    };
    // A decimal is expected as money when four decimal places hold it, even with more digits than
    // a double keeps. 0.03125 needs five places and 1e19 exceeds the currency range, so these two
    // come as doubles.
    const struct {
        VARTYPE type;
        const char* text;
        Value expected;
    } cases[] = {
        {VT_EMPTY, "", kNull},
        {VT_NULL, "", kNull},
        {VT_BOOL, "True", true},
        {VT_UI1, "255", 255},
        {VT_I2, "-1", -1},
        {VT_I8, "5000000000", 5'000'000'000},
        {VT_R4, "0.1", 0.1},
        {VT_CY, "-1234.5678", -1234.5678_money},
        {VT_DECIMAL, "90071992547409.9301", 90071992547409.9301_money},
        {VT_DECIMAL, "-7.5", -7.5_money},
        {VT_DECIMAL, "0.03125", 0.03125},
        {VT_DECIMAL, "10000000000000000000", 1e19},
        {VT_BSTR, "Zoë 🏠", "Zoë 🏠"},
    };
    for (const auto& [type, text, expected] : cases) EXPECT_EQ(as(type, text), expected) << type << ' ' << text;
}

TEST(Hresult, CarriesSmallNumbersAsAutomationDoes) {
    // 0x0BCD is 3021: the low word under 0x800A is the small number itself. Other codes stay
    // whole.
    EXPECT_EQ(ToError(Hresult(0x800A0BCD)).Number(), 3021);
    EXPECT_EQ(ToError(Hresult(0x80040408)).Number(), Hresult(0x80040408));
    EXPECT_EQ(ToHresult(Error(13, "")), Hresult(0x800A000D));
    EXPECT_EQ(ToHresult(Error(Hresult(0x80040408), "")), Hresult(0x80040408));
    // Error number 0 must not become a success code.
    EXPECT_EQ(ToHresult(Error(0, "")), E_FAIL);
}

using LateBinding = wine::MachineTest;

// Against an object that we did not write, and that is driven by a type library as ADO is.
TEST_F(LateBinding, PassesArgumentsAndFailures) {
    const Dispatch dictionary = Dispatch::Create("Scripting.Dictionary");
    // Mode 1 compares keys as text, which lets "KEY" find "key" below. A dictionary accepts the
    // change only while it is empty.
    dictionary.Put(L"CompareMode", 1);
    dictionary.Call(L"Add", "key", 12.5_money);
    EXPECT_EQ(dictionary.Get(L"Item", "KEY"), Value(12.5_money));

    EXPECT_EQ(NumberRaisedBy([&] { dictionary.Call(L"Add", "key", 1); }), errors::kDuplicateKey);
    EXPECT_EQ(NumberRaisedBy([&] { dictionary.Call(L"Subtract"); }), DISP_E_UNKNOWNNAME);
    // Reading a missing key yields an empty item, not an object, so the failure is that of a call
    // on nothing.
    EXPECT_EQ(NumberRaisedBy([&] { dictionary.Object(L"Item", "other").Call(L"Count"); }), errors::kObjectNotSet);
    EXPECT_EQ(NumberRaisedBy([] { Dispatch::Create("No.SuchClass"); }), kCannotCreateObject);
}

}  // namespace
}  // namespace plqb::windows
