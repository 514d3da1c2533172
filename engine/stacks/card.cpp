// The card object: its entry list with the layer notifications, open and close, backgrounds, the
// message path through the card, copies and deletion.
#include "stacks/card.h"

#include "stacks/card-layers.h"
#include "stacks/card-properties.h"

#include "base/exec-errors.h"
#include "base/name-text.h"
#include "base/script-error-globals.h"
#include "base/stack-services.h"
#include "objects/object-globals.h"
#include "objects/object-visitor.h"
#include "objects/selection-list.h"
#include "objects/stack-messages.h"
#include "stacks/stack-members.h"
#include "stacks/stack.h"
#include "system/io-primitives.h"

namespace {
// What a removal without forgetting took from the focus fields, so that the relayer that follows
// can point them at the entry that replaces the removed one. The fields are cleared meanwhile,
// so that none names a deleted entry.
enum : uint8_t { kKeyboardFocus = 0x1, kPreviousKeyboardFocus = 0x2, kMouseFocus = 0x4 };
// There is one record for the whole program, so only the latest removal can be pending: a
// removeObject on another card overwrites it. A null card means that nothing waits to be adopted.
struct KwRemovedFocus {
    const KwCard* card;
    uint8_t fields;
} Kwremovedfocus = {nullptr, 0};

// Calls step on each entry in layer order (or from the top down), stopping when it answers false;
// the next entry is read first, so the step may remove the entry it is given. The entries are
// counted first: once the step removed the entry the walk began with, no entry marks the end.
template <typename Step> bool forEachEntry(KwListNode* first, bool top_down, Step step) {
    if (first == nullptr)
        return true;
    size_t count = 0;
    KwListNode* node = first;
    do {
        count++;
        node = node->next();
    } while (node != first);
    // The ring's first entry is the bottom layer and the one before it the top. With A, B, C from
    // the bottom, a top-down walk begins at C and ends at A.
    KwObjectPointer* entry = static_cast<KwObjectPointer*>(top_down ? first->previous() : first);
    for (; count != 0; count--) {
        // Only the entry given to the step may be removed during the walk; removing the one after
        // it would leave this pointer dangling. Entries added meanwhile are not part of the count.
        KwObjectPointer* following = top_down ? entry->previousEntry() : entry->nextEntry();
        if (!step(entry))
            return false;
        entry = following;
    }
    return true;
}

// Both answers let a message travel further along the path; handled and error end it.
bool isPassedOrNotHandled(KwExecStatus status) {
    return status == kKwExecStatusPass || status == kKwExecStatusNotHandled;
}

bool failed(KwExecStatus status) {
    return status == kKwExecStatusError;
}

KwGroupBase* asGroup(KwObject* object) {
    return object != nullptr && object->getType() == kKwObjectTypeGroup
               ? static_cast<KwGroupBase*>(object)
               : nullptr;
}
} // namespace

// Looks the control up through the entry, so it can fill the handle of a closed card's entry;
// callers there drop the handles afterwards.
KwGroupBase* KwCardEntryBackground(KwObjectPointer* entry) {
    KwGroupBase* group = asGroup(entry->getObject());
    return group != nullptr && group->isBackground() ? group : nullptr;
}

KwCard::KwCard() {
    setFlag(false, kKwObjectFlagShowBorder);
}

// Only ids are copied, in the same order, so the new card at first refers to the very controls of
// the source; clone then swaps in copies. The focus fields and default buttons are not taken over.
KwCard::KwCard(const KwCard& source) : KwObject(source) {
    forEachEntry(source.entries_, false, [this](KwObjectPointer* entry) {
        appendEntryForId(entry->getId());
        return true;
    });
}

// A card can be open more than once, so it is closed until the count reaches zero. The focus
// fields are cleared before the entries they point at are deleted.
KwCard::~KwCard() {
    while (getOpenCount() != 0)
        close();
    keyboard_focus_ = previous_keyboard_focus_ = mouse_focus_ = nullptr;
    // Left in place, the record could match a later card created at the same address and hand it
    // focus that was never its own.
    if (Kwremovedfocus.card == this)
        Kwremovedfocus = {nullptr, 0};
    // Relies on deleting an entry to take it off the ring and move entries_ on; otherwise the loop
    // would not end.
    while (entries_ != nullptr)
        delete entries_;
}

