// Files: creating, deleting and listing folders, and telling a path's type.
#include "foundation-proper-list.h"
#include "foundation-string-encoding.h"
#include "foundation-string.h"
#include "foundation-value.h"
#include "native-files.h"
#include "system-internal.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>

extern "C" bool KwSFileCreateDirectory(KwStringRef path) {
    KwSNativePath native;
    if (!native.Make(path))
        return false;
    if (int error_number = KwSNativeMakeFolder(native.text); error_number != 0)
        return KwSThrowFileIOError("Failed to create directory %{path}: %{description}", path, error_number);
    return true;
}

extern "C" bool KwSFileDeleteDirectory(KwStringRef path) {
    KwSNativePath native;
    if (!native.Make(path))
        return false;
    if (int error_number = KwSNativeRemoveFolder(native.text); error_number != 0)
        return KwSThrowFileIOError("Failed to delete directory %{path}: %{description}", path, error_number);
    return true;
}

static bool IsDotEntry(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

static bool CollectEntries(DIR* folder, KwStringRef path, KwProperListRef entries) {
    for (;;) {
        errno = 0;
        struct dirent* entry = readdir(folder);
        if (entry == nullptr) {
            if (errno == 0)
                return true;
            return KwSThrowFileIOError("Failed to get entries of directory %{path}: %{description}", path, errno);
        }
        if (IsDotEntry(entry->d_name))
            continue;
        KwStringRef name;
        if (!KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(entry->d_name),
                                     uindex_t(std::strlen(entry->d_name)), kKwStringEncodingUTF8, false, name))
            return false;
        bool pushed = KwProperListPushElementOntoBack(entries, name);
        KwValueRelease(name);
        if (!pushed)
            return false;
    }
}

extern "C" bool KwSFileGetDirectoryEntries(KwStringRef path, KwProperListRef& r_entries) {
    KwSNativePath native;
    if (!native.Make(path))
        return false;
    size_t length = std::strlen(native.text);
    if (length > 1 && native.text[length - 1] == '/')
        native.text[length - 1] = 0; // one trailing separator, not the root itself
    DIR* folder = opendir(native.text);
    if (folder == nullptr) {
        if (errno == ENOTDIR)
            return KwSThrowFileIOError("Failed to get entries of directory %{path}: %{path} is not a directory",
                                       path, ENOENT);
        return KwSThrowFileIOError("Failed to get entries of directory %{path}: %{description}", path, errno);
    }
    KwProperListRef entries;
    bool listed = KwProperListCreateMutable(entries);
    if (listed && !CollectEntries(folder, path, entries)) {
        KwValueRelease(entries);
        listed = false;
    }
    closedir(folder);
    if (listed && !KwProperListCopyAndRelease(entries, r_entries)) {
        KwValueRelease(entries);
        listed = false;
    }
    return listed;
}

extern "C" bool KwSFileGetType(KwStringRef path, bool follow_links, KwSFileType& r_type) {
    KwSNativePath native;
    if (!native.Make(path))
        return false;
    if (int error_number = KwSNativeFileType(native.text, follow_links, r_type); error_number != 0)
        return KwSThrowFileIOError("Failed to get attributes from file '%{path}': %{description}", path, error_number);
    return true;
}
