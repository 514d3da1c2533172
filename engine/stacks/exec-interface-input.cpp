// The Interface module's keyboard focus and grab: the operations of focus and grab.
#include "stacks/exec-interface-input.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/control.h"
#include "stacks/stack.h"

// The traversal flag is tested first, so a refused control leaves the present focus alone. A
// control that has no stack is ignored without an error.
void KwInterfaceExecFocusOn(KwExecContext& ctxt, KwObject* object) {
    if (!object->getFlag(kKwObjectFlagTraversalOn)) {
        ctxt.throwError(kKwExecErrorFocusObject);
        return;
    }
    if (KwStack* stack = KwStackFromObject(object->getStack().getObject()))
        stack->setKeyboardFocus(object);
}

// Goes by the focused stack, which need not be the default stack.
void KwInterfaceExecFocusOnNothing(KwExecContext&) {
    KwStack* stack = KwStackFromObject(Kwfocusedstack.getObject());
    if (KwObject* card = stack != nullptr ? stack->getCurrentCard() : nullptr)
        card->keyboardUnfocus();
}

// The cast is unchecked: the caller must pass a control.
void KwInterfaceExecGrab(KwExecContext&, KwObject* control) {
    static_cast<KwControl*>(control)->grab();
}
