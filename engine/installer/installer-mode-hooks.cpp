// The installer mode's factory hooks: its one command, and no functions.
#include "installer/installer-mode-hooks.h"

#include <new>

#include "script/placeholder-syntax.h"

namespace {
constexpr uint32_t kInternalCommandId = 55; // "_internal"
}

// The installer command's class comes with the installer's payload services; until then the
// word is known but refused when a script uses it.
KwStatement* KwModeNewStatement(uint32_t id) {
    if (id != kInternalCommandId)
        return nullptr;
    return new (std::nothrow) KwPlaceholderStatement(id, "KwInstallerCommand");
}

KwExpression* KwModeNewFunction(uint32_t) {
    return nullptr;
}
