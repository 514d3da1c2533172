// The Interface module's commands that act as the user would: the beep.
#include "exec/exec-interface.h"

#include "exec/exec-context.h"
#include "base/exec-errors.h"
#include "app/display-base.h"

namespace {

constexpr double kBeepInterval = 0.5; // seconds between two beeps

} // namespace

void KwInterfaceExecBeep(KwExecContext& ctxt, uint32_t count) {
    if (Kwscreen == nullptr)
        return;
    for (uint32_t i = 0; i < count; i++) {
        Kwscreen->beep();
        // Without dispatch: no handler runs between the beeps of one command.
        if (i + 1 < count && KwWaitFor(kBeepInterval, true)) {
            ctxt.throwError(kKwExecErrorBeepWaitAborted);
            return;
        }
    }
}
