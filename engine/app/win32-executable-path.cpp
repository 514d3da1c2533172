// The executable's path from the loader, in its native form.
#include "app/executable-path.h"

#include "system/win32-strings.h"

#include <string>
#include <windows.h>

bool KwProcessExecutablePath(KwStringRef& r_path) {
    // A path cut short fills the whole buffer: grow it until the path fits.
    for (std::wstring path(MAX_PATH, L'\0');; path.resize(path.size() * 2)) {
        DWORD count = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (count == 0)
            return false;
        if (count < path.size())
            return KwStringCreateWithSystemWideChars(path.data(), count, r_path);
    }
}
