// The interface state that handlers leave behind: its engine settings, saving, restoring and reset.
#pragma once

#include "objects/object-handle.h"

#include <cstdint>

// The lock-screen count: while above 0 the redraw is held back.
extern uint16_t Kwlockscreen;
// One lock less; nothing when the screen is not locked (KwRedrawUnlockScreen).
void KwInterfaceUnlockScreen();
// The busy cursor shows while script runs; the script's cursor ("cursor", 0 for none) survives a
// turn while Kwlockcursor is set.
extern bool Kwbusycursor;
extern uint32_t Kwcursor;
// "defaultcursor": the browse tool's cursor when set (0 for none).
extern uint32_t Kwdefaultcursor;
extern bool Kwlockcursor;
// "lockmenus": the menu bar is updated once the handlers are done.
extern bool Kwlockmenus;
extern bool Kwlockmessages;
extern bool Kwlockrecent;
// Set by the abort key combination.
extern bool Kwinterrupt;
// "dragspeed": 0 drags at once.
extern uint16_t Kwdragspeed;
// Set while the drag command runs.
extern bool Kwscripteddrag;
// The dynamic path of the message path: the card that handles the messages of a moved-to card.
extern KwObjectHandle Kwdynamiccard;
extern bool Kwdynamicpath;
// Where "errorDialog" goes for the failure being reported.
extern KwObjectHandle Kwerrordialogtarget;
// Set when a handler was aborted: nothing is delivered until the reset.
extern bool Kwabortmessages;
// The stack under the mouse, and the stack of the last click.
extern KwObjectHandle Kwmousestack;
extern KwObjectHandle Kwclickstack;

// What a nested run of script saves and restores, one field per setting. The objects are held by
// handle, so one deleted meanwhile comes back as none rather than as a dangling pointer.
struct KwSavedInterfaceState {
    uint16_t lock_screen;
    uint32_t error_lock;
    bool busy_cursor;
    bool lock_error_dialogs;
    bool lock_messages;
    bool lock_moves;
    bool lock_recent;
    bool interrupt;
    uint16_t drag_speed;
    KwObjectHandle dynamic_card;
    KwObjectHandle error_object;
    KwObjectHandle error_dialog_target;
    bool abort_messages;
};

// Fills the record from the settings, then clears the busy cursor.
void KwInterfaceSaveState(KwSavedInterfaceState& r_state);
// Puts every setting back.
void KwInterfaceRestoreState(const KwSavedInterfaceState& state);
// Clears what handlers leave behind. With reset_cursor (after a wait of a loop) also the cursor,
// the screen lock, a locked menu bar and a scripted drag.
void KwInterfaceResetState(bool reset_cursor);
