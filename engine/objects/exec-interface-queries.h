// The Interface module's reads of the user interface: keys, mouse, clicks, screens, waits.
#pragma once

#include "base/rectangle.h"
#include "foundation.h"

class KwExecContext;

// Each hands out what the display connection or the event state says; without a user interface
// the connection answers inertly (no key held, the mouse at 0,0, no screen). A failed formatting
// sets the status to error; the results belong to the caller.

// "down" or "up": the keys held now, and as the event being handled recorded them.
void KwInterfaceEvalCapsLockKey(KwExecContext& ctxt, KwNameRef& r_state);
void KwInterfaceEvalCommandKey(KwExecContext& ctxt, KwNameRef& r_state);
void KwInterfaceEvalControlKey(KwExecContext& ctxt, KwNameRef& r_state);
void KwInterfaceEvalOptionKey(KwExecContext& ctxt, KwNameRef& r_state);
void KwInterfaceEvalShiftKey(KwExecContext& ctxt, KwNameRef& r_state);
void KwInterfaceEvalEventCapsLockKey(KwExecContext& ctxt, KwNameRef& r_state);
void KwInterfaceEvalEventCommandKey(KwExecContext& ctxt, KwNameRef& r_state);
void KwInterfaceEvalEventControlKey(KwExecContext& ctxt, KwNameRef& r_state);
void KwInterfaceEvalEventOptionKey(KwExecContext& ctxt, KwNameRef& r_state);
void KwInterfaceEvalEventShiftKey(KwExecContext& ctxt, KwNameRef& r_state);
// The codes of the keys held down, separated by commas.
void KwInterfaceEvalKeysDown(KwExecContext& ctxt, KwStringRef& r_list);

// Where the last click was, and whether a click happened since the last look (624 when the
// wait for it was interrupted).
void KwInterfaceEvalClickH(KwExecContext& ctxt, int32_t& r_h);
void KwInterfaceEvalClickV(KwExecContext& ctxt, int32_t& r_v);
void KwInterfaceEvalClickLoc(KwExecContext& ctxt, KwStringRef& r_point);
void KwInterfaceEvalMouseClick(KwExecContext& ctxt, bool& r_clicked);
// The short name of the stack under the mouse, or empty.
void KwInterfaceEvalMouseStack(KwExecContext& ctxt, KwStringRef& r_name);

// The screen: 2 to the power of its depth, its depth, the centre of the first screen ("0,0"
// without one), the display's name.
void KwInterfaceEvalScreenColors(KwExecContext& ctxt, double& r_colors);
void KwInterfaceEvalScreenDepth(KwExecContext& ctxt, int32_t& r_depth);
// The first screen's rectangle, whole or its working area; all zero without a screen.
void KwInterfaceGetFirstScreenRect(KwExecContext& ctxt, bool working, bool effective,
                                   KwRectangle& r_rect);
// "left,top,right,bottom" of the first screen, or (plural) one such line per screen.
void KwInterfaceEvalScreenRect(KwExecContext& ctxt, bool working, bool plural, bool effective,
                               KwStringRef& r_rect);
void KwInterfaceEvalScreenLoc(KwExecContext& ctxt, KwStringRef& r_point);
void KwInterfaceEvalScreenName(KwExecContext& ctxt, KwNameRef& r_name);

// How many waits run inside one another; the names of the known colours, one a line; the long
// ids of the selected objects, one a line.
void KwInterfaceEvalWaitDepth(KwExecContext& ctxt, int32_t& r_depth);
void KwInterfaceEvalColorNames(KwExecContext& ctxt, KwStringRef& r_names);
void KwInterfaceEvalSelectedObject(KwExecContext& ctxt, KwStringRef& r_ids);

// Discards the pending events of the type named (caselessly: "all", "mouseDown", "mouseUp",
// "keyDown", "keyUp", "autoKey", "disk", "activate", "highLevel", "system"); a name that matches
// none discards nothing. The answer is empty.
void KwInterfaceEvalFlushEvents(KwExecContext& ctxt, KwNameRef type, KwStringRef& r_result);
