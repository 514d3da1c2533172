// The environment as the C library keeps it, in UTF-8.
#include "script/process-environment.h"

#include <cstdlib>
#include <cstring>

// The UTF-8 of the text when it holds no NUL, which would cut it short. The caller frees it.
static bool EnvironmentTextOf(KwStringRef text, char*& r_utf8) {
    uindex_t byte_count;
    if (!KwStringConvertToUTF8(text, r_utf8, byte_count))
        return false;
    if (std::strlen(r_utf8) == byte_count)
        return true;
    KwMemoryDeallocate(r_utf8);
    return false;
}

bool KwProcessEnvironmentRead(KwStringRef name, KwStringRef& r_value) {
    char* variable;
    if (!EnvironmentTextOf(name, variable))
        return false;
    const char* value = std::getenv(variable);
    KwMemoryDeallocate(variable);
    return value != nullptr &&
           KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(value),
                                   uindex_t(std::strlen(value)), kKwStringEncodingUTF8, false, r_value);
}

bool KwProcessEnvironmentWrite(KwStringRef name, KwStringRef value) {
    char* variable;
    if (!EnvironmentTextOf(name, variable))
        return false;
    bool written = false;
    char* text;
    if (value == nullptr) {
        written = unsetenv(variable) == 0;
    } else if (EnvironmentTextOf(value, text)) {
        written = setenv(variable, text, 1) == 0;
        KwMemoryDeallocate(text);
    }
    KwMemoryDeallocate(variable);
    return written;
}
