#include "platform/windows/dispatch.h"

#include <fmt/core.h>

#include <ranges>
#include <vector>

#include "platform/error.h"
#include "platform/windows/hresult.h"
#include "platform/windows/wide.h"

namespace plqb::windows {
namespace {

/// Takes over the strings in the record.
Error ErrorFrom(EXCEPINFO& exception) {
    if (exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
    const Bstr source(exception.bstrSource);
    const Bstr description(exception.bstrDescription);
    const Bstr helpFile(exception.bstrHelpFile);
    if (exception.wCode != 0) return {exception.wCode, FromBstr(description.get())};
    return ToError(FAILED(exception.scode) ? exception.scode : DISP_E_EXCEPTION, FromBstr(description.get()));
}

/// For a call that did not get as far as the member: a name or an argument that the object does not accept.
void CheckBinding(HRESULT result, const wchar_t* name) {
    if (FAILED(result)) throw ToError(result, fmt::format("{} ({})", ToError(result).what(), Narrow(name)));
}

}  // namespace

Dispatch Dispatch::Create(std::string_view progId) {
    Dispatch created;
    CLSID classId{};
    HRESULT result = CLSIDFromProgID(Widen(progId).c_str(), &classId);
    if (SUCCEEDED(result)) {
        result = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                  IID_PPV_ARGS(created.m_object.GetAddressOf()));
    }
    if (result == CO_E_CLASSSTRING || result == REGDB_E_CLASSNOTREG) {
        throw Error(kCannotCreateObject, fmt::format("ActiveX component can't create object ({})", progId));
    }
    Check(result);
    return created;
}

Dispatch::Dispatch(const Variant& object) {
    const VARIANT& raw = object.Raw();
    if (raw.vt == VT_DISPATCH) {
        m_object = raw.pdispVal;
    } else if (raw.vt == VT_UNKNOWN && raw.punkVal) {
        Check(raw.punkVal->QueryInterface(IID_PPV_ARGS(m_object.GetAddressOf())));
    }
}

void Dispatch::Put(const wchar_t* name, const Value& value) const {
    Invoke(name, DISPATCH_PROPERTYPUT, std::array{Variant(value)});
}

void Dispatch::PutRef(const wchar_t* name, const Dispatch& object) const {
    Invoke(name, DISPATCH_PROPERTYPUTREF, std::array{ToArgument(object)});
}

Variant Dispatch::Invoke(const wchar_t* name, WORD kind, std::span<const Variant> arguments) const {
    if (!m_object) throw Error(errors::kObjectNotSet, "Object variable or With block variable not set");
    DISPID member = DISPID_UNKNOWN;
    CheckBinding(m_object->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(&name), 1, LOCALE_USER_DEFAULT, &member),
                 name);

    // IDispatch wants the last argument first. These copies own nothing.
    std::vector<VARIANT> lastFirst;
    for (const Variant& argument : arguments | std::views::reverse) lastFirst.push_back(argument.Raw());

    const bool assigns = kind == DISPATCH_PROPERTYPUT || kind == DISPATCH_PROPERTYPUTREF;
    DISPID newValue = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{.rgvarg = lastFirst.data(),
                          .rgdispidNamedArgs = assigns ? &newValue : nullptr,
                          .cArgs = static_cast<UINT>(lastFirst.size()),
                          .cNamedArgs = assigns ? 1U : 0U};
    Variant value;
    EXCEPINFO exception{};
    UINT badArgument = 0;
    const HRESULT result = m_object->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, kind, &parameters,
                                            assigns ? nullptr : value.Receive(), &exception, &badArgument);
    if (result == DISP_E_EXCEPTION) throw ErrorFrom(exception);
    CheckBinding(result, name);
    return value;
}

}  // namespace plqb::windows
