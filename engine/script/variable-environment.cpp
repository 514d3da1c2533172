// Environment globals: the bridge between "$" globals and the process environment.
#include "script/variable-environment.h"

#include <cstdlib>
#include <cstring>

bool KwEnvironmentNameIsGlobal(KwNameRef name) {
    KwStringRef text = KwNameGetString(name);
    return KwStringGetLength(text) > 0 && KwStringGetCharAtIndex(text, 0) == u'$';
}

// The UTF-8 of the name after "$", when the process environment may see it. The caller frees it.
static bool EnvironmentNameOf(KwNameRef name, char*& r_name) {
    if (!KwEnvironmentNameIsGlobal(name))
        return false;
    KwStringRef text = KwNameGetString(name);
    uindex_t length = KwStringGetLength(text);
    if (length < 2)
        return false;
    unichar_t first = KwStringGetCharAtIndex(text, 1);
    if ((first >= u'0' && first <= u'9') || first == u'#')
        return false;
    KwStringRef rest;
    if (!KwStringCopySubstring(text, 1, length - 1, rest))
        return false;
    char* utf8;
    uindex_t byte_count;
    bool converted = KwStringConvertToUTF8(rest, utf8, byte_count);
    KwValueRelease(rest);
    if (!converted)
        return false;
    // A NUL would cut the name short and "=" would write a different variable.
    if (std::strlen(utf8) != byte_count || std::strchr(utf8, '=') != nullptr) {
        KwMemoryDeallocate(utf8);
        return false;
    }
    r_name = utf8;
    return true;
}

bool KwEnvironmentNameIsMirrored(KwNameRef name) {
    char* variable;
    if (!EnvironmentNameOf(name, variable))
        return false;
    KwMemoryDeallocate(variable);
    return true;
}

bool KwEnvironmentCopyValue(KwNameRef name, KwValueRef& r_value) {
    char* variable;
    if (!EnvironmentNameOf(name, variable))
        return false;
    const char* value = std::getenv(variable);
    KwMemoryDeallocate(variable);
    if (value == nullptr)
        return false;
    KwStringRef string;
    if (!KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(value), uindex_t(std::strlen(value)),
                                 kKwStringEncodingUTF8, false, string))
        return false;
    r_value = string;
    return true;
}

bool KwEnvironmentStore(KwNameRef name, KwStringRef value) {
    char* variable;
    if (!EnvironmentNameOf(name, variable))
        return false;
    char* utf8;
    uindex_t byte_count;
    bool stored = false;
    if (KwStringConvertToUTF8(value, utf8, byte_count)) {
        stored = std::strlen(utf8) == byte_count && setenv(variable, utf8, 1) == 0;
        KwMemoryDeallocate(utf8);
    }
    KwMemoryDeallocate(variable);
    return stored;
}

bool KwEnvironmentRemove(KwNameRef name) {
    char* variable;
    if (!EnvironmentNameOf(name, variable))
        return false;
    bool removed = unsetenv(variable) == 0;
    KwMemoryDeallocate(variable);
    return removed;
}