const KwObjectPropertyTable* KwCard::getPropertyTable() const {
    return &kKwCardPropertyTable;
}

KwStack* KwCard::getOwningStack() const {
    KwObject* owner = getOwner();
    return owner != nullptr && owner->getType() == kKwObjectTypeStack ? static_cast<KwStack*>(owner)
                                                                      : nullptr;
}

bool KwCard::visit(uint32_t flags, uint32_t part, KwObjectVisitor& visitor) {
    // Part 0 stands for any card. A card that is not the one asked for answers true, because false
    // would stop the whole visit.
    if (part != 0 && part != getId())
        return true;
    return KwObject::visit(flags, part, visitor);
}

bool KwCard::visitSelf(KwObjectVisitor& visitor) {
    return visitor.OnCard(this);
}

bool KwCard::visitChildren(uint32_t flags, uint32_t part, KwObjectVisitor& visitor) {
    return forEachEntry(entries_, false,
                        [&](KwObjectPointer* entry) { return entry->visit(flags, part, visitor); });
}

// --- entries ---

KwObjectPointer* KwCard::appendEntryForId(uint32_t id) {
    // Called when the entry list is about to change, as in insertObject, removeObject and
    // relayerChild. A new method that alters the list needs the call too.
    KwControlsChanged();
    auto* entry = new KwObjectPointer;
    entry->setId(id);
    entry->setOwner(this);
    entry->appendTo(entries_);
    return entry;
}

KwIOStatus KwCard::saveEntries(KwFileHandle* handle) const {
    KwIOStatus status = kKwIOStatusNormal;
    // The walk stops at the first failed write and that status is the answer. A card without
    // entries writes nothing and answers normal.
    forEachEntry(entries_, false, [&](KwObjectPointer* entry) {
        status = entry->save(handle);
        return status == kKwIOStatusNormal;
    });
    return status;
}

// Entries carry no count in the file: each begins with its tag, and the first byte that is another
// tag ends the list. Entries read before a failure stay on the card, and its destructor frees
// them.
KwIOStatus KwCard::loadEntries(KwFileHandle* handle) {
    KwControlsChanged();
    for (;;) {
        uint8_t tag;
        KwIOStatus status = KwIOReadUInt8(tag, handle);
        if (status != kKwIOStatusNormal)
            return status;
        if (tag != KwObjectPointer::kRecordTag)
            return KwS_seek_cur(handle, -1); // the stack reader reads that tag
        auto* entry = new KwObjectPointer;
        status = entry->load(handle);
        if (status != kKwIOStatusNormal) {
            // Not yet in the ring, this entry has no other owner to free it.
            delete entry;
            return status;
        }
        entry->setOwner(this);
        entry->appendTo(entries_);
    }
}

// The ids stay, so the next getObject on an entry can find its control again.
void KwCard::dropHandles() {
    forEachEntry(entries_, false, [](KwObjectPointer* entry) {
        entry->clearHandle();
        return true;
    });
}

// Handles are dropped first so that getObject has to look each control up by id and cannot answer
// from an old handle. Afterwards the entries that remain have their controls at hand, which open
// and the accelerator walks depend on.
void KwCard::purgeEntries() {
    dropHandles();
    forEachEntry(entries_, false, [this](KwObjectPointer* entry) {
        if (entry->getObject() == nullptr) {
            KwControlsChanged();
            // The focus fields are plain pointers to entries, so they must let go before the
            // delete.
            forgetEntry(entry);
            delete entry; // the list moves past it
        }
        return true;
    });
}

// Unlike purgeEntries, this removes nothing: an entry whose control cannot be found stays in the
// list.
void KwCard::refreshEntries() {
    KwControlsChanged();
    forEachEntry(entries_, false, [](KwObjectPointer* entry) {
        entry->setId(entry->getId());
        entry->getObject();
        return true;
    });
}

