// The object base class: construction and destruction, open and close, focus, relations, deletion.
#include "objects/object.h"

#include "base/exec-errors.h"
#include "base/pending-updates.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "base/value-helpers.h"
#include "objects/native-layer.h"
#include "objects/object-globals.h"
#include "objects/object-pool.h"
#include "objects/parent-script-use.h"
#include "objects/selection-list.h"
#include "objects/stack-base.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace {
// The owner's stack when the owner lives; the default stack for an object without one.
KwObjectHandle stackOfOwner(const KwObjectHandle& owner) {
    // An owner that has been deleted counts like no owner at all. A living one is asked for its
    // own stack, so the question climbs the owner chain until a class answers it differently.
    KwObject* object = owner.getObject();
    return object != nullptr ? object->getStack() : Kwdefaultstack;
}
} // namespace

// The empty name and strings are shared values, each retained once here because the destructor
// releases them without a test. The handle record is created at once, so handles to the object can
// exist from the start.
KwObject::KwObject()
    : name_(KwValueRetain(kKwEmptyName)), script_(KwValueRetain(kKwEmptyString)),
      tooltip_(KwValueRetain(kKwEmptyString)), handle_(KwObjectHandleRecord::create(this)) {
    enterPool();
}

// The copy gets its own reference to each shared value and its own handle record. It isn't
// selected even if the source is, and the id isn't copied. If the source's owner is gone, the
// default stack takes its place.
KwObject::KwObject(const KwObject& source)
    : KwListNode(source), owner_(source.owner_.isValid() ? source.owner_ : Kwdefaultstack),
      name_(KwValueRetain(source.name_)), flags_(source.flags_), rectangle_(source.rectangle_),
      script_(KwValueRetain(source.script_)), state_(source.state_ & ~kKwObjectStateSelected),
      text_height_(source.text_height_), alt_id_(source.alt_id_),
      border_width_(source.border_width_), shadow_offset_(source.shadow_offset_), ink_(source.ink_),
      extra_flags_(source.extra_flags_), blend_value_(source.blend_value_),
      font_attributes_(source.font_attributes_), theme_(source.theme_),
      theme_class_(source.theme_class_), tooltip_(KwValueRetain(source.tooltip_)),
      handle_(KwObjectHandleRecord::create(this)) {
    // Slots are copied one by one so that a copy short of memory is still consistent: it simply
    // lacks the slots it could not make.
    for (uint32_t slot = 0; slot < kSlotCount; slot++) {
        // The same slot may sit at different positions in the two objects' arrays, so the source's
        // index and the copy's index are kept apart.
        uint16_t source_index, index;
        if (source.getColorIndex(slot, source_index) && createColorSlot(slot, index)) {
            colors_[index] = source.colors_[source_index];
            if (source.color_names_[source_index] != nullptr)
                color_names_[index] = KwValueRetain(source.color_names_[source_index]);
        }
        if (source.getPatternIndex(slot, source_index) && createPatternSlot(slot, index))
            patterns_[index].id = source.patterns_[source_index].id; // an open copy locks its own
    }
    // Copying the record copies just the name pointer. The extra retain is needed because
    // clearFontAttributes releases the name once for each object.
    if (source.font_record_ != nullptr) {
        font_record_ = new KwObjectFontAttributes(*source.font_record_);
        if (font_record_->name != nullptr)
            KwValueRetain(font_record_->name);
    }
    copyCustomPropertySets(source.custom_sets_);
    assignBehavior(source.behavior_id_, source.behavior_stack_);
    if (source.behavior_use_ != nullptr)
        behavior_use_ = KwParentScriptUse::copyFor(source.behavior_use_, this);
    // The copy joins the pool frame current now, not the frame of its source.
    enterPool();
}

