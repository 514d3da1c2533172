// The Interface module's commands that act as the user would: the beep, the click and the drag.
#include "exec/exec-interface.h"

#include "base/display-services.h"
#include "base/exec-errors.h"
#include "exec/exec-context.h"

namespace {

constexpr double kBeepInterval = 0.5; // seconds between two beeps

} // namespace

void KwInterfaceExecBeep(KwExecContext& ctxt, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) {
        if (Kwdisplayservices.beep == nullptr || !Kwdisplayservices.beep())
            return; // no display connection: nothing sounds
        // Without dispatch: no handler runs between the beeps of one command.
        if (i + 1 < count && Kwdisplayservices.waitFor(kBeepInterval, true)) {
            ctxt.throwError(kKwExecErrorBeepWaitAborted);
            return;
        }
    }
}

void KwInterfaceExecClickCmd(KwExecContext& ctxt, uint32_t button, KwPoint point, uint32_t modifiers) {
    if (Kwdisplayservices.press == nullptr ||
        !Kwdisplayservices.press(uint16_t(button), point, point, uint16_t(modifiers)))
        ctxt.throwError(kKwExecErrorClickNoStack);
}

void KwInterfaceExecDrag(KwExecContext& ctxt, uint32_t button, KwPoint start, KwPoint end,
                         uint32_t modifiers) {
    if (Kwdisplayservices.press == nullptr ||
        !Kwdisplayservices.press(uint16_t(button), start, end, uint16_t(modifiers)))
        ctxt.throwError(kKwExecErrorDragAborted);
}

void KwInterfaceExecResetCursors(KwExecContext&) {
    if (Kwdisplayservices.resetCursors != nullptr)
        Kwdisplayservices.resetCursors();
}
