// The interface state that handlers leave behind: its settings, saving, restoring and reset.
#include "objects/interface-state.h"

#include "base/clipboard.h"
#include "base/display-services.h"
#include "base/main-loop-services.h"
#include "base/script-error-list.h"
#include "base/script-run-globals.h"
#include "objects/object-globals.h"
#include "objects/redraw.h"

// Holds the engine settings that running handlers change, and copies them into a record, back from
// it, or to their resting values. Saving and restoring walk the same pairs of record field and
// setting, so a pair added to that list takes part in both directions. The lock on moves has no
// variable here: it is asked of and told to the display services. Resetting doesn't use the record
// and assigns its values directly, and it leaves the cursor and the screen lock alone unless
// asked.
uint16_t Kwlockscreen = 0;
bool Kwbusycursor = false;
uint32_t Kwcursor = 0;
uint32_t Kwdefaultcursor = 0;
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
KwObjectHandle Kwclickstack;

// Without the display service the moves read as unlocked, so a save then records false.
static bool GetLockMoves() {
    return Kwdisplayservices.getLockMoves != nullptr && Kwdisplayservices.getLockMoves();
}

static void SetLockMoves(bool locked) {
    if (Kwdisplayservices.setLockMoves != nullptr)
        Kwdisplayservices.setLockMoves(locked);
}

// Visits each field of the record with the engine setting it saves, so that saving and restoring
// name the pairs once. The moves lock lives in the display connection and is passed on apart.
template <typename State, typename Transfer>
static void ForEachSetting(State& state, Transfer transfer) {
    transfer(state.lock_screen, Kwlockscreen);
    transfer(state.error_lock, Kwerrorlock);
    transfer(state.busy_cursor, Kwbusycursor);
    transfer(state.lock_error_dialogs, Kwlockerrordialogs);
    transfer(state.lock_messages, Kwlockmessages);
    transfer(state.lock_recent, Kwlockrecent);
    transfer(state.interrupt, Kwinterrupt);
    transfer(state.drag_speed, Kwdragspeed);
    transfer(state.dynamic_card, Kwdynamiccard);
    transfer(state.error_object, Kwerrorobject);
    transfer(state.error_dialog_target, Kwerrordialogtarget);
    transfer(state.abort_messages, Kwabortmessages);
}

void KwInterfaceSaveState(KwSavedInterfaceState& r_state) {
    ForEachSetting(r_state, [](auto& field, const auto& setting) { field = setting; });
    r_state.lock_moves = GetLockMoves();
    // Cleared only after the record has taken the old value: the nested run starts without a busy
    // cursor, and restoring brings the earlier one back.
    Kwbusycursor = false;
}

// Only settings with a field come back. Kwcursor, Kwlockmenus and Kwdynamicpath have none, so they
// keep what the nested run left in them.
void KwInterfaceRestoreState(const KwSavedInterfaceState& state) {
    ForEachSetting(state, [](const auto& field, auto& setting) { setting = field; });
    SetLockMoves(state.lock_moves);
}

static void ResetCursor() {
    if (!Kwbusycursor && Kwcursor == 0)
        return;
    // A locked cursor keeps the script's choice, but the busy cursor ends either way.
    if (!Kwlockcursor)
        Kwcursor = 0;
    Kwbusycursor = false;
    KwObject* stack =
        Kwmousestack.isValid() ? Kwmousestack.getObject() : Kwdefaultstack.getObject();
    if (stack != nullptr && Kwmainloopservices.resetCursor != nullptr)
        Kwmainloopservices.resetCursor(stack);
}

void KwInterfaceResetState(bool reset_cursor) {
    if (reset_cursor) {
        ResetCursor();
        KwRedrawClearLockCount();
        if (Kwlockmenus) {
            if (Kwdisplayservices.updateMenubar != nullptr)
                Kwdisplayservices.updateMenubar();
            Kwlockmenus = false;
        }
        // The flag falls before the redraw is asked for, so the redraw already finds the drag
        // ended; the menu lock above falls after its update.
        if (Kwscripteddrag) {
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
    // Sending derives Kwdynamicpath from whether this card is valid, so the two are cleared
    // together.
    Kwdynamiccard.reset();
    Kwdynamicpath = false;
    Kwabortmessages = false;
    // One "exit to top" stops the script that ran it, not every later one.
    Kwexitall = false;
    KwClipboardReleaseLocks();
}
