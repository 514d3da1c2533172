// The Interface module's visibility and state of objects: hide, show, enable, disable, hilite
// and unhilite, each one boolean property of the object stored through its setter.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;
class KwObject;
class KwStatement;

// "visible" false; "visible" true with the status left normal whatever the store reported.
void KwInterfaceExecHideObject(KwExecContext& ctxt, KwObject* object, uint32_t part);
void KwInterfaceExecShowObject(KwExecContext& ctxt, KwObject* object, uint32_t part);
// The same behind a visual effect: the effect statement queues its effect (245 for hide, 543 for
// show when it fails), the object's stack keeps its look of the object's area, the object is
// hidden or shown and the effect plays over the area (240 when the user interrupted it). Under a
// locked screen the object just changes.
void KwInterfaceExecHideObjectWithEffect(KwExecContext& ctxt, KwObject* object, uint32_t part,
                                         KwStatement& effect);
void KwInterfaceExecShowObjectWithEffect(KwExecContext& ctxt, KwObject* object, uint32_t part,
                                         KwStatement& effect);
// "disabled" false or true.
void KwInterfaceExecEnableObject(KwExecContext& ctxt, KwObject* object, uint32_t part);
void KwInterfaceExecDisableObject(KwExecContext& ctxt, KwObject* object, uint32_t part);
// "hilite" true or false.
void KwInterfaceExecHiliteObject(KwExecContext& ctxt, KwObject* object, uint32_t part);
void KwInterfaceExecUnhiliteObject(KwExecContext& ctxt, KwObject* object, uint32_t part);

// The menu item that begins at the offset of a button's text, changed in a mutable copy in
// r_text: with hilite, an item marked "!n" or "!u" (after a "(" of a disabled item) becomes "!c"
// or "!r" when value is set, and back when it is not; without hilite, value disables the item by
// a leading "(" and clearing value takes it away. False, with nothing made, when the item does not
// change (already so, no check or radio mark, or the offset past the text).
bool KwInterfaceMarkMenuItem(KwStringRef text, uindex_t offset, bool hilite, bool value,
                             KwStringRef& r_text);
// The same, on the button's "text" of the part: read, changed and stored back; nothing is stored
// when the item does not change.
void KwInterfaceExecSetMenuItemMark(KwExecContext& ctxt, KwObject* button, uint32_t part,
                                    uindex_t offset, bool hilite, bool value);
