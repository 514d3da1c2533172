// The engine-wide handles to objects that the object base reads and clears.
#pragma once

#include "base/object-services.h"
#include "objects/object-handle.h"

// The stack that scripts address when they name no stack; owner-less objects answer it as their
// stack.
extern KwObjectHandle Kwdefaultstack;
// Where the last execution error arose; released when the execution error list is cleared.
extern KwObjectHandle Kwerrorobject;
// The control under the mouse, and the source of the drag and drop in progress.
extern KwObjectHandle Kwmousecontrol;
extern KwObjectHandle Kwdragsource;
// Where the drag in progress is over, the field that takes its drop and the character position
// of the drop in it.
extern KwObjectHandle Kwdragdestination;
extern KwObjectHandle Kwdropfield;
extern int32_t Kwdropchar;
// The field that holds the text the find command found last, in its found box.
extern KwObjectHandle Kwfoundfield;
// The object from which the showing popup menu was opened.
extern KwObjectHandle Kwmenuobject;
// The tooltip stack.
extern KwObjectHandle Kwtooltip;
// The stack that handlers made the default: it becomes Kwdefaultstack at the end of the turn.
extern KwObjectHandle Kwrecordeddefaultstack;
