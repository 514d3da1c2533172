// Environment globals: the bridge between "$" globals and the process environment.
#include "script/variable-environment.h"

#include "script/process-environment.h"

bool KwEnvironmentNameIsGlobal(KwNameRef name) {
    KwStringRef text = KwNameGetString(name);
    return KwStringGetLength(text) > 0 && KwStringGetCharAtIndex(text, 0) == u'$';
}

// The variable name after "$", when the process environment may see it ("=" would name a
// different variable). The caller releases it.
static bool EnvironmentNameOf(KwNameRef name, KwStringRef& r_variable) {
    if (!KwEnvironmentNameIsGlobal(name))
        return false;
    KwStringRef text = KwNameGetString(name);
    uindex_t length = KwStringGetLength(text);
    if (length < 2)
        return false;
    unichar_t first = KwStringGetCharAtIndex(text, 1);
    uindex_t offset;
    if ((first >= u'0' && first <= u'9') || first == u'#' ||
        KwStringFirstIndexOfChar(text, '=', 0, kKwStringOptionExact, offset) ||
        KwStringFirstIndexOfChar(text, 0, 0, kKwStringOptionExact, offset))
        return false;
    return KwStringCopySubstring(text, 1, length - 1, r_variable);
}

bool KwEnvironmentNameIsMirrored(KwNameRef name) {
    KwStringRef variable;
    if (!EnvironmentNameOf(name, variable))
        return false;
    KwValueRelease(variable);
    return true;
}

bool KwEnvironmentCopyValue(KwNameRef name, KwValueRef& r_value) {
    KwStringRef variable, value;
    if (!EnvironmentNameOf(name, variable))
        return false;
    bool read = KwProcessEnvironmentRead(variable, value);
    KwValueRelease(variable);
    if (read)
        r_value = value;
    return read;
}

// Sets the variable the global mirrors, or removes it for a null value.
static bool WriteEnvironment(KwNameRef name, KwStringRef value) {
    KwStringRef variable;
    if (!EnvironmentNameOf(name, variable))
        return false;
    bool written = KwProcessEnvironmentWrite(variable, value);
    KwValueRelease(variable);
    return written;
}

bool KwEnvironmentStore(KwNameRef name, KwStringRef value) {
    return value != nullptr && WriteEnvironment(name, value);
}

bool KwEnvironmentRemove(KwNameRef name) {
    return WriteEnvironment(name, nullptr);
}