// An open card is not purged here, since open has done so and its handles are in use. A control
// may have gone since then, so steps between beginWalk and endWalk still test for null.
void KwCard::beginWalk() {
    if (getOpenCount() == 0)
        purgeEntries();
}

void KwCard::endWalk() {
    if (getOpenCount() == 0)
        dropHandles();
}

// Compares the controls themselves, not ids. A null control would match the first entry whose
// control is gone, so insertChild and relayerChild test for null before they call.
KwObjectPointer* KwCard::findEntry(const KwObject* control) const {
    KwObjectPointer* found = nullptr;
    forEachEntry(entries_, false, [&](KwObjectPointer* entry) {
        if (entry->getObject() == control)
            found = entry;
        return found == nullptr;
    });
    return found;
}

// Compares ids only and looks up no control, so it can be asked of a closed card without filling
// its handles.
bool KwCard::hasEntryForId(uint32_t id) const {
    bool found = false;
    forEachEntry(entries_, false, [&](KwObjectPointer* entry) {
        found = entry->getId() == id;
        return !found;
    });
    return found;
}

// The walk ends at the first match, as a control has one entry on a card; false here means
// finished, not failed.
void KwCard::renumberEntry(uint32_t old_id, uint32_t new_id) {
    KwControlsChanged();
    forEachEntry(entries_, false, [&](KwObjectPointer* entry) {
        if (entry->getId() != old_id)
            return true;
        entry->setId(new_id);
        return false;
    });
}

// Has to run before an entry is deleted. The mouse grab goes with the mouse focus, since a grab
// without a focused entry would have no target.
void KwCard::forgetEntry(KwObjectPointer* entry) {
    if (keyboard_focus_ == entry)
        keyboard_focus_ = nullptr;
    if (previous_keyboard_focus_ == entry)
        previous_keyboard_focus_ = nullptr;
    if (mouse_focus_ == entry) {
        mouse_focus_ = nullptr;
        mouse_grabbed_ = false;
    }
}

void KwCard::forgetControl(const KwObject* control) {
    if (KwObjectPointer* entry = findEntry(control))
        forgetEntry(entry);
}

// Completes a removeObject that was told not to forget. If the removed entry held the keyboard and
// mouse focus, fields is 0x1 | 0x4 = 0x5, and those two pointers move to the new entry while the
// previous focus is left alone. The record is then emptied, so it works once.
void KwCard::adoptRemovedEntry(KwObjectPointer* entry) {
    if (Kwremovedfocus.card != this)
        return;
    if ((Kwremovedfocus.fields & kKeyboardFocus) != 0)
        keyboard_focus_ = entry;
    if ((Kwremovedfocus.fields & kPreviousKeyboardFocus) != 0)
        previous_keyboard_focus_ = entry;
    if ((Kwremovedfocus.fields & kMouseFocus) != 0)
        mouse_focus_ = entry;
    Kwremovedfocus = {nullptr, 0};
}

// The neighbours are the controls directly below and above the entry, none at an end.
void KwCard::notifyLayer(bool added, KwObject* control, KwObjectPointer* entry) {
    auto* hook = added ? Kwstackservices.layerAdded : Kwstackservices.layerRemoved;
    if (hook == nullptr)
        return;
    KwObjectPointer* first = getEntries();
    // The entry must be in the ring during the call, so an addition is announced after the insert
    // and a removal before the entry is taken out. The comparisons with first stop the ring from
    // wrapping: a lone entry is its own neighbour on both sides and reports none.
    KwObject* below = entry != first ? entry->previousEntry()->getObject() : nullptr;
    KwObject* above = entry->nextEntry() != first ? entry->nextEntry()->getObject() : nullptr;
    hook(this, control, below, above);
}

// The control joins on top. Only an open card takes ownership and opens it; on a closed card the
// owner stays as it was until open sets it. removeObject undoes exactly this.
KwObjectPointer* KwCard::insertObject(KwObject* control) {
    KwControlsChanged();
    auto* entry = new KwObjectPointer;
    entry->setObject(control);
    entry->setOwner(this);
    entry->appendTo(entries_);
    if (getOpenCount() != 0) {
        control->setOwner(this);
        control->open();
    }
    notifyLayer(true, control, entry);
    return entry;
}

