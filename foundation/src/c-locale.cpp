// The library's locale-independent printf with a variable argument list; the systems' files
// (posix-c-locale.cpp, win32-c-locale.cpp) give the "C" locale its form.
#include "foundation-c-locale.h"

#include <cstdarg>

int KwCLocaleFormat(char* buffer, size_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int length = KwCLocaleFormatV(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}
