// The Interface module's engine-wide locks: the screen, the cursor, menus, moves and the
// recent-card list.
#pragma once

class KwExecContext;

// The screen lock counts: each unlock takes one lock away, and the redraw held back goes once
// none is left.
void KwInterfaceExecLockScreen(KwExecContext& ctxt);
void KwInterfaceExecUnlockScreen(KwExecContext& ctxt);
void KwInterfaceExecLockCursor(KwExecContext& ctxt);
void KwInterfaceExecUnlockCursor(KwExecContext& ctxt);
void KwInterfaceExecLockMenus(KwExecContext& ctxt);
void KwInterfaceExecUnlockMenus(KwExecContext& ctxt);
void KwInterfaceExecLockMoves(KwExecContext& ctxt);
void KwInterfaceExecUnlockMoves(KwExecContext& ctxt);
void KwInterfaceExecLockRecent(KwExecContext& ctxt);
void KwInterfaceExecUnlockRecent(KwExecContext& ctxt);
