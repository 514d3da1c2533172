// The interface state that handlers leave behind: its settings, saving, restoring and reset.
#include "runtime/interface-state.h"

#include "objects/object-globals.h"
#include "runtime/display-base.h"
#include "runtime/main-loop-services.h"
#include "runtime/script-error-list.h"
#include "runtime/script-run-globals.h"

// Keeps the locks, cursor and drag state that scripts change, and lets a caller save, restore or
// clear them. KwInterfaceSaveState and KwInterfaceRestoreState work as a pair on a caller-owned
// record, while KwInterfaceResetState returns to neutral values without one. The lock on moves
// lives in the screen object, so it goes through two helpers that tolerate a missing screen. Calls
// into other subsystems go through Kwmainloopservices, whose entries may be null.
uint16_t Kwlockscreen = 0;
bool Kwbusycursor = false;
uint32_t Kwcursor = 0;
bool Kwlockcursor = false;
bool Kwlockmenus = false;
bool Kwlockmessages = false;
bool Kwlockrecent = false;
bool Kwinterrupt = false;
uint16_t Kwdragspeed = 0;
bool Kwscripteddrag = false;
KwObjectHandle Kwdynamiccard;
bool Kwdynamicpath = false;
KwObjectHandle Kwerrordialogtarget;
bool Kwabortmessages = false;
KwObjectHandle Kwmousestack;

// Without a screen the lock reads as off, so a state saved then restores as unlocked.
static bool GetLockMoves() {
    return Kwscreen != nullptr && Kwscreen->getLockMoves();
}

static void SetLockMoves(bool locked) {
    if (Kwscreen != nullptr)
        Kwscreen->setLockMoves(locked);
}

// Not a pure read: the busy cursor flag is cleared at the end, so the code that runs next starts
// without it, and the restore brings it back. Kwcursor, Kwlockcursor, Kwlockmenus and
// Kwscripteddrag are not recorded, so changes to them outlive a restore.
void KwInterfaceSaveState(KwSavedInterfaceState& r_state) {
    r_state.lock_screen = Kwlockscreen;
    r_state.error_lock = Kwerrorlock;
    r_state.busy_cursor = Kwbusycursor;
    r_state.lock_error_dialogs = Kwlockerrordialogs;
    r_state.lock_messages = Kwlockmessages;
    r_state.lock_moves = GetLockMoves();
    r_state.lock_recent = Kwlockrecent;
    r_state.interrupt = Kwinterrupt;
    r_state.drag_speed = Kwdragspeed;
    r_state.dynamic_card = Kwdynamiccard;
    r_state.error_object = Kwerrorobject;
    r_state.error_dialog_target = Kwerrordialogtarget;
    r_state.abort_messages = Kwabortmessages;
    Kwbusycursor = false;
}

void KwInterfaceRestoreState(const KwSavedInterfaceState& state) {
    Kwlockscreen = state.lock_screen;
    Kwerrorlock = state.error_lock;
    Kwbusycursor = state.busy_cursor;
    Kwlockerrordialogs = state.lock_error_dialogs;
    Kwlockmessages = state.lock_messages;
    SetLockMoves(state.lock_moves);
    Kwlockrecent = state.lock_recent;
    Kwinterrupt = state.interrupt;
    Kwdragspeed = state.drag_speed;
    Kwdynamiccard = state.dynamic_card;
    Kwerrorobject = state.error_object;
    Kwerrordialogtarget = state.error_dialog_target;
    Kwabortmessages = state.abort_messages;
}

static void ResetCursor() {
    if (!Kwbusycursor && Kwcursor == 0)
        return;
    // A locked cursor keeps its number, but the busy flag is dropped either way.
    if (!Kwlockcursor)
        Kwcursor = 0;
    Kwbusycursor = false;
    // The stack under the mouse is preferred; the default stack stands in when that handle is no
    // longer valid, and may itself be null.
    KwObject* stack = Kwmousestack.isValid() ? Kwmousestack.getObject() : Kwdefaultstack.getObject();
    if (stack != nullptr && Kwmainloopservices.resetCursor != nullptr)
        Kwmainloopservices.resetCursor(stack);
}

// With reset_cursor false, the cursor, screen lock, menu lock and scripted drag stay as they are;
// the locks and flags below are cleared in both cases.
void KwInterfaceResetState(bool reset_cursor) {
    if (reset_cursor) {
        ResetCursor();
        Kwlockscreen = 0;
        if (Kwlockmenus) {
            if (Kwscreen != nullptr)
                Kwscreen->updateMenubar();
            Kwlockmenus = false;
        }
        if (Kwscripteddrag) {
            // Cleared before the redraw, so the service already sees the scripted drag as over.
            Kwscripteddrag = false;
            if (Kwmainloopservices.redrawSelection != nullptr)
                Kwmainloopservices.redrawSelection();
        }
    }
    Kwerrorlock = 0;
    Kwlockrecent = false;
    Kwlockmessages = false;
    Kwlockerrordialogs = false;
    SetLockMoves(false);
    Kwerrordialogtarget.reset();
    Kwinterrupt = false;
    Kwdragspeed = 0;
    Kwdynamiccard.reset();
    Kwdynamicpath = false;
    Kwabortmessages = false;
    // One "exit to top" stops the script that ran it, not every later one.
    Kwexitall = false;
    if (Kwmainloopservices.releaseClipboardLocks != nullptr)
        Kwmainloopservices.releaseClipboardLocks();
}
