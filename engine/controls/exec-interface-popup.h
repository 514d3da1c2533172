// The Interface module's popping up of a button's menu and of a widget.
#pragma once

#include "base/rectangle.h"
#include "foundation.h"

class KwButton;
class KwExecContext;

// Pops up the button's menu, at the point when one is given (the mouse is taken there): 583
// without a mouse stack; nothing when the button has no menu. The control that has the press
// is let go first.
void KwInterfaceExecPopupButton(KwExecContext& ctxt, KwButton* button, const KwPoint* at);
// Pops up a widget of the kind (at the point, else where the mouse is) with the properties and
// waits until it closes: `it` becomes its result and the result is emptied; a popup that could not
// open, failed or closed without a result leaves "Cancel" in the result and `it` empty.
void KwInterfaceExecPopupWidget(KwExecContext& ctxt, KwNameRef kind, const KwPoint* at, KwArrayRef properties);
