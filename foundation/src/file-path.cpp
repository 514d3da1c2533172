// Files: turning foundation paths into the native paths of the system calls.
#include "foundation-memory.h"
#include "foundation-string-encoding.h"
#include "foundation-string.h"
#include "system-internal.h"

#include <cstring>

// Native paths also use "/", so separators carry over unchanged; what is checked is that the
// foundation form is valid: not empty, no zero character, no backslash outside the long form.
bool KwSFilePathToNative(KwStringRef path, char*& r_native) {
    char* native;
    uindex_t length;
    if (!KwStringConvertToUTF8(path, native, length))
        return false;
    bool long_form = length >= 4 && std::memcmp(native, "//?/", 4) == 0;
    bool valid = length != 0 && std::strlen(native) == length &&
                 (long_form || std::memchr(native, '\\', length) == nullptr);
    if (!valid) {
        KwMemoryDeallocate(native);
        return KwSThrowInvalidPath(path);
    }
    r_native = native;
    return true;
}

KwSNativePath::~KwSNativePath() {
    KwMemoryDeallocate(text);
}
