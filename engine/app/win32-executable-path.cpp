// The executable's path from the loader, with its slashes swapped ("\" and "/" trade places) so
// that it reads as the engine's paths do: the command path that error lines begin with and that
// modules are found beside.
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
        if (count < path.size()) {
            for (DWORD index = 0; index < count; index++)
                if (path[index] == L'\\' || path[index] == L'/')
                    path[index] = path[index] == L'\\' ? L'/' : L'\\';
            return KwStringCreateWithSystemWideChars(path.data(), count, r_path);
        }
    }
}
