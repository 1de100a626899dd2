/*
 * Answers COM's standard questions for the bridge object from a type description fetched once, in
 * the constructor. Name lookup and calls by name are handed to that description, which then calls
 * the same virtual methods that a compiled client reaches directly. The object counts its own
 * references and deletes itself with the last.
 */
#include "com/dual_object.h"

#include "com/registration.h"
#include "platform/windows/hresult.h"

namespace plqb::com {

DualObject::DualObject() {
    // A failure here throws, so no object exists without `m_type`, and the methods below use it
    // unchecked.
    windows::Check(LoadOwnTypeLibrary()->GetTypeInfoOfGuid(__uuidof(_CPLQBBridge), m_type.GetAddressOf()));
}

STDMETHODIMP DualObject::QueryInterface(REFIID id, void** object) {
    if (!object) return E_POINTER;
    // Both bases contain an IUnknown, so one must be chosen and kept to: COM compares objects by
    // this pointer, which has to be the same whichever interface is asked.
    if (id == IID_IUnknown || id == IID_IDispatch || id == __uuidof(_CPLQBBridge)) {
        *object = static_cast<_CPLQBBridge*>(this);
    } else if (id == IID_ISupportErrorInfo) {
        *object = static_cast<ISupportErrorInfo*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) DualObject::AddRef() {
    return ++m_references;
}

STDMETHODIMP_(ULONG) DualObject::Release() {
    // Kept in a local because the member is gone after the delete.
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

STDMETHODIMP DualObject::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
}

STDMETHODIMP DualObject::GetTypeInfo(UINT index, LCID, ITypeInfo** type) {
    if (!type) return E_POINTER;
    *type = nullptr;
    return index == 0 ? m_type.CopyTo(type) : DISP_E_BADINDEX;
}

STDMETHODIMP DualObject::GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (reserved != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!names || !ids) return E_POINTER;
    return m_type->GetIDsOfNames(names, count, ids);
}

STDMETHODIMP DualObject::Invoke(DISPID member, REFIID reserved, LCID, WORD kind, DISPPARAMS* arguments, VARIANT* result,
                                EXCEPINFO* exception, UINT* badArgument) {
    if (reserved != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!arguments) return E_POINTER;
    const windows::ComPtr<_CPLQBBridge> self(this);  // the host may let go of the object during the call
    return m_type->Invoke(self.Get(), member, kind, arguments, result, exception, badArgument);
}

STDMETHODIMP DualObject::InterfaceSupportsErrorInfo(REFIID id) {
    return id == __uuidof(_CPLQBBridge) ? S_OK : S_FALSE;
}

}  // namespace plqb::com
