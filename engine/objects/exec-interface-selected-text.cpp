// The Interface module's selected-text functions: the selection of the active field, or of a
// field or button given.
#include "objects/exec-interface-selected-text.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/object.h"

namespace {
// No field of this build holds a selection, nor any button a menu item.
bool noSelection(KwStringRef& r_value) {
    r_value = static_cast<KwStringRef>(KwValueRetain(kKwEmptyString));
    return true;
}

bool selectionOf(KwExecContext& ctxt, KwObject* object, KwStringRef& r_value) {
    KwObjectTypeCode type = object->getType();
    if (type != kKwObjectTypeButton && type != kKwObjectTypeField) {
        ctxt.throwError(kKwExecErrorSelectedNotText);
        return false;
    }
    return noSelection(r_value);
}
} // namespace

bool KwInterfaceEvalSelectedChunk(KwExecContext&, KwStringRef& r_value) {
    return noSelection(r_value);
}

bool KwInterfaceEvalSelectedLine(KwExecContext&, KwStringRef& r_value) {
    return noSelection(r_value);
}

bool KwInterfaceEvalSelectedLoc(KwExecContext&, KwStringRef& r_value) {
    return noSelection(r_value);
}

bool KwInterfaceEvalSelectedText(KwExecContext&, KwStringRef& r_value) {
    return noSelection(r_value);
}

bool KwInterfaceEvalSelectedChunkOf(KwExecContext& ctxt, KwObject* object, uint32_t,
                                    KwStringRef& r_value) {
    return selectionOf(ctxt, object, r_value);
}

bool KwInterfaceEvalSelectedLineOf(KwExecContext& ctxt, KwObject* object, uint32_t,
                                   KwStringRef& r_value) {
    return selectionOf(ctxt, object, r_value);
}

bool KwInterfaceEvalSelectedLocOf(KwExecContext& ctxt, KwObject* object, uint32_t,
                                  KwStringRef& r_value) {
    return selectionOf(ctxt, object, r_value);
}

bool KwInterfaceEvalSelectedTextOf(KwExecContext& ctxt, KwObject* object, uint32_t,
                                   KwStringRef& r_value) {
    return selectionOf(ctxt, object, r_value);
}
