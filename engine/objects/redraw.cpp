// The screen lock and the pending-update rule.
#include "objects/redraw.h"

#include "base/pending-updates.h"
#include "objects/interface-state.h"

bool Kwscreendirty = false;
bool Kwscreenupdatesdisabled = false;

// Applied after every change of the lock, the dirty mark or the suspension: only the screen
// update itself clears the pending bit.
static void ApplyPendingUpdateRule() {
    if (Kwlockscreen == 0 && Kwscreendirty && !Kwscreenupdatesdisabled)
        Kwpendingupdates |= kKwPendingUpdateRedraw;
}

bool KwRedrawIsScreenLocked() {
    return Kwlockscreen != 0;
}

uint16_t KwRedrawGetLockCount() {
    return Kwlockscreen;
}

void KwRedrawSetLockCount(uint16_t count) {
    Kwlockscreen = count;
    ApplyPendingUpdateRule();
}

void KwRedrawLockScreen() {
    if (++Kwlockscreen == 0) // wrapped: unlocked again
        ApplyPendingUpdateRule();
}

void KwRedrawUnlockScreen() {
    if (Kwlockscreen == 0)
        return;
    if (--Kwlockscreen == 0)
        ApplyPendingUpdateRule();
}

void KwInterfaceUnlockScreen() {
    KwRedrawUnlockScreen();
}

void KwRedrawClearLockCount() {
    KwRedrawSetLockCount(0);
}

bool KwRedrawScreenNeedsUpdate() {
    return Kwscreendirty;
}

void KwRedrawScheduleUpdate() {
    Kwscreendirty = true;
    ApplyPendingUpdateRule();
}

bool KwRedrawUpdatesAllowed() {
    return !Kwscreenupdatesdisabled;
}

void KwRedrawSuspendUpdates() {
    Kwscreenupdatesdisabled = true;
}

void KwRedrawResumeUpdates() {
    Kwscreenupdatesdisabled = false;
    ApplyPendingUpdateRule();
}
