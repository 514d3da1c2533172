// The Interface module's reads of the pointer over cards and of the stacks that hold the input:
// the mouse position and what lies under it, the click stack, the top and focused objects.
#pragma once

#include "base/rectangle.h"
#include "foundation.h"

#include <cstdint>

class KwExecContext;

// The mouse in the default stack's card coordinates.
void KwInterfaceEvalMouseH(KwExecContext& ctxt, int32_t& r_h);
void KwInterfaceEvalMouseV(KwExecContext& ctxt, int32_t& r_v);
void KwInterfaceEvalMouseLoc(KwExecContext& ctxt, KwStringRef& r_point);
// "down" or "up": whether the button (1 the left; 0 any) is held in the event being handled.
void KwInterfaceEvalMouse(KwExecContext& ctxt, uint32_t button, KwNameRef& r_state);
// "control n" (its layer) of the control under the mouse on the mouse stack's current card, and
// of the control at a point of the default stack's current card; empty over the bare card.
void KwInterfaceEvalMouseControl(KwExecContext& ctxt, KwStringRef& r_control);
void KwInterfaceEvalControlAtLoc(KwExecContext& ctxt, KwPoint point, KwStringRef& r_control);
// The long id of the topmost object at a screen point of the default stack's window (its card
// when no control is there); empty outside it. Without a window list only the default stack's
// window is looked at.
void KwInterfaceEvalControlAtScreenLoc(KwExecContext& ctxt, KwPoint point, KwStringRef& r_id);
// The long name of the stack of the last click, and of the top stack; empty without one.
void KwInterfaceEvalClickStack(KwExecContext& ctxt, KwStringRef& r_name);
void KwInterfaceEvalTopStack(KwExecContext& ctxt, KwStringRef& r_name);
// One a line: the main stacks' short names, in the order they joined; the open stacks' short
// names, or the names of their own files (empty for a substack), front first.
void KwInterfaceEvalMainStacks(KwExecContext& ctxt, KwStringRef& r_names);
void KwInterfaceEvalOpenStacks(KwExecContext& ctxt, KwStringRef& r_names);
void KwInterfaceEvalStacks(KwExecContext& ctxt, KwStringRef& r_names);
// The long id of the control holding the keyboard focus on the focused stack's current card
// (the card itself when none does); empty without a focused stack.
void KwInterfaceEvalFocusedObject(KwExecContext& ctxt, KwStringRef& r_id);
// A point of the default stack's card in screen coordinates, and back.
void KwInterfaceEvalGlobalLoc(KwExecContext& ctxt, KwPoint point, KwStringRef& r_point);
void KwInterfaceEvalLocalLoc(KwExecContext& ctxt, KwPoint point, KwStringRef& r_point);