bool KwCard::removeObject(KwObject* control, bool forget) {
    // Emptied before the search, so a control that is not on the card leaves no older record for
    // adoptRemovedEntry to pick up.
    Kwremovedfocus = {nullptr, 0};
    KwObjectPointer* entry = findEntry(control);
    if (entry == nullptr)
        return false;
    if (forget) {
        forgetEntry(entry);
    } else {
        // Kept for the relayer; the mouse grab stays.
        uint8_t fields = uint8_t((keyboard_focus_ == entry ? kKeyboardFocus : 0) |
                                 (previous_keyboard_focus_ == entry ? kPreviousKeyboardFocus : 0) |
                                 (mouse_focus_ == entry ? kMouseFocus : 0));
        Kwremovedfocus = {this, fields};
        for (KwObjectPointer** field : {&keyboard_focus_, &previous_keyboard_focus_, &mouse_focus_})
            if (*field == entry)
                *field = nullptr;
    }
    KwControlsChanged();
    notifyLayer(false, control, entry);
    entry->remove(entries_);
    delete entry;
    // Mirrors insertObject: the control is closed while the card still owns it, and then goes back
    // to the card's own owner.
    if (getOpenCount() != 0) {
        control->close();
        control->setOwner(getOwner());
    }
    return true;
}

// Differs from insertObject: the card becomes owner whether open or not, the control also enters
// the stack's list, and it is not opened here.
void KwCard::insertChild(KwObject* control, KwObject* before) {
    KwControlsChanged();
    auto* entry = new KwObjectPointer;
    entry->setObject(control);
    entry->setOwner(this);
    control->setOwner(this);
    if (KwStack* stack = getOwningStack())
        stack->appendControl(control);
    // With no control to go before, or one that is not on this card, the new entry goes on top.
    // Inserting before the first entry must go through entries_ to move the head: in a ring A, B,
    // linking X before A without that leaves A first, and X ends up on top.
    KwObjectPointer* before_entry = before != nullptr ? findEntry(before) : nullptr;
    if (before_entry == nullptr)
        entry->appendTo(entries_);
    else if (before_entry == getEntries())
        entry->insertTo(entries_);
    else
        before_entry->insertBefore(entry);
    notifyLayer(true, control, entry);
}

// Takes the control off the card and the stack's list but neither closes nor deletes it. A control
// without an entry here leaves the stack's list alone too.
void KwCard::removeChild(KwObject* control) {
    KwControlsChanged();
    KwObjectPointer* entry = findEntry(control);
    if (entry == nullptr)
        return;
    notifyLayer(false, control, entry);
    forgetEntry(entry);
    entry->remove(entries_);
    delete entry;
    if (KwStack* stack = getOwningStack())
        stack->removeControl(control);
}

void KwCard::relayerChild(KwObject* control, KwObject* before) {
    KwObjectPointer* entry = findEntry(control);
    if (entry == nullptr || before == control)
        return;
    KwObjectPointer* before_entry = before != nullptr ? findEntry(before) : nullptr;
    // The ring makes the top entry's next the bottom one, so a match with the first entry does not
    // mean directly below. With A, B, C from the bottom, moving B before C or C to the top returns
    // early, while moving C before A has C's next equal to A and must still be carried out.
    KwObjectPointer* first = getEntries();
    bool on_top = entry->nextEntry() == first;
    bool below_before = before_entry != first && entry->nextEntry() == before_entry;
    if (before_entry == nullptr ? on_top : below_before)
        return; // already there
    KwControlsChanged();
    // The hook is told of a removal with the old neighbours and then of an addition with the new
    // ones. The same entry goes back in, so focus pointers to it stay valid.
    notifyLayer(false, control, entry);
    entry->remove(entries_);
    if (before_entry == nullptr)
        entry->appendTo(entries_);
    else if (before_entry == getEntries())
        entry->insertTo(entries_);
    else
        before_entry->insertBefore(entry);
    notifyLayer(true, control, entry);
}

// --- matching ---

