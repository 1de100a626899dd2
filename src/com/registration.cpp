/*
 * Finds the type library in this module's own file, and enters the bridge class and that library
 * in the registry or removes them. Both directions read the library's identity from the file, so
 * it is not repeated here.
 */
#include "com/registration.h"

#include <string>

#include "PLZOVirido2013.h"
#include "platform/windows/class_registration.h"
#include "platform/windows/hresult.h"
#include "platform/windows/module.h"

namespace plqb::com {
namespace {

using windows::Check;

TLIBATTR AttributesOf(ITypeLib& library) {
    TLIBATTR* lent = nullptr;
    Check(library.GetLibAttr(&lent));
    // The structure belongs to the library and is only lent, so it is copied before the release
    // ends the pointer's life.
    const TLIBATTR attributes = *lent;
    library.ReleaseTLibAttr(lent);
    return attributes;
}

}  // namespace

windows::ComPtr<ITypeLib> LoadOwnTypeLibrary() {
    windows::ComPtr<ITypeLib> library;
    // REGKIND_NONE keeps loading from writing to the registry, as each new DualObject loads the
    // library through here.
    Check(LoadTypeLibEx(windows::ThisModulePath().c_str(), REGKIND_NONE, library.GetAddressOf()));
    return library;
}

void Register() {
    const windows::ComPtr<ITypeLib> library = LoadOwnTypeLibrary();
    windows::RegisterComClass({kProgId, __uuidof(::CPLQBBridge), AttributesOf(*library.Get()).guid});
    Check(RegisterTypeLib(library.Get(), windows::ThisModulePath().data(), nullptr));
}

void Unregister() {
    windows::UnregisterComClass({kProgId, __uuidof(::CPLQBBridge)});
    const TLIBATTR own = AttributesOf(*LoadOwnTypeLibrary().Get());
    // This fails when the type library was not registered, which is as good as success.
    UnRegisterTypeLib(own.guid, own.wMajorVerNum, own.wMinorVerNum, own.lcid, own.syskind);
}

}  // namespace plqb::com
