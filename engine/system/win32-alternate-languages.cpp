// The script languages installed on Windows: the classes registered in the category of Active
// Scripting engines that parse text, by their program ids.
#include "system/host-system.h"
#include "system/win32-strings.h"

#include <string>
#include <windows.h>
// After windows.h, whose types they use:
#include <comcat.h>
#include <objbase.h>

namespace {
// The category of engines that take script text (the system's own number for it).
constexpr GUID kActiveScriptParseCategory = {
    0xf0b7a1a2, 0x9847, 0x11cf, {0x8f, 0x20, 0x00, 0x80, 0x5f, 0x2c, 0xd0, 0x64}};
} // namespace

bool KwHostSystem::listAlternateLanguages(KwStringRef& r_list) {
    ICatInformation* categories = nullptr;
    if (FAILED(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                __uuidof(ICatInformation), reinterpret_cast<void**>(&categories))))
        return false;
    CATID implemented[] = {kActiveScriptParseCategory};
    IEnumCLSID* classes = nullptr;
    HRESULT status = categories->EnumClassesOfCategories(1, implemented, 0, nullptr, &classes);
    categories->Release();
    if (FAILED(status))
        return false;
    std::wstring list;
    CLSID clsid;
    ULONG fetched = 0;
    while (classes->Next(1, &clsid, &fetched) == S_OK && fetched == 1) {
        LPOLESTR program_id = nullptr;
        if (FAILED(ProgIDFromCLSID(clsid, &program_id)) || program_id == nullptr)
            continue;
        if (!list.empty())
            list.push_back(L'\n');
        list.append(program_id);
        CoTaskMemFree(program_id);
    }
    classes->Release();
    return KwStringCreateWithSystemWideChars(list.data(), list.size(), r_list);
}
