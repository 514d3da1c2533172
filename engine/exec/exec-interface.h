// The Interface module's commands that act as the user would: the beep, the click, the drag,
// typing and the cursors.
#pragma once

#include "base/rectangle.h"
#include "foundation.h"

#include <cstdint>

class KwExecContext;

// Sounds the display connection's beep count times, half a second apart; a wait ended early
// adds 624 and sounds no more.
void KwInterfaceExecBeep(KwExecContext& ctxt, uint32_t count);
// A click of the button at the point of the default stack's card, as the user would make it;
// 102 without a default stack that shows a card, 98 when the hold between press and release
// was interrupted.
void KwInterfaceExecClickCmd(KwExecContext& ctxt, uint32_t button, KwPoint point, uint32_t modifiers);
// A press at the start point, the pointer moved (at "dragspeed") to the end point and a release
// there; 171 when interrupted or without a default stack.
void KwInterfaceExecDrag(KwExecContext& ctxt, uint32_t button, KwPoint start, KwPoint end,
                         uint32_t modifiers);
// The text typed into the default stack, a character every "typingrate" milliseconds; 604 for
// each interrupted wait.
void KwInterfaceExecType(KwExecContext& ctxt, KwStringRef text, uint32_t modifiers);

// The display connection loads its cursors afresh.
void KwInterfaceExecResetCursors(KwExecContext& ctxt);
