// The selection handles of controls: the dashed outline and the eight round handles.
#pragma once

class KwCard;
class KwContext;
class KwControl;

// The control's outline and handles, when it shows and handles are not suppressed; a control
// with a locked location gets stippled handles.
void KwControlDrawSelected(KwControl& control, KwContext& context);
// The handles of every selected control of the card, those inside groups too.
void KwCardDrawSelectionHandles(KwCard& card, KwContext& context);
