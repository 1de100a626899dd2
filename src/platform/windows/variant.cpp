/*
 * Converts between the library's Value and Automation's VARIANT, BSTR and DATE. Outgoing values
 * pass through the constructors of Variant, incoming ones through ToValue, which leaves decimals,
 * singles, dates and strings to the helpers above it. A Variant's destructor clears whatever its
 * type tag says it holds. So the tag and the matching member must be set together, and a string or
 * object that is put in must come with ownership or a reference of its own.
 */
#include "platform/windows/variant.h"

#include <fmt/core.h>

#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

#include "platform/error.h"
#include "platform/windows/hresult.h"
#include "platform/windows/wide.h"

namespace plqb::windows {
namespace {

constexpr double kSecondsPerDay = 24 * 60 * 60;

/// Exact where `Currency` can hold it.
Value FromDecimal(DECIMAL decimal) {
    // Indexed by the decimal's scale, its number of places. 12.5 is stored as 125 with scale 1;
    // times 1,000 that is 125,000, or 12.5 in ten-thousandths.
    constexpr std::array<std::int64_t, Currency::kPlaces + 1> kFactorByScale{10'000, 1'000, 100, 10, 1};
    if (decimal.scale <= Currency::kPlaces && decimal.Hi32 == 0) {
        const std::int64_t factor = kFactorByScale.at(decimal.scale);
        // Dividing the limit instead of multiplying the number keeps the test itself from
        // overflowing. The comparison goes by value although one side is unsigned and the other
        // signed.
        if (std::cmp_less_equal(decimal.Lo64, std::numeric_limits<std::int64_t>::max() / factor)) {
            const std::int64_t scaled = static_cast<std::int64_t>(decimal.Lo64) * factor;
            return Currency::FromScaled(decimal.sign == DECIMAL_NEG ? -scaled : scaled);
        }
    }
    // Numbers that are too large, or have more than four places such as 1.23456, end up here and
    // may lose digits as a double.
    double number = 0;
    Check(VarR8FromDec(&decimal, &number));
    return number;
}

/// By way of its digits, or a stored 0.1 would read 0.100000001490116.
Value FromSingle(float number) {
    return ParseNumber(fmt::format("{}", number));
}

}  // namespace

Bstr ToBstr(std::string_view text) {
    const std::wstring wide = Widen(text);
    // The length is passed along, so a NUL inside the text does not cut it short.
    Bstr copy(SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size())));
    if (!copy) throw std::bad_alloc();
    return copy;
}

std::string FromBstr(BSTR text) {
    // SysStringLen gives 0 for a null pointer, so no character is read through it.
    return Narrow({text, SysStringLen(text)});
}

// Before day zero the days count backwards but the time still forwards: -1.25 is 29 December 1899, 6:00.

DATE ToOleDate(DateTime time) {
    // For 29 December 1899, 6:00, the date part is -1 day and the time 0.25, which gives -1 - 0.25
    // = -1.25.
    const double days = static_cast<double>((time.Date() - DateTime()).count()) / kSecondsPerDay;
    const double fraction = static_cast<double>((time - time.Date()).count()) / kSecondsPerDay;
    return days < 0 ? days - fraction : days + fraction;
}

DateTime FromOleDate(DATE date) {
    double days = 0;
    // modf gives both parts the sign of the date: -1.25 splits into -1 and -0.25. Without abs the
    // time would be taken off instead of added; with it the sum is -86,400 + 21,600 seconds, which
    // is 6:00 on the day before day zero.
    const double fraction = std::abs(std::modf(date, &days));
    return DateTime() + std::chrono::seconds(std::llround(days * kSecondsPerDay) +  //
                                             std::llround(fraction * kSecondsPerDay));
}

