// The recursion guard: the runtime's stack-depth check at every entry that can recurse.
#include "script/recursion-guard.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"

void KwRecursionGuard::enterFrom(KwExecContext& ctxt) {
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
