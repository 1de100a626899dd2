/*
 * Carries a late-bound call to the member declared for it. A caller turns a name into an ID, then
 * Invoke finds the member by name and kind, Bind checks and orders the arguments, and the body
 * runs. Mismatches come back as plain DISP_E codes, while what a body throws becomes
 * DISP_E_EXCEPTION with a description.
 */
#include "tests/wine/stand_ins/strict_object.h"

#include <algorithm>

#include "platform/text.h"
#include "platform/windows/hresult.h"
#include "platform/windows/wide.h"

namespace plqb::stand_ins {
namespace {

HRESULT Bind(const StrictObject::Signature& signature, const DISPPARAMS& given, Arguments& arguments) {
    const std::vector<VARTYPE>& types = signature.types;
    if (given.cArgs > types.size()) return DISP_E_BADPARAMCOUNT;
    arguments.list.resize(types.size());
    for (std::size_t i = 0; i < types.size(); ++i) {
        // Callers pass arguments last first. With two given for four types, i = 0 reads rgvarg[1],
        // i = 1 reads rgvarg[0], and the rest count as left out.
        const VARIANT* argument = i < given.cArgs ? &given.rgvarg[given.cArgs - 1 - i] : nullptr;
        if (!argument || (argument->vt == VT_ERROR && argument->scode == DISP_E_PARAMNOTFOUND)) {
            // With four types and three optional, only i = 0 is required, as 0 + 3 < 4.
            if (i + signature.optional < types.size()) return DISP_E_PARAMNOTOPTIONAL;
        } else if (types[i] == VT_VARIANT || types[i] == argument->vt) {
            // A shallow copy: strings and objects still belong to the caller, so a body must not
            // keep them past the call.
            arguments.list[i] = *argument;
        } else {
            return DISP_E_TYPEMISMATCH;
        }
    }
    return S_OK;
}

HRESULT Raise(const Error& error, EXCEPINFO& exception) {
    exception = {.bstrDescription = windows::ToBstr(error.what()).release(), .scode = windows::ToHresult(error)};
    return DISP_E_EXCEPTION;
}

}  // namespace

STDMETHODIMP StrictObject::QueryInterface(REFIID id, void** object) {
    *object = id == IID_IUnknown || id == IID_IDispatch ? this : nullptr;
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) StrictObject::Release() {
    if (--m_references > 0) return m_references;
    delete this;
    return 0;
}

STDMETHODIMP StrictObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    const std::string name = windows::Narrow(*names);
    const auto member = std::ranges::find_if(m_members, [&](const Member& m) { return EqualsNoCase(m.name, name); });
    // IDs are positions plus one, so they start at 1. A getter and a setter of one name both get
    // the ID of whichever was declared first.
    if (count != 1 || member == m_members.end()) return DISP_E_UNKNOWNNAME;
    *ids = static_cast<DISPID>(member - m_members.begin() + 1);
    return S_OK;
}

STDMETHODIMP StrictObject::Invoke(DISPID id, REFIID, LCID, WORD kind, DISPPARAMS* given, VARIANT* result,
                                  EXCEPINFO* exception, UINT*) {
    if (id < 1) return DISP_E_MEMBERNOTFOUND;
    // The ID therefore yields only a name, and the kind picks between members that share it.
    const auto member = std::ranges::find_if(
        m_members, [&](const Member& m) { return m.name == m_members.at(id - 1).name && (m.kind & kind) != 0; });
    if (member == m_members.end()) return DISP_E_MEMBERNOTFOUND;

    const bool assigns = (member->kind & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    const bool namesTheValue = given->cNamedArgs == 1 && given->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
    // An assignment must mark its value with DISPID_PROPERTYPUT, and no other call may.
    if (assigns != namesTheValue) return DISP_E_PARAMNOTFOUND;

    Arguments arguments;
    if (const HRESULT binding = Bind(member->signature, *given, arguments); FAILED(binding)) return binding;
    // No C++ exception may cross the COM boundary.
    try {
        Variant value = member->body(arguments);
        if (result) *result = value.Release();
        return S_OK;
    } catch (const Error& error) {
        return Raise(error, *exception);
    } catch (const std::exception& fault) {
        return Raise(Error(E_UNEXPECTED, fault.what()), *exception);
    }
}

void Require(bool condition, std::int32_t number, const std::string& description) {
    if (!condition) throw Error(number, description);
}

}  // namespace plqb::stand_ins
