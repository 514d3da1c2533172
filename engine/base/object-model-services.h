// What the layers below the object model ask of it: one table.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwObject;
class KwParentScriptUse;
class KwVariable;

// The object model fills every slot when the engine starts (KwEngineInstallServices); a null slot
// answers as an object model that holds nothing would.
struct KwObjectModelServices {
    // The object's long id, a new reference; false when it cannot be made (null: false).
    bool (*getLongId)(KwObject* object, KwStringRef& r_long_id);
    // The use's own copy of the behaviour's script local with that index, made on first access;
    // null past the count or when memory runs out (null slot: none).
    KwVariable* (*getBehaviorScriptLocal)(KwParentScriptUse* use, uint32_t index);
    // The execution errors were cleared: the object where the last one arose is forgotten with
    // them.
    void (*forgetErrorObject)();
};

extern KwObjectModelServices Kwobjectmodelservices;