// Tears down in dependency order: first close, then the global and service references, then the
// owned values, and the handle and pool frame last. Several steps may have been done before by
// removeReferences or scheduleDeletion, and are skipped through cleared bits and null pointers.
KwObject::~KwObject() {
    // Closing until the count is 0 unlocks the pattern images before their array is freed below.
    // During destruction this call reaches the base version of close, not an override in a derived
    // class.
    while (open_count_ != 0)
        close();
    dropNativeLayer();
    clearFontAttributes();
    setBehaviorUse(nullptr);
    if (Kwobjectservices.removeBreakpoints != nullptr)
        Kwobjectservices.removeBreakpoints(this);
    // An error object that is no longer valid is reset too, which covers this object when its
    // handle record was detached earlier.
    if (Kwerrorobject.refersTo(this) || !Kwerrorobject.isValid())
        Kwerrorobject.reset();
    // The last close does this as well; here it catches an object that is still selected without
    // having been open.
    if (getState(kKwObjectStateSelected) && Kwselected != nullptr)
        Kwselected->remove(this, false);
    if (Kwobjectservices.closeSockets != nullptr)
        Kwobjectservices.closeSockets(this);
    if (Kwobjectservices.dropUndoRecords != nullptr)
        Kwobjectservices.dropUndoRecords(this);
    KwValueRelease(name_);
    for (uint16_t i = 0; i < color_count_; i++)
        if (color_names_[i] != nullptr)
            KwValueRelease(color_names_[i]);
    free(colors_); // the slot arrays come from the engine's resizing
    free(color_names_);
    free(patterns_);
    KwValueRelease(script_);
    KwValueRelease(tooltip_);
    destroyCustomPropertySets();
    assignBehavior(0, nullptr);
    deleteHandlers();
    // Done just when the bit is still set; removeReferences clears it after detaching the users
    // itself.
    if ((private_bits_ & kKwObjectBehaviorSource) != 0 &&
        Kwobjectservices.detachBehaviorUsers != nullptr)
        Kwobjectservices.detachBehaviorUsers(this);
    // Null when removeReferences or scheduleDeletion has already detached the record. Otherwise
    // this is the moment when the remaining handles stop finding the object.
    if (handle_ != nullptr)
        KwObjectHandleRecord::detach(handle_);
    dropPoolFrame();
    // The owner handle goes with its member, the list links with the node base.
}

// --- open and close ---

void KwObject::open() {
    // Opens are counted, and only the first does the work. An object opened twice needs two closes
    // before its resources are let go.
    if (open_count_++ != 0)
        return;
    // An object without an id gets one from its stack on first opening. With no valid owner it
    // keeps 0, so the default stack isn't asked for a number.
    if (id_ == 0 && owner_.isValid()) {
        KwStackBase* stack = getStackObject();
        if (stack != nullptr)
            id_ = stack->newObjectId();
    }
    // Images are held just while the object is open; a closed object knows its patterns by id
    // alone.
    if (Kwobjectservices.lockPattern != nullptr)
        for (uint16_t i = 0; i < pattern_count_; i++)
            patterns_[i].image = Kwobjectservices.lockPattern(this, patterns_[i].id);
    if (native_layer_ != nullptr)
        native_layer_->onOpen();
}

void KwObject::close() {
    // A close without an open is ignored, which also keeps the count from wrapping below 0. From 2
    // the count drops to 1 and returns; from 1 it drops to 0 and goes on.
    if (open_count_ == 0 || --open_count_ != 0)
        return;
    if (native_layer_ != nullptr)
        native_layer_->onClose();
    // The pointer is nulled as the image is unlocked, so a second pass can't unlock it again.
    for (uint16_t i = 0; i < pattern_count_; i++)
        if (patterns_[i].image != nullptr && Kwobjectservices.unlockPattern != nullptr)
            Kwobjectservices.unlockPattern(std::exchange(patterns_[i].image, nullptr));
    // A closed object must not stay in the selection, nor as the mouse control or drag source, so
    // these are dropped along with the last open.
    if (getState(kKwObjectStateSelected) && Kwselected != nullptr)
        Kwselected->remove(this, false);
    if (Kwmousecontrol.refersTo(this))
        Kwmousecontrol.reset();
    if (Kwdragsource.refersTo(this))
        Kwdragsource.reset();
}

// --- focus and events ---

