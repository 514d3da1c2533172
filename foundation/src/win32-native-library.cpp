// Native libraries through the Windows loader: UTF-8 paths become UTF-16 for the W calls.
#include "foundation-native-library.h"

#include <string>
#include <windows.h>

void* KwSNativeLibraryLoad(const char* path) {
    if (path == nullptr)
        return reinterpret_cast<void*>(GetModuleHandleW(nullptr));
    int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (count <= 0)
        return nullptr;
    std::wstring wide(size_t(count), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.data(), count);
    // A library given by its path finds the libraries it needs beside it; a bare name goes
    // through the ordinary search (the altered search is only defined for a full path).
    bool full_path = wide.size() > 2 && (wide[1] == L':' || (wide[0] == L'\\' && wide[1] == L'\\'));
    return reinterpret_cast<void*>(
        LoadLibraryExW(wide.c_str(), nullptr, full_path ? LOAD_WITH_ALTERED_SEARCH_PATH : 0));
}

void* KwSNativeLibraryFindSymbol(void* library, const char* symbol) {
    return library != nullptr
               ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), symbol))
               : nullptr;
}

void KwSNativeLibraryUnload(void* library) {
    // The program's own handle was taken without a reference: freeing it would drop one that
    // the loader holds for the program.
    if (library != nullptr && library != reinterpret_cast<void*>(GetModuleHandleW(nullptr)))
        FreeLibrary(static_cast<HMODULE>(library));
}
