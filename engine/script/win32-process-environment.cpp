// The environment as the C run time keeps it in UTF-16, which passes every change on to the
// system's own block (what processes started from here inherit).
#include "script/process-environment.h"

#include "system/win32-strings.h"

#include <cstdlib>

bool KwProcessEnvironmentRead(KwStringRef name, KwStringRef& r_value) {
    KwSystemWideString variable(name);
    const wchar_t* value = variable ? _wgetenv(variable.c_str()) : nullptr;
    return KwStringCreateWithSystemWide(value, r_value);
}

// The run time keeps no empty variables: setting one to the empty string removes it.
bool KwProcessEnvironmentWrite(KwStringRef name, KwStringRef value) {
    KwSystemWideString variable(name);
    if (!variable)
        return false;
    if (value == nullptr)
        return _wputenv_s(variable.c_str(), L"") == 0;
    KwSystemWideString text(value);
    return text && _wputenv_s(variable.c_str(), text.c_str()) == 0;
}
