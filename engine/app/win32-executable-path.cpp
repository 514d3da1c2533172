// The executable's path from the loader: in its native form, and as the command path.
#include "app/executable-path.h"

#include "system/win32-strings.h"

#include <string>
#include <windows.h>

// The module's path; false when the loader cannot tell it.
static bool ModulePath(std::wstring& r_path) {
    // A path cut short fills the whole buffer: grow it until the path fits.
    for (std::wstring path(MAX_PATH, L'\0');; path.resize(path.size() * 2)) {
        DWORD count = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (count == 0)
            return false;
        if (count < path.size()) {
            path.resize(count);
            r_path = std::move(path);
            return true;
        }
    }
}

bool KwProcessExecutablePath(KwStringRef& r_path) {
    std::wstring path;
    return ModulePath(path) && KwStringCreateWithSystemWideChars(path.data(), path.size(), r_path);
}

// Argument 0 carries the path with its slashes swapped ("\" and "/" trade places), so that it
// reads as the engine's paths do: error lines begin with it and modules are found beside it.
bool KwProcessCommandPath(KwStringRef& r_path) {
    std::wstring path;
    if (!ModulePath(path))
        return false;
    for (wchar_t& unit : path)
        if (unit == L'\\' || unit == L'/')
            unit = unit == L'\\' ? L'/' : L'\\';
    return KwStringCreateWithSystemWideChars(path.data(), path.size(), r_path);
}
