// What the main loop, the display wait and running script ask of subsystems that land after them.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwObject;

// Each subsystem installs its slots when it lands; a null slot means it holds nothing yet and the
// step is skipped (a null count answers 0, a null send leaves the message unsent).
struct KwMainLoopServices {
    // The message path: sends name to the object with one text parameter (or none when null) and
    // answers the message result.
    uint32_t (*sendMessage)(KwObject* target, KwNameRef name, KwStringRef parameter);
    // The event queue: dispatches one queued platform event; true when there was one.
    bool (*dispatchEvent)();
    // The open-stacks list: how many stacks are open.
    uint32_t (*countOpenStacks)();
    // The stacks closed with their destroy flag: when any wait, the tooltip is cleared and they
    // are deleted.
    void (*destroyPendingStacks)();
    // The front- and back-script lists: entries marked removed are destroyed, back scripts first.
    void (*purgeScriptLists)();
    // The redraw: updates the screen for the given pending-update bits.
    void (*updateScreen)(uint32_t bits);
    // The stack chooses its cursor again, forced.
    void (*resetCursor)(KwObject* stack);
    // Every selected object redraws itself.
    void (*redrawSelection)();
    // Each button of the current menu bar group updates its menu.
    void (*updateMenubar)();
    // Running script: the pending actions (screen update, object-pool drain) after a statement
    // when any pending-update bit is set; while null the bits stay for whoever runs them next.
    void (*runPendingActions)();
};

extern KwMainLoopServices Kwmainloopservices;
