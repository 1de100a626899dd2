#pragma once

#include "PLZOVirido2013.h"
#include "platform/windows/dispatch.h"

namespace plqb::com {

/// What COM asks of the bridge object besides its own members: identity, lifetime, and calls by name, which the type
/// library turns into calls through the slots. It starts without a reference, and only its apartment's thread calls it.
class DualObject : public _CPLQBBridge, public ISupportErrorInfo {
public:
    DualObject(const DualObject&) = delete;
    DualObject& operator=(const DualObject&) = delete;

    STDMETHODIMP QueryInterface(REFIID id, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** type) override;
    STDMETHODIMP GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID member, REFIID reserved, LCID, WORD kind, DISPPARAMS* arguments, VARIANT* result,
                        EXCEPINFO* exception, UINT* badArgument) override;

    STDMETHODIMP InterfaceSupportsErrorInfo(REFIID id) override;

protected:
    DualObject();
    virtual ~DualObject() = default;

private:
    windows::ComPtr<ITypeInfo> m_type;
    ULONG m_references = 0;
};

}  // namespace plqb::com
