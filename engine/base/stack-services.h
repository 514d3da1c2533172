// What stacks and cards ask of subsystems that land after them: one table of optional services.
#pragma once

#include "base/exec-status.h"
#include "base/rectangle.h"
#include "foundation.h"

#include <cstdint>
#include <vector>

class KwCardControl;
class KwClipBase;
class KwFileHandle;
class KwObject;
class KwParameter;
class KwStack;
enum KwIOStatus : uint32_t;
enum KwObjectTypeCode : uint8_t;

// Each slot is installed by the subsystem that provides it; a null slot means it is not there yet
// and callers take the answer given beside it. Test doubles fill slots in test programs only.
struct KwStackServices {
    // --- the message path (null: not handled) ---

    // The object's own handlers and behaviours: handled, error, passed or not handled.
    KwExecStatus (*handleSelf)(KwObject* object, uint32_t kind, KwNameRef message,
                               KwParameter* parameters);
    // Sends a message to the object along its whole message path, with the delivery rules of the
    // object base (locked messages, deleted objects ...).
    KwExecStatus (*sendMessage)(KwObject* object, KwNameRef message, KwParameter* parameters);
    // Whether the object or one of its behaviours has a handler for the message (null: false).
    bool (*hasHandler)(KwObject* object, KwNameRef message);
    // The end of the path: the dispatcher and its back scripts, passed on from a main stack.
    KwExecStatus (*dispatcherHandle)(uint32_t kind, KwNameRef message, KwParameter* parameters,
                                     KwObject* from);

    // Parses the object's script into its handler list: false with the position of the first
    // parse error, else true with the number of handlers (null: nothing can be parsed yet).
    bool (*parseScript)(KwObject* object, uint32_t& r_handler_count, uint32_t& r_line,
                        uint32_t& r_column);

    // --- the dispatcher's stacks (null: none) ---

    // The first main stack, the owner of every other main stack.
    KwStack* (*getFirstStack)();
    // The live main stacks, in the order they joined.
    std::vector<KwStack*> (*getMainStacks)();
    void (*appendStack)(KwStack* stack);
    void (*removeStack)(KwStack* stack);
    // The stacks the engine makes for itself, which no script lists (null: none).
    void (*addInternalStack)(KwStack* stack);
    void (*removeInternalStack)(const KwStack* stack);
    bool (*isInternalStack)(const KwObject* stack);
    // Drops the queued input events aimed at the stack (or at no live object), as it goes.
    void (*flushEventsForStack)(KwObject* stack);
    // The open stack of that name, else one loaded from a stack file of that name.
    KwStack* (*findStackFile)(KwNameRef name);
    // Each main stack asked for itself or a substack with that alt id.
    KwStack* (*findStackById)(uint32_t id);
    // Each main stack asked in turn for the object of the type and id (or name) in its family.
    KwObject* (*findStackByObjectId)(KwObjectTypeCode type, uint32_t id);
    KwObject* (*findObjectByTypeAndName)(KwObjectTypeCode type, KwNameRef name);
    // Loads the stack file at the path; the main stack read, or null when it does not load.
    KwStack* (*loadStackFile)(KwStringRef path);
    // Saves the stack to the path in the file version (-1 for the stack's own): whether it did.
    bool (*saveStack)(KwStack* stack, KwStringRef path, int32_t version);

    // --- stack-file records of the controls (null: not there yet) ---

    // A control's whole record, its tag first; and the control made for a record tag already
    // read, owned by owner and loaded (null with the status when the load fails; null with the
    // normal status when the tag names no control).
    KwIOStatus (*saveControlRecord)(KwObject* control, KwFileHandle* handle, uint32_t version);
    KwCardControl* (*loadControlRecord)(uint8_t tag, KwObject* owner, KwFileHandle* handle,
                                        uint32_t version, KwIOStatus& r_status);
    // The audio or video clip made for a record tag already read, owned by the stack and loaded
    // (null with the status when the load fails, or with an error when the tag is no clip's).
    KwClipBase* (*loadClipRecord)(uint8_t tag, KwObject* stack, KwFileHandle* handle,
                                  uint32_t version, KwIOStatus& r_status);

    // The sound of a visual effect: the stack's audio clip of that name, else the file of that
    // name read as a clip of no stack, becomes the current clip and starts (null: no sound).
    void (*playEffectSound)(KwObject* stack, KwStringRef sound);

    // The current time in whole seconds, which names unnamed copies (null: the system clock).
    uint32_t (*currentSeconds)();

    // The tooltip forgets the card when it is its target (null: nothing).
    void (*forgetTooltipTarget)(KwObject* card);
    // The tooltip's text from the control the pointer entered (empty clears it), the pointer's
    // moves over the card, and the press that closes a shown tip (null: nothing).
    void (*setTooltipText)(KwStringRef text);
    void (*trackTooltip)(int16_t x, int16_t y, KwObject* card);
    void (*closeTooltip)();

    // The open stacks' accelerator table takes the key under the modifiers: whether a button
    // was activated (null: no table).
    bool (*handleAccelerator)(uint32_t key, uint16_t modifiers);
    // The dispatcher pastes the clipboard onto the current target (explicit: a script's paste,
    // which any tool allows); false when nothing was pasted; r_object is the object made, if any.
    bool (*paste)(bool explicit_paste, KwObject*& r_object);

    // --- redraw (null: nothing) ---

    // A control was added to or removed from a card or group between two neighbours (each null at
    // an end of the layer order).
    void (*layerAdded)(KwObject* owner, KwObject* control, KwObject* below, KwObject* above);
    void (*layerRemoved)(KwObject* owner, KwObject* control, KwObject* below, KwObject* above);
};

extern KwStackServices Kwstackservices;

// The first main stack, or null while the dispatcher has installed no stack list.
inline KwStack* KwFirstMainStack() {
    return Kwstackservices.getFirstStack != nullptr ? Kwstackservices.getFirstStack() : nullptr;
}

// What the stack files' steps (stacks/stack-file.h) ask of the dispatcher, which installs them;
// a null slot takes the answer beside it.
struct KwStackFileHooks {
    // The owner of a loaded main stack the caller gives none: the home stack, else the
    // dispatcher (null: no owner).
    KwObject* (*defaultOwner)();
    // Registers a main stack just read from the path. When an open main stack has its name the
    // new one is deleted and x_stack becomes the open one ("reloadStack" goes to the default
    // stack's current card when that one came from another file), possibly null (null: the stack
    // stays as read, the caller's).
    void (*appendMainStack)(KwStringRef path, KwStack*& x_stack);
    // A file in neither stack form: the script runner or a foreign-stack import, normal with the
    // stack made (null: "file is not a stack").
    KwIOStatus (*loadOtherFile)(KwStringRef path, KwFileHandle* handle, KwStack*& r_stack);
};
extern KwStackFileHooks Kwstackfilehooks;
