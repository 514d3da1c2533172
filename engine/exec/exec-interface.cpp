// The Interface module's commands that act as the user would: the beep, the click, the drag,
// typing and the cursors.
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
    if (Kwdisplayservices.click == nullptr) {
        ctxt.throwError(kKwExecErrorClickNoStack);
        return;
    }
    Kwdisplayservices.click(ctxt, uint16_t(button), point, uint16_t(modifiers));
}

void KwInterfaceExecDrag(KwExecContext& ctxt, uint32_t button, KwPoint start, KwPoint end,
                         uint32_t modifiers) {
    if (Kwdisplayservices.drag == nullptr) {
        ctxt.throwError(kKwExecErrorDragAborted);
        return;
    }
    Kwdisplayservices.drag(ctxt, uint16_t(button), start, end, uint16_t(modifiers));
}

void KwInterfaceExecType(KwExecContext& ctxt, KwStringRef text, uint32_t modifiers) {
    if (Kwdisplayservices.type != nullptr)
        Kwdisplayservices.type(ctxt, text, uint16_t(modifiers));
}

void KwInterfaceExecResetCursors(KwExecContext&) {
    if (Kwdisplayservices.resetCursors != nullptr)
        Kwdisplayservices.resetCursors();
}
