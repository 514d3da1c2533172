// The executable's path from /proc, which resolves the links it was started through.
#include "app/executable-path.h"

#include "system/utf8-strings.h"

#include <cstdlib>
#include <unistd.h>

// Reads the link into a buffer that doubles from 256 bytes until the path fits, then makes a
// string of it.
bool KwProcessExecutablePath(KwStringRef& r_path) {
    for (size_t size = 256;; size *= 2) {
        char* buffer = static_cast<char*>(malloc(size));
        if (buffer == nullptr)
            return false;
        ssize_t length = readlink("/proc/self/exe", buffer, size);
        // readlink cuts a long path silently, so a length equal to the size counts as cut: 256
        // bytes read into 256 means another try with 512.
        bool fits = length >= 0 && size_t(length) < size;
        bool made = fits && KwStringCreateWithSystemBytes(buffer, size_t(length), r_path);
        free(buffer);
        if (fits || length < 0)
            return made;
    }
}

bool KwProcessCommandPath(KwStringRef& r_path) {
    return KwProcessExecutablePath(r_path);
}
