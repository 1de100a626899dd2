#include <array>

#include "platform/windows/class_registration.h"
#include "platform/windows/hresult.h"
#include "tests/wine/stand_ins/classes.h"

namespace plqb::stand_ins {
namespace {

class Factory final : public IClassFactory {
public:
    // The class IDs share all but their first number, so each factory needs a number of its own.
    Factory(const wchar_t* progId, unsigned long number, StrictObject* (*create)())
        : entry{progId, {number, 0x874E, 0x4CD9, {0x82, 0xB9, 0x9F, 0xF3, 0x3F, 0x91, 0x57, 0xFD}}}, m_create(create) {}

    STDMETHODIMP QueryInterface(REFIID id, void** object) override {
        *object = id == IID_IUnknown || id == IID_IClassFactory ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    // The factories are static and never deleted, so the count is a constant.
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

    STDMETHODIMP CreateInstance(IUnknown*, REFIID id, void** object) override {
        try {
            // The temporary pointer raises the count from 0 to 1 and QueryInterface adds the
            // caller's reference. When the temporary goes, the caller's remains, or the object is
            // deleted if the interface was refused.
            return ComPtr<StrictObject>(m_create())->QueryInterface(id, object);
        } catch (const Error& error) {
            return windows::ToHresult(error);
        }
    }

    const windows::ComClass entry;

private:
    StrictObject* (*m_create)();
};

// The request processor has only its older name, so that every test of it takes the library's second try.
std::array g_factories{
    Factory(L"ADODB.Connection", 1, NewConnection),
    Factory(L"ADODB.Command", 2, NewCommand),
    Factory(L"ADODB.Recordset", 3, NewRecordset),
    Factory(L"QBFC5.QBSessionManager", 4, NewSessionManager),
    Factory(L"QBXMLRP.RequestProcessor", 5, NewRequestProcessor),
};

}  // namespace

STDAPI DllGetClassObject(REFCLSID classId, REFIID id, void** object) {
    for (Factory& factory : g_factories) {
        if (factory.entry.id == classId) return factory.QueryInterface(id, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllRegisterServer() {
    const bool done = IgnoringErrors([] {
        for (const Factory& factory : g_factories) windows::RegisterComClass(factory.entry);
    });
    return done ? S_OK : E_FAIL;
}

}  // namespace plqb::stand_ins
