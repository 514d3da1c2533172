// The Interface module's commands that act as the user would: the beep, the click and the drag.
#pragma once

#include "base/rectangle.h"

#include <cstdint>

class KwExecContext;

// Sounds the display connection's beep count times, half a second apart; a wait ended early
// adds 624 and sounds no more.
void KwInterfaceExecBeep(KwExecContext& ctxt, uint32_t count);
// A click of the button at the point of the default stack's card, as the user would make it;
// 102 without a default stack.
void KwInterfaceExecClickCmd(KwExecContext& ctxt, uint32_t button, KwPoint point, uint32_t modifiers);
// A press at the start point and a release at the end point; 171 without a default stack.
void KwInterfaceExecDrag(KwExecContext& ctxt, uint32_t button, KwPoint start, KwPoint end,
                         uint32_t modifiers);

// The display connection loads its cursors afresh.
void KwInterfaceExecResetCursors(KwExecContext& ctxt);
