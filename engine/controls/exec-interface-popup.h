// The Interface module's popping up of a button's menu.
#pragma once

#include "base/rectangle.h"

class KwButton;
class KwExecContext;

// Pops up the button's menu, at the point when one is given (the mouse is taken there): 583
// without a mouse stack; nothing when the button has no menu. The control that has the press
// is let go first.
void KwInterfaceExecPopupButton(KwExecContext& ctxt, KwButton* button, const KwPoint* at);
