// The installer mode's factory hooks: its one command, no functions, and the object record streams.
#include "installer/installer-mode-hooks.h"

#include <new>

#include "script/placeholder-syntax.h"
#include "stacks/object-stream.h"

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

bool KwModeCreateObjectInputStream(KwFileHandle* handle, uint32_t block_length, bool unicode_aware,
                                   KwObjectInputStream*& r_stream) {
    r_stream = new (std::nothrow) KwObjectInputStream(handle, block_length, unicode_aware);
    return r_stream != nullptr;
}

bool KwModeCreateObjectOutputStream(KwFileHandle* handle, KwObjectOutputStream*& r_stream) {
    r_stream = new (std::nothrow) KwObjectOutputStream(handle);
    return r_stream != nullptr;
}
