// The interface's global properties: the user-interface settings that scripts read and set with
// "the" (timing, locks, window and palette behaviour, colours, cursors, the backdrop, the status
// icon, the beep, pixel scaling, the default stack and menu bar), and the backdrop's accessors.
#pragma once

#include "exec/interface-types.h"
#include "objects/object-handle.h"

#include <cstdint>

class KwExecContext;

// "dragdelta": how far the mouse moves before a press becomes a drag.
extern uint16_t Kwdragdelta;
// "icon", "statusicon" and the texts that go with them (null reads as empty).
extern uint32_t Kwicon;
extern KwStringRef Kwiconmenu;
extern uint32_t Kwstatusicon;
extern KwStringRef Kwstatusiconmenu;
extern KwStringRef Kwstatusicontooltip;
// "windowboundingrect": the area stack windows are kept in; empty for the screen's.
extern KwRectangle Kwwindowboundingrect;
// The running object when "lockerrordialogs" was last set: errors are reported as its.
extern KwObjectHandle Kwerrordialogowner;
// The menu bar group of "defaultmenubar"; none while there is none.
extern KwObjectHandle Kwdefaultmenubar;

// The "backdrop" property. Setting an equal backdrop does nothing; otherwise the display
// connection shows the colour or pattern, or hides the backdrop for none.
void KwInterfaceGetBackdrop(KwExecContext& ctxt, KwInterfaceBackdrop& r_backdrop);
void KwInterfaceSetBackdrop(KwExecContext& ctxt, const KwInterfaceBackdrop& backdrop);

// "l,t,r,b" of each screen of the display connection (its working area when working), one a line;
// the list is refreshed unless effective asks for the one the screens last gave.
void KwInterfaceGetScreenRects(KwExecContext& ctxt, bool working, bool effective,
                               KwStringRef& r_text);

// The module's own defaults at start-up (no backdrop, no icons, empty texts and colour names),
// and what it holds released at shutdown.
void KwInterfaceGlobalsInitialize();
void KwInterfaceGlobalsFinalize();

// Fills the seam with the interface rows and the screens' rectangles.
void KwInterfaceInstallServices();
