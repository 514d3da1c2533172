/*
 * Turns a path or a stack name into a loaded stack by trying candidate files in turn. A path is
 * expanded into a list of places, and each is resolved, opened and loaded until one opens; that
 * one settles the search even if its load fails. A stack name runs through the same search as it
 * stands and then, cleaned up, with each extension, and here a failed load does move on to the
 * next spelling. The environment is read anew for each search, so a changed folder list counts at
 * once.
 */
#include "stacks/stack-file-search.h"

#include "base/value-helpers.h"
#include "objects/font-table.h"
#include "stacks/stack-file.h"
#include "system/system-files.h"
#include "system/system-interface.h"
#include "system/system-paths.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

#ifdef _WIN32
constexpr char kSystemPathSeparator = ';';
#else
constexpr char kSystemPathSeparator = ':';
#endif

// An unset variable, a failed lookup and an absent system interface all come back as an empty
// string, which the callers treat as no folders.
std::string Environment(const char* name) {
    KwStringRef key = KwStringFromUTF8Text(name);
    KwStringRef value = nullptr;
    bool found = key != nullptr && Kwsysteminterface != nullptr &&
                 Kwsysteminterface->getEnv(key, value) && value != nullptr;
    if (key != nullptr)
        KwValueRelease(key);
    if (!found)
        return {};
    std::string text = KwUTF8TextOf(value);
    KwValueRelease(value);
    return text;
}

// Loads the stack file at the absolute path; false when the file cannot be opened for reading.
bool LoadFrom(KwStringRef file_name, KwIOStatus& r_status, KwStack*& r_stack) {
    // A folder opens for reading on some systems; it is never a stack file.
    if (!KwS_exists(file_name, true))
        return false;
    KwFileHandle* handle = KwS_open(file_name, kKwFileOpenRead, true, false, 0);
    if (handle == nullptr)
        return false;
    // True is returned even when the load failed: the return value says only that a file was
    // opened, and r_status carries the outcome.
    r_status = KwDispatcherLoadFile(file_name, handle, r_stack);
    KwLogicalFontTableClear();
    handle->close();
    return true;
}

void AddInFolders(std::vector<std::string>& x_places, const std::string& folders, char separator,
                  const std::string& path) {
    size_t start = 0;
    // Empty entries add nothing: "/a;;/b" with "x.kw" gives "/a/x.kw" and "/b/x.kw". The last
    // folder needs no separator after it, since the end of the text closes it.
    while (start <= folders.size()) {
        size_t end = folders.find(separator, start);
        if (end == std::string::npos)
            end = folders.size();
        if (end > start)
            x_places.push_back(folders.substr(start, end - start) + "/" + path);
        start = end + 1;
    }
}

// The places in the order they are tried.
std::vector<std::string> PlacesFor(const std::string& path) {
    std::vector<std::string> places{path};
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash + 1 < path.size())
        places.push_back(path.substr(slash + 1)); // relative: resolved in the current folder
    AddInFolders(places, Environment("KwPATH"), ';', path);
    AddInFolders(places, Environment("PATH"), kSystemPathSeparator, path);
    std::string home = Environment("HOME");
    // One trailing "/" is dropped to avoid a doubled one. A home of "/" becomes empty by this and
    // adds no places.
    if (!home.empty() && home.back() == '/')
        home.pop_back();
    if (!home.empty())
        for (const char* folder : {"", "/stacks", "/components"})
            places.push_back(home + folder + "/" + path);
    return places;
}

bool IsSpecialInFileNames(unsigned char c) {
    // strchr also matches the terminating zero, so a zero byte counts as special.
    return std::strchr("\r\n\t *?<>/\\()[]{}|'`\"", c) != nullptr;
}

} // namespace

KwIOStatus KwDispatcherFindStackFile(KwStringRef path, KwStack*& r_stack) {
    r_stack = nullptr;
    if (KwStringIsEmpty(path))
        return kKwIOStatusError;
    for (const std::string& place : PlacesFor(KwUTF8TextOf(path))) {
        KwStringRef candidate = KwStringFromUTF8Text(place);
        KwStringRef file_name = nullptr;
        bool resolved = candidate != nullptr && KwS_resolvepath(candidate, file_name);
        if (candidate != nullptr)
            KwValueRelease(candidate);
        if (!resolved)
            continue;
        KwIOStatus status = kKwIOStatusError;
        // The first file that opens ends the search, so a damaged one hides good ones in later
        // places.
        bool opened = LoadFrom(file_name, status, r_stack);
        KwValueRelease(file_name);
        if (opened)
            return status;
    }
    return kKwIOStatusError;
}

KwStack* KwDispatcherLoadStackFileForName(KwStringRef name) {
    KwStack* stack = nullptr;
    if (KwDispatcherFindStackFile(name, stack) == kKwIOStatusNormal && stack != nullptr)
        return stack;
    std::string file_name = KwUTF8TextOf(name);
    for (char& c : file_name) {
        auto byte = static_cast<unsigned char>(c);
        // "My Stack?" becomes "my_stack_", then tried as "my_stack_.kw" and "my_stack_.qrl". A "/"
        // turns into "_" as well, so the name can no longer reach into a folder. Bytes from 0x80
        // up stay as they are, which keeps multi-byte UTF-8 characters whole.
        c = IsSpecialInFileNames(byte) ? '_' : byte < 0x80 ? char(std::tolower(byte)) : c;
    }
    for (const char* extension : {".kw", ".qrl"}) {
        KwStringRef path = KwStringFromUTF8Text(file_name + extension);
        if (path == nullptr)
            continue;
        KwIOStatus status = KwDispatcherFindStackFile(path, stack);
        KwValueRelease(path);
        if (status == kKwIOStatusNormal && stack != nullptr)
            return stack;
    }
    return nullptr;
}
