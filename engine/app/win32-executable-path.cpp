// The executable's path from the loader: in its native form, and as the command path.
#include "app/executable-path.h"

#include "foundation-win32-calls.h"
#include "system/win32-strings.h"

#include <string>
#include <windows.h>

bool KwProcessExecutablePath(KwStringRef& r_path) {
    std::wstring path = KwSModulePath();
    return !path.empty() && KwStringCreateWithSystemWideChars(path.data(), path.size(), r_path);
}

// Argument 0 carries the path with its slashes swapped ("\" and "/" trade places), so that it
// reads as the engine's paths do: error lines begin with it and modules are found beside it.
bool KwProcessCommandPath(KwStringRef& r_path) {
    std::wstring path = KwSModulePath();
    if (path.empty())
        return false;
    for (wchar_t& unit : path)
        if (unit == L'\\' || unit == L'/')
            unit = unit == L'\\' ? L'/' : L'\\';
    return KwStringCreateWithSystemWideChars(path.data(), path.size(), r_path);
}
