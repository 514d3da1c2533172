// Script paths as the engine's absolute paths, through the Windows path rules.
#include "system/system-interface.h"
#include "system/system-paths.h"

#include <initializer_list>

// Native form, made absolute, back to the engine's form. False for an empty path, as on every
// system, and when the current folder is unknown.
bool KwS_resolvepath(KwStringRef path, KwStringRef& r_path) {
    if (KwStringIsEmpty(path) || Kwsysteminterface == nullptr)
        return false;
    KwStringRef native = nullptr, resolved = nullptr;
    bool made = Kwsysteminterface->pathToNative(path, native) &&
                Kwsysteminterface->resolvePath(native, resolved) &&
                Kwsysteminterface->pathFromNative(resolved, r_path);
    for (KwStringRef step : {native, resolved})
        if (step != nullptr)
            KwValueRelease(step);
    return made;
}
