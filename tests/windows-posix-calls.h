// The POSIX calls that tests make to arrange their surroundings (environment variables, temporary
// folders and pipes), for the Windows build, whose C library has other names for them. The
// Windows build includes this into every test source.
#pragma once

#include <cstdlib>
#include <cstring>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <random>

inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && std::getenv(name) != nullptr)
        return 0;
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

// An empty value removes a variable there.
inline int unsetenv(const char* name) {
    return _putenv_s(name, "") == 0 ? 0 : -1;
}

// Makes a new folder whose name is the pattern with its trailing "XXXXXX" replaced; the pattern
// holds that name afterwards.
inline char* mkdtemp(char* pattern) {
    size_t length = std::strlen(pattern);
    if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0)
        return nullptr;
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    for (int attempt = 0; attempt < 100; attempt++) {
        for (size_t i = length - 6; i < length; i++)
            pattern[i] = kLetters[source() % (sizeof kLetters - 1)];
        if (_mkdir(pattern) == 0)
            return pattern;
    }
    return nullptr;
}

// The folder's mode is Windows's own.
inline int mkdir(const char* path, int) {
    return _mkdir(path);
}

// A pipe of binary bytes, as a POSIX pipe carries them.
inline int pipe(int ends[2]) {
    return _pipe(ends, 65536, _O_BINARY);
}
