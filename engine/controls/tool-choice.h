// The current tool: its names, choosing one, the "tool" property with the input settings, and
// the busy cursor that long operations show.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;
class KwStack;

// The tool numbers of the "tool" setting (Kwtool, base/engine-settings.h): 1 browse, 2 brush,
// 3 bucket, 4 button, 5 curve, 6 dropper, 7 eraser, 8 field, 9 graphic, 10 help, 11 image,
// 12 lasso, 13 line, 14 oval, 15 pencil, 16 pointer, 17 polygon, 18 rectangle, 19 regular
// polygon, 20 rounded rectangle, 21 scrollbar, 22 player, 23 browser, 24 select, 25 spray,
// 26 text; 0 is "undefined".
constexpr uint32_t kKwToolCount = 27;

// The tool before the last choice.
extern uint16_t Kwoldtool;

// The tool's name ("browse", "regular polygon"); "undefined" for a number out of range.
const char* KwToolName(uint32_t tool);

// Makes a tool current: by number when one is given (not 0), else by name, where the first three
// characters (compared with case) pick the first tool in number order that begins so; a name
// shorter than that or matching none is error 61. Choosing the current tool does nothing more.
// Otherwise image editing ends, the undo list and (but for the pointer) the selection are
// cleared, a field whose stack's tool is no longer browse gives up the focus, and "newTool" with
// the tool's name goes to the context's object.
void KwChooseTool(KwExecContext& ctxt, KwStringRef name, uint32_t number);

// The stack that shows the cursor: the one given, else the stack under the mouse, else the
// default stack; null when there is none.
KwStack* KwCursorStack(KwStack* stack);

// The busy cursor on and off; nothing while the cursor is locked. The stack (null: the stack
// under the mouse, else the default stack) chooses its cursor again.
void KwInterfaceShowBusyCursor(KwStack* stack, bool force);
void KwInterfaceClearBusyCursor(KwStack* stack, bool force);

// The global properties of input: "tool" (the tool's name and " tool"; set by name), and the
// pacing of simulated input and the arrow keys' navigation ("dragspeed", "typingrate",
// "syncrate", "navigationarrows"). Null for any other id.
struct KwPropertyInfo;
const KwPropertyInfo* KwInputPropertyInfoLookup(uint32_t property, bool effective, bool keyed);
