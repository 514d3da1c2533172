// Playing the queued visual effects on a stack's window.
#pragma once

#include "base/rectangle.h"

class KwStack;

// Plays and empties the queue over the card rectangle of the stack's window: each effect from
// the window's look before (the start image) to the card as it is now, or to its target image,
// drawn frame by frame on the window while its time passes. The queue is dropped unplayed when
// the stack is not open, shows no window or holds no start image. r_aborted is set when the user
// interrupted the effects; every one then jumps to its last frame.
void KwVisualEffectRun(KwStack& stack, KwRectangle rect, bool& r_aborted);