Variant::Variant(const Value& value) {
    const auto hold = [this](VARTYPE type, auto& member, auto content) {
        member = content;
        m_variant.vt = type;
    };
    std::visit(Overloaded{
                   [&](Null) { m_variant.vt = VT_NULL; },
                   [&](bool flag) { hold(VT_BOOL, m_variant.boolVal, flag ? VARIANT_TRUE : VARIANT_FALSE); },
                   [&](std::int64_t number) {
                       if (std::in_range<LONG>(number)) return hold(VT_I4, m_variant.lVal, static_cast<LONG>(number));
                       hold(VT_I8, m_variant.llVal, number);
                   },
                   [&](double number) { hold(VT_R8, m_variant.dblVal, number); },
                   [&](Currency amount) { hold(VT_CY, m_variant.cyVal.int64, amount.Scaled()); },
                   [&](DateTime time) { hold(VT_DATE, m_variant.date, ToOleDate(time)); },
                   [&](const std::string& text) { hold(VT_BSTR, m_variant.bstrVal, ToBstr(text).release()); },
               },
               value.AsVariant());
}

Variant::Variant(short number) {
    m_variant.vt = VT_I2;
    m_variant.iVal = number;
}

Variant::Variant(IDispatch* object) {
    m_variant.vt = VT_DISPATCH;
    m_variant.pdispVal = object;
    // VariantClear will release the object once, and this reference pays for that.
    if (object) object->AddRef();
}

// Clearing a by-reference variant leaves its target alone. The target stays the caller's and must
// live as long as the variant is in use.
Variant::Variant(short* target) {
    m_variant.vt = VT_BYREF | VT_I2;
    m_variant.piVal = target;
}

Variant::Variant(LONG* target) {
    m_variant.vt = VT_BYREF | VT_I4;
    m_variant.plVal = target;
}

Variant::Variant(Variant* target) {
    m_variant.vt = VT_BYREF | VT_VARIANT;
    m_variant.pvarVal = &target->m_variant;
}

Variant Variant::Missing() {
    Variant missing;
    missing.m_variant.vt = VT_ERROR;
    missing.m_variant.scode = DISP_E_PARAMNOTFOUND;
    return missing;
}

Variant::Variant(const Variant& other) {
    // VariantCopy clears its destination first, so that must already be valid; the zeroed member
    // counts as VT_EMPTY.
    Check(VariantCopy(&m_variant, const_cast<VARIANT*>(&other.m_variant)));
}

// The parameter is already a copy or a moved value, so only the swap remains, which cannot fail.
// The old content is cleared when the parameter is destroyed.
Variant& Variant::operator=(Variant other) noexcept {
    std::swap(m_variant, other.m_variant);
    return *this;
}

VARIANT* Variant::Receive() {
    VariantClear(&m_variant);
    return &m_variant;
}

VARIANT Variant::Release() {
    // The zeroed VARIANT left behind is VT_EMPTY, so the destructor has nothing to clear and the
    // content is not freed twice.
    return std::exchange(m_variant, VARIANT{});
}

Value ToValue(const VARIANT& variant) {
    switch (variant.vt) {
        case VT_EMPTY:
        case VT_NULL: return kNull;
        case VT_BOOL: return variant.boolVal != VARIANT_FALSE;
        // Whether a plain char is signed depends on compiler settings; the cast makes the byte
        // 0xFF read as -1, not 255.
        case VT_I1: return static_cast<signed char>(variant.cVal);
        case VT_UI1: return variant.bVal;
        case VT_I2: return variant.iVal;
        case VT_UI2: return variant.uiVal;
        case VT_INT:
        case VT_I4: return variant.lVal;
        case VT_UINT:
        case VT_UI4: return variant.ulVal;
        case VT_I8: return variant.llVal;
        case VT_R4: return FromSingle(variant.fltVal);
        case VT_R8: return variant.dblVal;
        case VT_CY: return Currency::FromScaled(variant.cyVal.int64);
        case VT_DECIMAL: return FromDecimal(variant.decVal);
        case VT_DATE: return FromOleDate(variant.date);
        case VT_BSTR: return FromBstr(variant.bstrVal);
        // By-reference variants land here too, as the tag is compared with its flags: VT_BYREF |
        // VT_I4 does not match VT_I4.
        default: throw Error(errors::kTypeMismatch, "Type mismatch");
    }
}

}  // namespace plqb::windows
