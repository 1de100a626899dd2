#pragma once

// Automation's strings, dates and variants, owned by scope.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/value.h"

namespace plqb::windows {

struct FreeBstr {
    void operator()(BSTR text) const { SysFreeString(text); }
};
using Bstr = std::unique_ptr<OLECHAR, FreeBstr>;

Bstr ToBstr(std::string_view text);

/// A null string is the empty one.
std::string FromBstr(BSTR text);

DATE ToOleDate(DateTime time);

/// To the nearest second.
DateTime FromOleDate(DATE date);

class Variant {
public:
    Variant() { VariantInit(&m_variant); }

    /// An integer becomes a 32-bit one when it fits, since older providers know no other.
    explicit Variant(const Value& value);
    explicit Variant(short number);
    explicit Variant(IDispatch* object);

    // Arguments by reference.
    explicit Variant(short* target);
    explicit Variant(LONG* target);
    explicit Variant(Variant* target);

    /// An optional argument that is left out.
    static Variant Missing();

    Variant(const Variant& other);
    Variant(Variant&& other) noexcept : m_variant(other.Release()) {}
    Variant& operator=(Variant other) noexcept;
    ~Variant() { VariantClear(&m_variant); }

    [[nodiscard]] const VARIANT& Raw() const { return m_variant; }

    /// Empties the variant, for a call to fill it.
    VARIANT* Receive();

    /// Hands the content, and the duty to clear it, to the caller.
    VARIANT Release();

private:
    VARIANT m_variant{};
};

/// Empty counts as Null. Raises a type mismatch for an object or an array.
Value ToValue(const VARIANT& variant);

}  // namespace plqb::windows
