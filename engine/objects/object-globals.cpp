// The engine-wide handles to objects that the object base reads and clears.
#include "objects/object-globals.h"

KwObjectHandle Kwdefaultstack;
KwObjectHandle Kwerrorobject;
KwObjectHandle Kwmousecontrol;
KwObjectHandle Kwdragsource;
KwObjectHandle Kwdragdestination;
KwObjectHandle Kwdropfield;
int32_t Kwdropchar = 0;
KwObjectHandle Kwfoundfield;
KwObjectHandle Kwmenuobject;
KwObjectHandle Kwtooltip;
KwObjectHandle Kwrecordeddefaultstack;
