// Files: creating, deleting and listing folders, and telling a path's type.
#include "foundation-proper-list.h"
#include "foundation-string-encoding.h"
#include "foundation-string.h"
#include "foundation-value.h"
#include "native-files.h"
#include "system-internal.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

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

extern "C" bool KwSFileGetDirectoryEntries(KwStringRef path, KwProperListRef& r_entries) {
    KwSNativePath native;
    if (!native.Make(path))
        return false;
    size_t length = std::strlen(native.text);
    if (length > 1 && native.text[length - 1] == '/')
        native.text[length - 1] = 0; // one trailing separator, not the root itself
    std::vector<std::string> names;
    int error_number = KwSNativeFolderEntries(native.text, names);
    if (error_number == ENOTDIR)
        return KwSThrowFileIOError(
            "Failed to get entries of directory %{path}: %{path} is not a directory", path, ENOENT);
    if (error_number != 0)
        return KwSThrowFileIOError("Failed to get entries of directory %{path}: %{description}",
                                   path, error_number);
    KwProperListRef entries;
    if (!KwProperListCreateMutable(entries))
        return false;
    for (const std::string& text : names) {
        KwStringRef name;
        if (!KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(text.data()),
                                     uindex_t(text.size()), kKwStringEncodingUTF8, false, name)) {
            KwValueRelease(entries);
            return false;
        }
        bool pushed = KwProperListPushElementOntoBack(entries, name);
        KwValueRelease(name);
        if (!pushed) {
            KwValueRelease(entries);
            return false;
        }
    }
    if (!KwProperListCopyAndRelease(entries, r_entries)) {
        KwValueRelease(entries);
        return false;
    }
    return true;
}

extern "C" bool KwSFileGetType(KwStringRef path, bool follow_links, KwSFileType& r_type) {
    KwSNativePath native;
    if (!native.Make(path))
        return false;
    if (int error_number = KwSNativeFileType(native.text, follow_links, r_type); error_number != 0)
        return KwSThrowFileIOError("Failed to get attributes from file '%{path}': %{description}", path, error_number);
    return true;
}
