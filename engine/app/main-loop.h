// One turn of the engine's main loop, and the engine settings a turn reads and writes.
#pragma once

#include <cstdint>

// The longest a turn sleeps, in seconds.
extern double Kwmaxwait;

// Either quits (nothing open, nothing pending: "shutDown" goes to the default stack's card and
// Kwquitting is set), or waits on the display connection and then clears up after the handlers.
void KwMainLoopIteration();
// Updates the screen when a redraw is pending.
void KwRedrawUpdateIfPending();
