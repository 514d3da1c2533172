// The abort key's rule: stop the script, or only note the press where aborting is not allowed.
#include "platform/abort-key.h"

#include "base/engine-settings.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/object.h"
#include "stacks/stack.h"

bool KwAbortKeyTakePress() {
    KwObject* stack = Kwdefaultstack.getObject();
    if (Kwallowinterrupts && (stack == nullptr || !stack->getFlag(kKwStackFlagCantAbort)))
        return true;
    Kwinterrupt = true;
    return false;
}
