// The recursion guard: the runtime's stack-depth check at every entry that can recurse.
#include "script/recursion-guard.h"

#include "base/engine-fiber.h"
#include "base/exec-errors.h"
#include "exec/exec-context.h"

KwRecursionGuard::KwRecursionGuard(KwExecContext& ctxt) {
    if (Kwstackbottom == nullptr) {
        Kwstackbottom = __builtin_frame_address(0);
        marked_bottom_ = true;
    }
    if (!KwRecursionCheckPasses()) {
        ctxt.throwError(kKwExecErrorRecursionLimit);
        return;
    }
    entered_ = true;
}

KwRecursionGuard::~KwRecursionGuard() {
    if (marked_bottom_)
        Kwstackbottom = nullptr;
}
