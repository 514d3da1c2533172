// The selection handles of controls (the dashed outline and the eight round handles) and the
// rubber band of a selection.
#pragma once

#include "base/rectangle.h"

class KwCard;
class KwContext;
class KwControl;

// The control's outline and handles, when it shows and handles are not suppressed; a control
// with a locked location gets stippled handles.
void KwControlDrawSelected(KwControl& control, KwContext& context);
// The handles of every selected control of the card, those inside groups too.
void KwCardDrawSelectionHandles(KwCard& card, KwContext& context);
// The rectangle outlined in hairline dashes, black and then white between them, so that it shows
// on any background; the context's lines are solid again after.
void KwDrawMarquee(KwContext& context, KwRectangle rect);
// The card's rubber band while a rubber-band selection is under way.
void KwCardDrawMarquee(KwCard& card, KwContext& context);
