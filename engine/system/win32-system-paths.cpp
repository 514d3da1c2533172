// Script paths as the engine's absolute paths, through the Windows path rules.
#include "system/host-system.h"
#include "system/system-paths.h"

#include <initializer_list>

// Native form, made absolute, back to the engine's form. False for an empty path, as on every
// system, and when the current folder is unknown. The rules and the current folder need no
// started system: without the interface a system object of its own answers, so that paths
// resolve before start-up as they do over POSIX.
bool KwS_resolvepath(KwStringRef path, KwStringRef& r_path) {
    if (KwStringIsEmpty(path))
        return false;
    KwHostSystem unstarted;
    KwSystemInterface& system = Kwsysteminterface != nullptr ? *Kwsysteminterface : unstarted;
    KwStringRef native = nullptr, resolved = nullptr;
    bool made = system.pathToNative(path, native) && system.resolvePath(native, resolved) &&
                system.pathFromNative(resolved, r_path);
    for (KwStringRef step : {native, resolved})
        if (step != nullptr)
            KwValueRelease(step);
    return made;
}

bool KwS_isabsolutepath(KwStringRef path) {
    uindex_t length = KwStringGetLength(path);
    if (length == 0)
        return false;
    unichar_t first = KwStringGetCharAtIndex(path, 0);
    bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    return first == '/' || (letter && length >= 2 && KwStringGetCharAtIndex(path, 1) == ':');
}