KwCard* KwCard::matchesName(KwObjectTypeCode type, KwNameRef name) {
    return type == kKwObjectTypeCard && KwNameMatchesObjectName(name, type, getName()) ? this
                                                                                       : nullptr;
}

// The alternative id counts only when the caller asks for it.
KwCard* KwCard::matchesId(KwObjectTypeCode type, uint32_t id, bool alt) {
    if (type != kKwObjectTypeCard)
        return nullptr;
    return id == getId() || (alt && id == getAltId()) ? this : nullptr;
}

// Background 0 means no restriction. Otherwise an entry with that id is enough; whether its
// control is a background group is not tested here.
bool KwCard::passesFilter(bool only_marked, uint32_t background) {
    if (only_marked && !isMarked())
        return false;
    return background == 0 || hasEntryForId(background);
}

void KwCard::installAccelerators(KwStack* stack) {
    // Purged even on an open card, because the step below calls each control without a null test.
    purgeEntries();
    forEachEntry(entries_, false, [stack](KwObjectPointer* entry) {
        static_cast<KwCardControl*>(entry->getObject())->installAccelerators(stack);
        return true;
    });
    endWalk();
}

void KwCard::removeAccelerators(KwStack* stack) {
    purgeEntries();
    forEachEntry(entries_, false, [stack](KwObjectPointer* entry) {
        static_cast<KwCardControl*>(entry->getObject())->removeAccelerators(stack);
        return true;
    });
    endWalk();
}

// --- open and close ---

void KwCard::open() {
    // The purge guarantees that each entry has a control, which the step relies on. The card
    // itself opens first, so its count is no longer zero when its controls open.
    purgeEntries();
    KwObject::open();
    forEachEntry(entries_, false, [this](KwObjectPointer* entry) {
        KwObject* control = entry->getObject();
        // A shared group sits on several cards, so its owner is set again to the card that now
        // opens it.
        control->setOwner(this);
        control->open();
        return true;
    });
    previous_default_button_ = default_button_;
    mouse_grabbed_ = false;
    keyboard_focus_ = previous_keyboard_focus_ = mouse_focus_ = nullptr;
}

void KwCard::close() {
    if (getOpenCount() == 0)
        return;
    // Keyboard focus is given up while the card still counts as open and its entries still hold
    // their controls.
    KwStack* stack = getOwningStack();
    constexpr int32_t kLastWindowMode = 6; // menus keep their focus
    if (stack != nullptr && stack->getMode() <= kLastWindowMode)
        keyboardUnfocus();
    KwObject::close();
    forEachEntry(entries_, false, [](KwObjectPointer* entry) {
        // Controls can be deleted while the card is open, so the null test is needed here, though
        // not in open.
        if (KwObject* control = entry->getObject())
            control->close();
        entry->clearHandle();
        return true;
    });
    default_button_.reset();
    previous_default_button_.reset();
    if (Kwstackservices.forgetTooltipTarget != nullptr)
        Kwstackservices.forgetTooltipTarget(this);
}

// When the base call answers false the controls are not visited. Otherwise the answer tells
// whether some control changed, and the |= makes sure that each one is called even after the first
// change.
bool KwCard::recomputeFonts(KwFont* parent_font, bool force) {
    if (!KwObject::recomputeFonts(parent_font, force))
        return false;
    KwScopedObjectFont font(this);
    bool changed = false;
    beginWalk();
    forEachEntry(entries_, false, [&](KwObjectPointer* entry) {
        if (KwObject* control = entry->getObject())
            changed |= control->recomputeFonts(font.get(), force);
        return true;
    });
    endWalk();
    return changed;
}

void KwCard::recompute() {
    beginWalk();
    forEachEntry(entries_, false, [](KwObjectPointer* entry) {
        if (KwObject* control = entry->getObject())
            control->recompute();
        return true;
    });
    endWalk();
}

// --- native layers ---

void KwCard::forEachControl(void (KwObject::*operation)()) {
    // The four native layer methods differ only in the member they pass. The walk goes from the
    // bottom layer up and no control can stop it.
    beginWalk();
    forEachEntry(entries_, false, [operation](KwObjectPointer* entry) {
        if (KwObject* control = entry->getObject())
            (control->*operation)();
        return true;
    });
    endWalk();
}

