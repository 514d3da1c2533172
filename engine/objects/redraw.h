// The screen lock and the pending-update rule: when the next screen update may run.
#pragma once

#include <cstdint>

// Some stack asked for a screen update since the last update that went through every stack.
extern bool Kwscreendirty;
// Updates are suspended, whatever the lock count.
extern bool Kwscreenupdatesdisabled;

// The screen is locked while the lock count (Kwlockscreen) is above 0.
bool KwRedrawIsScreenLocked();
uint16_t KwRedrawGetLockCount();
// Restores a saved count; at 0 a dirty, unsuspended screen becomes pending.
void KwRedrawSetLockCount(uint16_t count);
// One lock more; a count that wraps past 65535 is unlocked again.
void KwRedrawLockScreen();
// One lock less; nothing at 0.
void KwRedrawUnlockScreen();
void KwRedrawClearLockCount();
bool KwRedrawScreenNeedsUpdate();
// Marks the screen dirty: the update is pending once the lock allows it.
void KwRedrawScheduleUpdate();
bool KwRedrawUpdatesAllowed();
void KwRedrawSuspendUpdates();
void KwRedrawResumeUpdates();
