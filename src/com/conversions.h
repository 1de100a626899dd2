#pragma once

// Between the types of the interface and those of the bridge.

#include <memory>
#include <string>

#include "PLZOVirido2013.h"
#include "platform/windows/hresult.h"
#include "platform/windows/installed_quickbooks.h"
#include "platform/windows/variant.h"
#include "services/tables.h"

namespace plqb::com {

/// Raises E_POINTER for null.
template <typename T>
T& Required(T* pointer) {
    if (!pointer) throw windows::ToError(E_POINTER);
    return *pointer;
}

/// A VARIANT_BOOL is a `short` too, and is true for the bridge unless it is 0.
inline short FromCom(short number) {
    return number;
}

inline short FromCom(const short* number) {
    return Required(number);
}

inline std::string FromCom(BSTR text) {
    return windows::FromBstr(text);
}

inline std::string FromCom(const BSTR* text) {
    return windows::FromBstr(Required(text));
}

inline enTables FromCom(::enTables table) {
    return static_cast<enTables>(table);
}

inline SAFEARRAY*& FromCom(SAFEARRAY** array) {
    return Required(array);
}

// Results belong to the caller.

inline VARIANT_BOOL ToCom(bool flag) {
    return flag ? VARIANT_TRUE : VARIANT_FALSE;
}

inline short ToCom(std::int16_t number) {
    return number;
}

inline BSTR ToCom(const std::string& text) {
    return windows::ToBstr(text).release();
}

inline IDispatch* ToCom(const std::shared_ptr<SdkList>& list) {
    return list ? windows::SdkObjectOf(*list).Detach() : nullptr;
}

}  // namespace plqb::com