void KwCard::nativeLayerToolChanged() {
    forEachControl(&KwObject::nativeLayerToolChanged);
}

void KwCard::nativeLayerRelayer() {
    forEachControl(&KwObject::nativeLayerRelayer);
}

void KwCard::nativeLayerAttach() {
    forEachControl(&KwObject::nativeLayerAttach);
}

void KwCard::nativeLayerDetach() {
    forEachControl(&KwObject::nativeLayerDetach);
}

// --- backgrounds and groups ---

bool KwCard::openOrCloseBackground(KwGroupBase* group, bool pre, bool open) {
    // Read before messages are sent, so the last closing message does not need the group after its
    // handlers have run.
    uint32_t id = group->getId();
    // Opening goes outside in: the card hears of the background, the group gets its own message,
    // then its inner groups follow. Closing runs the other way, ignoring pre. An error stops the
    // remaining steps.
    if (open) {
        if (failed(KwStackSendMessageWithNumber(this, pre ? "preOpenBackground" : "openBackground",
                                                id)))
            return false;
        if (failed(KwStackSendMessageIfHandled(group, pre ? "preOpenControl" : "openControl")))
            return false;
        return group->openGroups(pre);
    }
    if (!group->closeGroups() || failed(KwStackSendMessageIfHandled(group, "closeControl")))
        return false;
    return !failed(KwStackSendMessageWithNumber(this, "closeBackground", id));
}

// Backgrounds the other card shares stay as they are: going between two cards of one
// background neither closes nor reopens it.
bool KwCard::openOrCloseBackgrounds(KwCard* other, bool pre, bool open) {
    // Going from a card with backgrounds 1004 and 1006 to one with 1006 and 1009 closes 1004,
    // opens 1009 and leaves 1006 alone. The result is held in done so that endWalk runs after a
    // failure too.
    beginWalk();
    bool done = forEachEntry(entries_, false, [&](KwObjectPointer* entry) {
        KwGroupBase* group = KwCardEntryBackground(entry);
        if (group == nullptr || (other != nullptr && other->hasEntryForId(group->getId())))
            return true;
        return openOrCloseBackground(group, pre, open);
    });
    endWalk();
    return done;
}

bool KwCard::openBackgrounds(bool pre, KwCard* previous) {
    return openOrCloseBackgrounds(previous, pre, true);
}

bool KwCard::closeBackgrounds(KwCard* next) {
    return openOrCloseBackgrounds(next, false, false);
}

// Backgrounds are passed over because openBackgrounds deals with them; handling them here as well
// would send their messages twice.
bool KwCard::openGroups(bool pre) {
    beginWalk();
    bool done = forEachEntry(entries_, false, [&](KwObjectPointer* entry) {
        KwGroupBase* group = asGroup(entry->getObject());
        if (group == nullptr || group->isBackground())
            return true;
        if (failed(KwStackSendMessageIfHandled(group, pre ? "preOpenControl" : "openControl")))
            return false;
        return group->openGroups(pre);
    });
    endWalk();
    return done;
}

bool KwCard::closeGroups() {
    beginWalk();
    // Closes from the top down, the reverse of openGroups, and inner groups before the group that
    // holds them.
    bool done = forEachEntry(entries_, true, [&](KwObjectPointer* entry) {
        KwGroupBase* group = asGroup(entry->getObject());
        if (group == nullptr || group->isBackground())
            return true;
        return group->closeGroups() && !failed(KwStackSendMessageIfHandled(group, "closeControl"));
    });
    endWalk();
    return done;
}

// --- the message path ---

