#include "platform/windows/class_registration.h"

#include <objbase.h>

#include <array>

#include "platform/windows/hresult.h"
#include "platform/windows/module.h"

namespace plqb::windows {
namespace {

std::wstring KeyOf(const CLSID& id) {
    return L"CLSID\\" + GuidText(id);
}

void Write(const std::wstring& key, const std::wstring& text, const wchar_t* name = nullptr) {
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    const LSTATUS status = RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, text.c_str(), bytes);
    Check(HRESULT_FROM_WIN32(status));
}

void Remove(const std::wstring& key) {
    const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
    if (status != ERROR_FILE_NOT_FOUND) Check(HRESULT_FROM_WIN32(status));
}

}  // namespace

void RegisterComClass(const ComClass& entry) {
    const std::wstring key = KeyOf(entry.id);
    Write(key, entry.progId);
    Write(key + L"\\InprocServer32", ThisModulePath());
    Write(key + L"\\InprocServer32", L"Apartment", L"ThreadingModel");
    Write(key + L"\\ProgID", entry.progId);
    if (entry.typeLibrary) Write(key + L"\\TypeLib", GuidText(*entry.typeLibrary));
    Write(entry.progId, entry.progId);
    Write(entry.progId + L"\\CLSID", GuidText(entry.id));
}

void UnregisterComClass(const ComClass& entry) {
    Remove(entry.progId);
    Remove(KeyOf(entry.id));
}

std::wstring GuidText(const GUID& guid) {
    std::array<wchar_t, 39> text{};
    StringFromGUID2(guid, text.data(), text.size());
    return text.data();
}

}  // namespace plqb::windows