bool KwObject::canTakeFocus() const {
    // An object that already has the focus answers false. A hidden one can take it if its stack
    // shows invisible objects.
    return getFlag(kKwObjectFlagTraversalOn) && !getState(kKwObjectStateFocused) &&
           (getFlag(kKwObjectFlagVisible) || showsInvisibles()) && !getFlag(kKwObjectFlagDisabled);
}

// The base just passes the control up to the owner. If no class on the way overrides this, the
// call ends at the topmost object without effect.
void KwObject::mouseFocusChild(KwControl* control) {
    KwObject* owner = getOwner();
    if (owner != nullptr)
        owner->mouseFocusChild(control);
}

void KwObject::paste() {
    fprintf(stderr, "Object: ERROR tried to paste %s\n", getNameAsCString());
}

void KwObject::undo(KwUndoRecord*) {
    fprintf(stderr, "Object: ERROR tried to undo %s\n", getNameAsCString());
}

// --- stack and relations ---

KwObjectHandle KwObject::getStack() const {
    return stackOfOwner(owner_);
}

// The type is checked before the cast, since getStack may give an object of another type or none.
// Callers have to deal with null.
KwStackBase* KwObject::getStackObject() const {
    KwObject* stack = getStack().getObject();
    if (stack == nullptr || stack->getType() != kKwObjectTypeStack)
        return nullptr;
    return static_cast<KwStackBase*>(stack);
}

KwObject* KwObject::getCard(uint32_t id) const {
    KwStackBase* stack = getStackObject();
    if (stack == nullptr)
        return nullptr;
    // Id 0 asks for the current card, so it can't be used to look up a card without an id.
    return id == 0 ? stack->getCurrentCard() : stack->findCardById(id);
}

bool KwObject::showsInvisibles() const {
    KwStackBase* stack = getStackObject();
    return stack != nullptr && stack->showsInvisibles();
}

// Plain looks at the object's own flag. Effective also needs each enclosing group to be visible,
// and stops at the first owner that isn't a group, so the flag of a card or stack plays no part.
bool KwObject::isVisible(bool effective) const {
    if (!getFlag(kKwObjectFlagVisible))
        return false;
    if (!effective)
        return true;
    for (KwObject* owner = getOwner(); owner != nullptr && owner->getType() == kKwObjectTypeGroup;
         owner = owner->getOwner())
        if (!owner->getFlag(kKwObjectFlagVisible))
            return false;
    return true;
}

bool KwObject::isSelectable(bool effective) const {
    if ((extra_flags_ & kKwObjectExtraCantSelect) != 0)
        return false;
    if (!effective)
        return true;
    // Cards and controls (codes from 0x2d up) pass their cantSelect down; stacks and clips end it.
    for (KwObject* owner = getOwner(); owner != nullptr && owner->getType() >= 0x2d;
         owner = owner->getOwner())
        if ((owner->extra_flags_ & kKwObjectExtraCantSelect) != 0)
            return false;
    return true;
}

// Only groups count as ancestors here: a card gives false for a button lying on it, though a group
// gives true through any depth of nested groups. Null gives false.
bool KwObject::isAncestorOrSelf(const KwObject* other) const {
    if (other == this)
        return true;
    if (getType() != kKwObjectTypeGroup || other == nullptr)
        return false;
    for (KwObject* owner = other->getOwner();
         owner != nullptr && owner->getType() == kKwObjectTypeGroup; owner = owner->getOwner())
        if (owner == this)
            return true;
    return false;
}

// --- geometry ---

KwRectangle KwObject::getRectangle(bool effective) const {
    if (!effective)
        return rectangle_;
    // The negative inset makes the rectangle larger, by the focus margin on the sides.
    return KwRectangleInset(rectangle_, -int32_t(getFocusMargin()));
}

