// The library as COM and Windows see it.
//
// Its properties and its QuickBooks session outlive the objects, and its progress window may too. So that a host can
// count on that, and so that no window is left without its code, the library stays loaded from its first use until the
// process ends. By then nothing may be cleaned up any more: see `LibraryEntry`.

#include <windows.h>

#include <atomic>

#include "com/bridge_object.h"
#include "com/conversions.h"
#include "com/guard.h"
#include "com/registration.h"
#include "platform/platform.h"
#include "platform/windows/ado_database.h"
#include "platform/windows/installed_quickbooks.h"
#include "platform/windows/module.h"
#include "platform/windows/windows_desktop.h"
#include "platform/windows/windows_system.h"

namespace plqb::com {
namespace {

std::atomic<bool> g_inUse = false;

/// There is one, which lives as long as the process, so neither references nor locks need counting.
class ClassFactory final : public IClassFactory {
public:
    ClassFactory() {
        windows::PinThisModule();
        InstallPlatform(&m_platform);
        g_inUse = true;
    }

    STDMETHODIMP QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        *object = id == IID_IUnknown || id == IID_IClassFactory ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }

    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        return Guard([&] {
            Required(object) = nullptr;
            if (outer) throw windows::ToError(CLASS_E_NOAGGREGATION);
            windows::Check(CreateBridgeObject()->QueryInterface(id, object));
        });
    }

private:
    windows::AdoDatabase m_database;
    windows::InstalledQuickBooks m_quickBooks;
    windows::WindowsDesktop m_desktop;
    windows::WindowsSystem m_system;
    Platform m_platform{m_database, m_quickBooks, m_desktop, m_system};
};

}  // namespace

STDAPI DllGetClassObject(REFCLSID classId, REFIID id, void** object) {
    return Guard([&] {
        Required(object) = nullptr;
        if (classId != __uuidof(::CPLQBBridge)) throw windows::ToError(CLASS_E_CLASSNOTAVAILABLE);
        static ClassFactory factory;
        windows::Check(factory.QueryInterface(id, object));
    });
}

STDAPI DllCanUnloadNow() {
    return g_inUse ? S_FALSE : S_OK;
}

STDAPI DllRegisterServer() {
    return Guard(Register);
}

STDAPI DllUnregisterServer() {
    return Guard(Unregister);
}

/// The C++ run time's entry point, which constructs and destroys the statics.
extern "C" BOOL WINAPI DllMainCRTStartup(HINSTANCE module, DWORD reason, void* reserved);

/// The library's entry point. When the process ends, the statics are left as they are: they may hold a session, a
/// connection or a window, and releasing one under the loader lock, when other threads have been killed and other
/// libraries shut down, would hang or crash the host.
extern "C" BOOL WINAPI LibraryEntry(HINSTANCE module, DWORD reason, void* reserved) {
    if (reason == DLL_PROCESS_DETACH && g_inUse) return TRUE;
    return DllMainCRTStartup(module, reason, reserved);
}

}  // namespace plqb::com
