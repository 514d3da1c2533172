// One turn of the engine's main loop, and the engine settings a turn reads and writes.
#pragma once

#include "objects/object-handle.h"

#include <cstdint>

// The frame of the running turn: how deep script recursion may go is measured from it.
extern void* Kwstackbottom;
// Set when the engine is to end: the loop stops after the turn that sees it.
extern bool Kwquitting;
// The number of open stacks that are iconified: they keep the engine alive.
extern uint16_t Kwiconicstacks;
// The longest a turn sleeps, in seconds.
extern double Kwmaxwait;
// The object whose trace has ended: it hears "traceDone" at the end of the turn.
extern KwObjectHandle Kwtracetarget;
// The stack that handlers made the default: it becomes Kwdefaultstack at the end of the turn.
extern KwObjectHandle Kwrecordeddefaultstack;

// Either quits (nothing open, nothing pending: "shutDown" goes to the default stack's card and
// Kwquitting is set), or waits on the display connection and then clears up after the handlers.
void KwMainLoopIteration();
// Updates the screen when a redraw is pending.
void KwRedrawUpdateIfPending();
