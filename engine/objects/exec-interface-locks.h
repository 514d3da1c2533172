// The Interface module's engine-wide locks: the screen, the cursor, menus, moves and the
// recent-card list.
#pragma once

#include "base/rectangle.h"

class KwExecContext;
class KwStatement;

// The screen lock counts: each unlock takes one lock away, and the redraw held back goes once
// none is left.
void KwInterfaceExecLockScreen(KwExecContext& ctxt);
// When the last lock goes and effects are queued, the default stack plays them over the
// rectangle that lock screen for visual effect recorded.
void KwInterfaceExecUnlockScreen(KwExecContext& ctxt);
// Unless the screen is already locked, the rectangle (the default stack's current card when none)
// is recorded and the stack's look of it kept as the effect's start image; then one lock more.
void KwInterfaceExecLockScreenForEffect(KwExecContext& ctxt, const KwRectangle* rect);
// Runs the effect statement, which queues its effect, then unlocks; a failed effect is error 613
// and the screen stays locked.
void KwInterfaceExecUnlockScreenWithEffect(KwExecContext& ctxt, KwStatement& effect);
void KwInterfaceExecLockCursor(KwExecContext& ctxt);
// The lock goes and the default stack's cursor is applied again.
void KwInterfaceExecUnlockCursor(KwExecContext& ctxt);
void KwInterfaceExecLockMenus(KwExecContext& ctxt);
// The lock goes and the menu bar is brought up to date.
void KwInterfaceExecUnlockMenus(KwExecContext& ctxt);
void KwInterfaceExecLockMoves(KwExecContext& ctxt);
void KwInterfaceExecUnlockMoves(KwExecContext& ctxt);
void KwInterfaceExecLockRecent(KwExecContext& ctxt);
void KwInterfaceExecUnlockRecent(KwExecContext& ctxt);