KwExecStatus KwCard::handle(uint32_t kind, KwNameRef message, KwParameter* parameters,
                            KwObject* from) {
    if (getOpenCount() == 0)
        purgeEntries();
    KwExecStatus status = Kwstackservices.handleSelf != nullptr
                              ? Kwstackservices.handleSelf(this, kind, message, parameters)
                              : kKwExecStatusNotHandled;
    // Without a sender only the card's own handler is tried; the backgrounds and the stack are
    // reached only when from is given.
    if (from != nullptr) {
        if (entries_ != nullptr && isPassedOrNotHandled(status)) {
            // Backgrounds from the top down, none passing on, and not the one it came from.
            bool passed = false;
            forEachEntry(entries_, true, [&](KwObjectPointer* entry) {
                KwGroupBase* group = KwCardEntryBackground(entry);
                if (group == nullptr || group == from)
                    return true;
                status = group->handle(kind, message, parameters, nullptr);
                // A later group that does not handle the message overwrites status, so a pass is
                // remembered apart. If the upper background passes and the lower has no handler,
                // status ends as not handled and is turned back into pass below.
                passed |= status == kKwExecStatusPass;
                return isPassedOrNotHandled(status);
            });
            if (getOpenCount() == 0)
                dropHandles();
            if (passed && status == kKwExecStatusNotHandled)
                status = kKwExecStatusPass;
        }
        KwStack* stack = getOwningStack();
        if (stack != nullptr && isPassedOrNotHandled(status)) {
            KwExecStatus stack_status = stack->handle(kind, message, parameters, true);
            // The stack's answer replaces the earlier one, except that a pass is kept when the
            // stack has no handler: pass then not handled gives pass, pass then error gives error.
            status = status == kKwExecStatusPass && stack_status == kKwExecStatusNotHandled
                         ? kKwExecStatusPass
                         : stack_status;
        }
    }
    // The first object to report an error is kept, so the card does not replace one that a group
    // or the stack has already set.
    if (status == kKwExecStatusError && !Kwerrorobject.isValid())
        Kwerrorobject.setObject(this);
    return status;
}

// --- copies and deletion ---

KwCard* KwCard::clone(bool attach, bool copy_controls) {
    // The copy goes to the default stack, which need not be the source's own. Without one nothing
    // has been made yet and the answer is null.
    auto* target = KwDefaultStack();
    if (target == nullptr || target->getType() != kKwObjectTypeStack)
        return nullptr;
    beginWalk();
    auto* copy = new KwCard(*this);
    copy->setOwner(target);
    bool across = getOwningStack() != target;
    // The text and hilites the source card shows, in the order of its controls, for the copy.
    KwListNode* card_data = nullptr;
    if (copy_controls && entries_ != nullptr) {
        // Data is gathered in a walk of its own before any control is cloned, in the layer order
        // that restoreCardData repeats.
        forEachEntry(entries_, false, [&](KwObjectPointer* entry) {
            if (auto* control = static_cast<KwCardControl*>(entry->getObject()))
                control->getCardData(getId(), true, card_data);
            return true;
        });
        KwObjectPointer* copy_entry = copy->getEntries();
        forEachEntry(entries_, false, [&](KwObjectPointer* entry) {
            // Both rings have the same entries in the same order and are walked in step. The
            // copy's pointer moves on before the null test, or one missing control would shift the
            // later ones onto wrong entries.
            KwObjectPointer* this_copy_entry = copy_entry;
            copy_entry = copy_entry->nextEntry();
            auto* control = static_cast<KwCardControl*>(entry->getObject());
            if (control == nullptr)
                return true;
            // Within one stack a shared group is kept, and other controls are cloned, with a new
            // id only when attaching. Across stacks everything is cloned and owned by the copy,
            // and a shared group gets an id even without attach.
            KwGroupBase* group = asGroup(control);
            bool shared = group != nullptr && group->isShared();
            if (shared && !across)
                return true; // the copy shares the group
            KwCardControl* new_control = control->cloneControl();
            if (shared || across)
                new_control->setOwner(copy);
            if (shared || attach) {
                new_control->assignId(target->newObjectId());
                target->appendControl(new_control);
            }
            this_copy_entry->setObject(new_control);
            return true;
        });
    }
    if (!copy_controls && attach) {
        // A new card without copied controls takes on the backgrounds of the target's current
        // card. Only ids are added, so the groups are shared, not cloned.
        if (auto* current = static_cast<KwCard*>(target->getCurrentCard())) {
            current->beginWalk();
            forEachEntry(current->entries_, false, [&](KwObjectPointer* entry) {
                if (KwGroupBase* group = KwCardEntryBackground(entry))
                    copy->appendEntryForId(group->getId());
                return true;
            });
            current->endWalk();
        }
    }
    endWalk();
    if (attach) {
        // The id must be assigned before restoreCardData, which files the gathered data under the
        // copy's id.
        copy->assignId(target->newObjectId());
        target->insertCard(copy);
        copy->restoreCardData(card_data, across);
    }
    // Frees whatever the controls did not take, which is the whole list when the copy is not
    // attached.
    while (card_data != nullptr)
        delete card_data->remove(card_data);
    return copy;
}