// Computed in 32 bits and clamped, so that rectangles near the edge of the coordinate space do
// not wrap around to the other side.
void KwObject::alignToRect(KwRectangle r, uint16_t horizontal, uint16_t vertical) {
    // Moves the object against r without changing its size. With r at x 100 and 50 wide and an
    // object 80 wide, codes 1 to 5 give left 20, 100, 85, 70 and 150. Codes 6 to 10 do the same
    // vertically, and any other code leaves that direction as it is.
    int32_t width = rectangle_.width, height = rectangle_.height;
    int32_t left = rectangle_.x, top = rectangle_.y;
    switch (horizontal) {
    case 1:
        left = r.x - width;
        break;
    case 2:
        left = r.x;
        break;
    case 3:
        // The difference may be negative, and the shift then rounds down: with r at 100 and 50
        // wide, an object 21 wide gives -29 >> 1 = -15, so left is 115.
        left = r.x - ((width - int32_t(r.width)) >> 1);
        break;
    case 4:
        left = r.x + int32_t(r.width) - width;
        break;
    case 5:
        left = r.x + int32_t(r.width);
        break;
    default:
        break;
    }
    switch (vertical) {
    case 6:
        top = r.y - height;
        break;
    case 7:
        top = r.y;
        break;
    case 8:
        top = r.y - ((height - int32_t(r.height)) >> 1);
        break;
    case 9:
        top = r.y + int32_t(r.height) - height;
        break;
    case 10:
        top = r.y + int32_t(r.height);
        break;
    default:
        break;
    }
    // For example, r at x 32760 and 50 wide with code 5 gives 32810, which is stored as 32767; a
    // bare cast would make it -32726.
    rectangle_.x = int16_t(std::clamp(left, int32_t(INT16_MIN), int32_t(INT16_MAX)));
    rectangle_.y = int16_t(std::clamp(top, int32_t(INT16_MIN), int32_t(INT16_MAX)));
}

// --- the rest of the fields ---

void KwObject::assignScript(KwStringRef script) {
    KwNoteScriptChange(); // a list still running stays, but the next call looks again
    KwValueAssign(script, script_);
    // The failed parse belonged to the old text. With the flag cleared and the handlers dropped,
    // the new script starts fresh; nothing is parsed here.
    script_flags_ &= uint8_t(~kKwScriptFlagParseFailed);
    dropHandlers();
}

void KwObject::assignTooltip(KwStringRef tooltip) {
    KwValueAssign(tooltip, tooltip_);
}

// Drops the record and the attribute bits together, so that no bit claims a value that is gone. It
// doesn't recompute or redraw; that is left to the caller.
void KwObject::clearFontAttributes() {
    if (font_record_ != nullptr) {
        if (font_record_->name != nullptr)
            KwValueRelease(font_record_->name);
        delete font_record_;
        font_record_ = nullptr;
    }
    font_attributes_ &= uint8_t(~kKwFontAttributesAll);
}

void KwObject::markPropertiesChanged(uint16_t property_id) {
    // Nothing is noted unless the object reports changes. The custom property set id is left out,
    // so switching sets doesn't count as a property change.
    if ((change_reporting_ & kKwObjectReportsChanges) != 0 &&
        property_id != kKwPropertyIdCustomPropertySet)
        change_reporting_ |= kKwObjectChangePropertiesKind;
}

void KwObject::markPropertyChangeKind(uint8_t kind) {
    if ((change_reporting_ & kKwObjectReportsChanges) != 0)
        change_reporting_ |= uint8_t((kind << 1) & kKwObjectChangeKindsMask);
}

// --- deletion ---

bool KwObject::isDeletable() {
    // Three things block deletion: no living owner, a handler of the object still running, and
    // being the current menu object. A refusal also adds an execution error, so this isn't a
    // silent test.
    if (owner_.isValid() && running_handlers_ == 0 && !Kwmenuobject.refersTo(this))
        return true;
    addNotDeletableError();
    return false;
}

void KwObject::addNotDeletableError() const {
    KwStringRef long_name = nullptr;
    // The name is a help for the reader of the error, so if it can't be made the error is still
    // added, with null in its place.
    if (!getNameForm(kKwNameFormLongName, long_name))
        long_name = nullptr;
    Kwexecutionerrors.add(kKwExecErrorObjectNotDeletable, 0, 0, long_name);
    if (long_name != nullptr)
        KwValueRelease(long_name);
}

