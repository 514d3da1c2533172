// The Interface module's visibility and state of objects: hide, show, enable, disable, hilite
// and unhilite, each one boolean property of the object stored through its setter.
#pragma once

#include <cstdint>

class KwExecContext;
class KwObject;

// "visible" false; "visible" true with the status left normal whatever the store reported.
void KwInterfaceExecHideObject(KwExecContext& ctxt, KwObject* object, uint32_t part);
void KwInterfaceExecShowObject(KwExecContext& ctxt, KwObject* object, uint32_t part);
// "disabled" false or true.
void KwInterfaceExecEnableObject(KwExecContext& ctxt, KwObject* object, uint32_t part);
void KwInterfaceExecDisableObject(KwExecContext& ctxt, KwObject* object, uint32_t part);
// "hilite" true or false.
void KwInterfaceExecHiliteObject(KwExecContext& ctxt, KwObject* object, uint32_t part);
void KwInterfaceExecUnhiliteObject(KwExecContext& ctxt, KwObject* object, uint32_t part);