// The list head is passed by reference from control to control, so the walk must keep the order in
// which clone gathered the nodes.
void KwCard::restoreCardData(KwListNode*& x_card_data, bool across) {
    forEachEntry(entries_, false, [&](KwObjectPointer* entry) {
        if (auto* control = static_cast<KwCardControl*>(entry->getObject())) {
            control->setCardData(x_card_data, getId());
            // Nodes of the source stack's other cards mean nothing here.
            if (across)
                control->resetCardData();
        }
        return true;
    });
}

bool KwCard::isDeletable(bool check_cant_delete) {
    KwStack* stack = getOwningStack();
    // These refusals put an error in the list, with a null name if the long name cannot be made.
    // The null stack test comes first because the last test uses the stack.
    if (stack == nullptr || getRunningHandlers() != 0 ||
        (check_cant_delete && getFlag(kKwCardFlagCantDelete)) || stack->isEditingGroup()) {
        KwStringRef long_name = nullptr;
        if (!getNameForm(kKwNameFormLongName, long_name))
            long_name = nullptr;
        Kwexecutionerrors.add(kKwExecErrorObjectNotDeletable, 0, 0, long_name);
        if (long_name != nullptr)
            KwValueRelease(long_name);
        return false;
    }
    beginWalk();
    bool deletable = forEachEntry(entries_, false, [&](KwObjectPointer* entry) {
        KwObject* control = entry->getObject();
        KwGroupBase* group = asGroup(control);
        // A shared group outlives the card, so it is not asked; one other control that refuses
        // keeps the whole card.
        return control == nullptr || (group != nullptr && group->isShared()) ||
               control->isDeletable();
    });
    endWalk();
    return deletable;
}

// A false answer means nothing has been changed. Once isDeletable has agreed, the stack is known
// not to be null, and the results of the closing messages are ignored, so a handler's answer
// cannot halt the deletion.
bool KwCard::deleteObject(bool) {
    if (!isDeletable(true))
        return false;
    KwStack* stack = getOwningStack();
    purgeEntries();
    if (getState(kKwObjectStateSelected) && Kwselected != nullptr)
        Kwselected->remove(this, false);
    closeGroups();
    KwStackSendMessage(this, "closeCard");
    KwStackSendMessage(this, "deleteCard");
    // Messages are off only while the stack lets the card go, so the card sends no more after
    // deleteCard during its removal.
    setMessagesEnabled(false);
    stack->removeCard(this);
    setMessagesEnabled(true);
    forEachEntry(entries_, false, [&](KwObjectPointer* entry) {
        KwObject* control = entry->getObject();
        if (control == nullptr)
            return true;
        KwGroupBase* group = asGroup(control);
        if (group != nullptr && group->isShared()) {
            KwObject* holder = group->getOwner();
            // A shared group that is open on another card already has its proper owner and keeps
            // it. Otherwise it must not go on naming this card as owner, so the stack takes it.
            bool open_elsewhere = group->getOpenCount() != 0 && holder != this &&
                                  holder != nullptr && holder->getType() == kKwObjectTypeCard;
            if (!open_elsewhere)
                group->setOwner(stack); // it lives on on the other cards
            return true;
        }
        // References go first and the stack's list next, so that neither still names the control
        // when its deletion is scheduled.
        control->removeReferences();
        stack->removeControl(control);
        control->scheduleDeletion(false);
        return true;
    });
    removeReferences();
    return true;
}
