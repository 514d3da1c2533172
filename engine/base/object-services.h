// What the object base asks of subsystems that land after it: one table of optional services.
#pragma once

#include <cstdint>

#include "foundation.h"

class KwExecContext;
class KwObject;
struct KwPattern;

// Each subsystem that keeps references to objects, or images for them, installs its slots when it
// lands; a null slot means the subsystem holds nothing yet and the step is skipped. The object base
// calls them as an object leaves the tree (removeReferences) or dies (its destructor).
struct KwObjectServices {
    // removeReferences: the display connection's pending messages for the object are cancelled.
    void (*cancelPendingMessages)(KwObject* object);
    // removeReferences: the object's first front-script and back-script entries are marked removed.
    void (*markScriptEntriesRemoved)(KwObject* object);
    // removeReferences and the destructor, for a behaviour source: its users let go of it.
    void (*detachBehaviorUsers)(KwObject* object);
    // The destructor: breakpoints on the object, sockets it owns, undo records naming it.
    void (*removeBreakpoints)(KwObject* object);
    void (*closeSockets)(KwObject* object);
    void (*dropUndoRecords)(KwObject* object);
    // The pattern cache: the image for a pattern id, locked for the object while it is open (null
    // when there is none); and the matching unlock.
    KwPattern* (*lockPattern)(KwObject* object, uint32_t pattern_id);
    void (*unlockPattern)(KwPattern* image);
    // Stacks: the behaviour an object names, a button by id (0: the stack itself) in the stack
    // of that name as the object's stack sees it; null when there is none.
    KwObject* (*findBehaviorObject)(KwObject* referrer, uint32_t id, KwNameRef stack_name);
    // Cards, for the id and layer of the controls on them: the control's layer, its number among
    // every control of the card counting those inside groups (0 when it is not on the card); the
    // control's entry given its new id; the control moved to a layer by the card, false when the
    // card refuses (it is not open, the control is grouped and grouped controls stay, or the
    // control is not on it).
    uint32_t (*getCardControlLayer)(KwObject* card, const KwObject* control);
    void (*renumberCardEntry)(KwObject* card, uint32_t old_id, uint32_t new_id);
    bool (*relayerCardControl)(KwObject* card, KwObject* control, uint32_t layer);
    // The selection: the object is told its selection changed ("selectedObjectChanged"); while
    // null nobody is told.
    void (*notifySelectionChanged)(KwObject* object);
    // Chunk expressions: the object a text names as one whole object reference, read without
    // reporting errors (the status left as it was); null when it names none.
    KwObject* (*resolveObjectReference)(KwExecContext& ctxt, KwStringRef text);
};

extern KwObjectServices Kwobjectservices;
