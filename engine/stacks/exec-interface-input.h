// The Interface module's keyboard focus and grab: the operations of focus and grab.
#pragma once

class KwExecContext;
class KwObject;

// The control takes the keyboard focus on its stack's current card; 213 when it does not take
// the focus (its traversal is off).
void KwInterfaceExecFocusOn(KwExecContext& ctxt, KwObject* object);
// The focused stack's current card gives up the keyboard focus; nothing without one.
void KwInterfaceExecFocusOnNothing(KwExecContext& ctxt);
// The control follows the mouse until the button comes up.
void KwInterfaceExecGrab(KwExecContext& ctxt, KwObject* control);