// Cuts the object off from everything that could still find it, ahead of the destructor. It has to
// run while the owner is still set: without one, getStackObject would give the default stack, and
// the id cache entry would be looked for there.
void KwObject::removeReferences() {
    if ((change_reporting_ & kKwObjectInIdCache) != 0) {
        KwStackBase* stack = getStackObject();
        if (stack != nullptr)
            stack->removeFromIdCache(this);
    }
    if (Kwobjectservices.cancelPendingMessages != nullptr)
        Kwobjectservices.cancelPendingMessages(this);
    if (Kwobjectservices.markScriptEntriesRemoved != nullptr)
        Kwobjectservices.markScriptEntriesRemoved(this);
    if ((private_bits_ & kKwObjectBehaviorSource) != 0) {
        if (Kwobjectservices.detachBehaviorUsers != nullptr)
            Kwobjectservices.detachBehaviorUsers(this);
        // Cleared so that the destructor doesn't detach the users a second time.
        private_bits_ &= uint8_t(~kKwObjectBehaviorSource);
    }
    if (handle_ != nullptr)
        KwObjectHandleRecord::detach(std::exchange(handle_, nullptr));
}

// --- the object pool ---

void KwObject::enterPool() {
    // The object keeps a count on the frame current at its creation, so the frame lasts as long as
    // the object refers to it. Outside any frame the pointer is null, and scheduleDeletion then
    // does nothing.
    private_bits_ &= uint8_t(~kKwObjectPoolRedirected);
    pool_frame_ = Kwpoolcurrent;
    if (pool_frame_ != nullptr)
        KwObjectPoolRetainFrame(pool_frame_);
}

void KwObject::scheduleDeletion(bool as_child) {
    // A child isn't queued by itself. A second call also ends here, because the first one has
    // taken pool_frame_ away.
    if (as_child || pool_frame_ == nullptr)
        return;
    assert(isLone());       // the owner has taken the object out of its lists
    if (handle_ != nullptr) // a queued object is gone for every holder already
        KwObjectHandleRecord::detach(std::exchange(handle_, nullptr));
    KwObjectPoolFrame* frame = std::exchange(pool_frame_, nullptr);
    // The queue is looked up before the count on the creation frame is released, since the lookup
    // needs that frame.
    KwObjectPoolFrame* queue = KwObjectPoolOpenFrame(frame);
    KwObjectPoolReleaseFrame(frame);
    // Without an open frame the object isn't queued, but its handle is already detached and its
    // frame released.
    if (queue == nullptr)
        return;
    appendTo(queue->deletion_queue);
    // Only a queue on the current frame asks for a drain among the pending updates.
    if (queue == Kwpoolcurrent)
        Kwpendingupdates |= kKwPendingUpdateDrainPool;
}

// Counts stay on the frames the object actually refers to: while redirected the object holds a
// count on the outer frame and the saved frame keeps the creation frame's.
void KwObject::redirectPoolFrame(KwObjectPoolFrame*& r_saved) {
    // A null result tells restorePoolFrame to do nothing, so a nested redirect changes nothing and
    // its restore leaves the outer redirect in force.
    r_saved = nullptr;
    if ((private_bits_ & kKwObjectPoolRedirected) != 0 || pool_frame_ == nullptr)
        return;
    r_saved = pool_frame_;
    // The outermost frame has no outer one and stands in for itself. It is retained all the same,
    // so that the release in restorePoolFrame is matched in both cases.
    pool_frame_ = r_saved->outer != nullptr ? r_saved->outer : r_saved;
    KwObjectPoolRetainFrame(pool_frame_);
    private_bits_ |= kKwObjectPoolRedirected;
}

void KwObject::restorePoolFrame(KwObjectPoolFrame* saved) {
    if (saved == nullptr)
        return;
    private_bits_ &= uint8_t(~kKwObjectPoolRedirected);
    if (pool_frame_ != nullptr) // still there unless the object was queued meanwhile
        KwObjectPoolReleaseFrame(pool_frame_);
    // No retain is needed: saved still carries the count taken at creation. This holds for an
    // object queued meanwhile too, whose destructor then releases it through dropPoolFrame.
    pool_frame_ = saved;
}

void KwObject::dropPoolFrame() {
    if (pool_frame_ != nullptr)
        KwObjectPoolReleaseFrame(std::exchange(pool_frame_, nullptr));
}
