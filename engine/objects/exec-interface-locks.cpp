// The engine-wide locks that scripts switch with lock and unlock.
#include "objects/exec-interface-locks.h"

#include "base/display-services.h"
#include "base/exec-errors.h"
#include "base/main-loop-services.h"
#include "exec/exec-context.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/redraw.h"
#include "objects/stack-base.h"
#include "objects/visual-effect-queue.h"
#include "script/statement.h"

#include <cstdint>

void KwInterfaceExecLockScreen(KwExecContext&) {
    if (Kwlockscreen != UINT16_MAX)
        Kwlockscreen++;
}

namespace {
KwStackBase* DefaultStack() {
    return dynamic_cast<KwStackBase*>(Kwdefaultstack.getObject());
}
} // namespace

void KwInterfaceExecUnlockScreen(KwExecContext&) {
    if (!KwRedrawIsScreenLocked())
        return;
    KwInterfaceUnlockScreen();
    if (KwRedrawIsScreenLocked() || Kwpendingeffects == nullptr)
        return;
    bool aborted;
    if (KwStackBase* stack = DefaultStack())
        stack->playVisualEffects(Kweffectrect, aborted);
    else
        KwPendingEffectsClear();
}

void KwInterfaceExecLockScreenForEffect(KwExecContext& ctxt, const KwRectangle* rect) {
    if (!KwRedrawIsScreenLocked()) {
        KwStackBase* stack = DefaultStack();
        KwObject* card = stack != nullptr ? stack->getCurrentCard() : nullptr;
        if (rect != nullptr)
            Kweffectrect = *rect;
        else if (card != nullptr)
            Kweffectrect = card->getRect();
        if (stack != nullptr)
            stack->snapshotForEffect(Kweffectrect);
    }
    KwInterfaceExecLockScreen(ctxt);
}

void KwInterfaceExecUnlockScreenWithEffect(KwExecContext& ctxt, KwStatement& effect) {
    effect.exec(ctxt);
    if (ctxt.getStatus() != kKwExecStatusNormal) {
        ctxt.throwError(kKwExecErrorUnlockEffect);
        return;
    }
    KwInterfaceExecUnlockScreen(ctxt);
}

void KwInterfaceExecLockCursor(KwExecContext&) {
    Kwlockcursor = true;
}

void KwInterfaceExecUnlockCursor(KwExecContext&) {
    Kwlockcursor = false;
    // The default stack shows its own cursor again.
    if (KwStackBase* stack = DefaultStack(); stack != nullptr && Kwmainloopservices.resetCursor)
        Kwmainloopservices.resetCursor(stack);
}

void KwInterfaceExecLockMenus(KwExecContext&) {
    Kwlockmenus = true;
}

void KwInterfaceExecUnlockMenus(KwExecContext&) {
    Kwlockmenus = false;
    if (Kwdisplayservices.updateMenubar != nullptr)
        Kwdisplayservices.updateMenubar();
}

void KwInterfaceExecLockMoves(KwExecContext&) {
    if (Kwdisplayservices.setLockMoves != nullptr)
        Kwdisplayservices.setLockMoves(true);
}

void KwInterfaceExecUnlockMoves(KwExecContext&) {
    if (Kwdisplayservices.setLockMoves != nullptr)
        Kwdisplayservices.setLockMoves(false);
}

void KwInterfaceExecLockRecent(KwExecContext&) {
    Kwlockrecent = true;
}

void KwInterfaceExecUnlockRecent(KwExecContext&) {
    Kwlockrecent = false;
}
