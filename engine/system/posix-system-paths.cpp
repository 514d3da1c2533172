// Script paths as the engine's absolute paths, over POSIX folders.
#include "system/system-paths.h"
#include "system/utf8-strings.h"

#include <cstdlib>
#include <memory>
#include <unistd.h>

// The folder as a string; false when the system cannot tell it.
static bool StringOfFolder(const char* folder, KwStringRef& r_string) {
    return folder != nullptr && folder[0] == '/' && KwStringCreateWithSystemText(folder, r_string);
}

// The root folder, or a home folder given with a trailing slash: joined without a second one, as
// "//" at the start of a path means something else to some systems.
static bool EndsWithSlash(KwStringRef folder) {
    uindex_t length = KwStringGetLength(folder);
    return length > 0 && KwStringGetCharAtIndex(folder, length - 1) == '/';
}

static bool CurrentFolder(KwStringRef& r_folder) {
    std::unique_ptr<char, decltype(&free)> folder(getcwd(nullptr, 0), &free);
    return StringOfFolder(folder.get(), r_folder);
}

bool KwS_isabsolutepath(KwStringRef path) {
    return KwStringGetLength(path) > 0 && KwStringGetCharAtIndex(path, 0) == '/';
}

bool KwS_resolvepath(KwStringRef path, KwStringRef& r_path) {
    uindex_t length = KwStringGetLength(path);
    if (length == 0)
        return false;
    unichar_t first = KwStringGetCharAtIndex(path, 0);
    if (first == '/')
        return KwStringCopy(path, r_path);
    if (first == '~' && (length == 1 || KwStringGetCharAtIndex(path, 1) == '/')) {
        KwStringRef home, rest;
        if (!StringOfFolder(getenv("HOME"), home))
            return false;
        uindex_t skip = length > 1 && EndsWithSlash(home) ? 2 : 1; // "/" + "/x" is "/x"
        if (!KwStringCopySubstring(path, skip, length - skip, rest)) {
            KwValueRelease(home);
            return false;
        }
        bool joined = KwStringCreateWithStrings(r_path, home, rest); // one slash between them
        KwValueRelease(home);
        KwValueRelease(rest);
        return joined;
    }
    KwStringRef folder;
    if (!CurrentFolder(folder))
        return false;
    bool joined = KwStringFormat(r_path, EndsWithSlash(folder) ? "%@%@" : "%@/%@", folder, path);
    KwValueRelease(folder);
    return joined;
}
