// Placing, copying and deleting the controls of cards and groups.
#include "base/name-text.h"
#include "base/rectangle.h"
#include "objects/selection-list.h"
#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "objects/interface-state.h"
#include "objects/stack-messages.h"
#include "objects/undo-list.h"
#include "stacks/card.h"
#include "stacks/group.h"
#include "stacks/stack-members.h"
#include "stacks/stack.h"

#include <cctype>
#include <string>

namespace {
// Puts controls on cards or in groups, copies them, takes them away, and lets one undo record
// swing between deleting a control and restoring it. A copy is made without ids and then attached,
// which settles id and owner before the message about the new control goes out. Deletion works the
// other way round: messages first, unlinking afterwards. Both branch on the owner, since a group
// holds its own controls while any other control is held by the stack and seen through an entry on
// a card. Undoing a creation notes the place before deleting, so that the control can return to
// it.
enum : uint32_t {
    kPlaceCentred = 3,   // a control without a position yet is centred on its card
    kPlaceCascaded = 11, // moved right and down by the grid step
};

KwStack* StackOf(KwObject* object) {
    // The type code is checked before the downcast, so a stack object of another kind gives null,
    // which callers treat as having no stack.
    KwStackBase* stack = object->getStackObject();
    return stack != nullptr && stack->getType() == kKwObjectTypeStack ? static_cast<KwStack*>(stack)
                                                                      : nullptr;
}

// The type name with its first letter capital, after the prefix: "newGraphic".
void SendTypeMessage(KwCardControl& control, const char* prefix) {
    std::string name = control.getTypeName();
    // An empty type name has no first letter to raise, and the message is then the bare prefix.
    // The cast matters because toupper is undefined for negative char values.
    if (!name.empty())
        name[0] = char(toupper(static_cast<unsigned char>(name[0])));
    KwStackSendMessage(&control, (prefix + name).c_str());
}

// The descendants of a copied group lose their ids, to take new ones in their stack.
void ClearDescendantIds(KwGroup& group) {
    group.forEachChild([](KwCardControl* child) {
        child->assignId(0);
        if (KwGroup* nested = KwGroupFromObject(child))
            ClearDescendantIds(*nested);
        return true;
    });
}
// The card's first entry whose control is numbered at least the layer (null past the top): a
// control put back below it takes that number again, however many controls the groups below hold.
KwObject* EntryAtLayer(KwCard& card, int32_t layer) {
    KwObjectPointer* first = card.getEntries();
    KwObjectPointer* entry = first;
    // The entries form a ring, so the walk ends on coming back to the first one; a card without
    // entries never enters the loop.
    for (bool more = entry != nullptr; more; entry = entry->nextEntry(), more = entry != first) {
        // With entries numbered 1, 2 and 5, where 2 is a group holding 3 and 4, layer 5 answers
        // the third entry. A control put in below it becomes 5 and pushes it to 6.
        uint32_t number = 0;
        KwObject* control = entry->getObject();
        if (control != nullptr &&
            card.getObjectNumber(kKwObjectTypeAnyControl, kKwQualifierNone, control, number,
                                 false) &&
            int32_t(number) >= layer)
            return control;
    }
    return nullptr;
}
} // namespace

void KwCardControl::attach(uint32_t place_mode, bool invisible) {
    KwObject* owner = getOwner();
    KwStack* stack = StackOf(this);
    if (owner == nullptr || stack == nullptr)
        return;
    // An owner that is a group or the stack does not name the card, so the current one is asked
    // for; it may be null.
    KwCard* card = owner->getType() == kKwObjectTypeCard ? static_cast<KwCard*>(owner)
                                                         : static_cast<KwCard*>(getCard(0));
    KwRectangle rect = getRect();
    if (place_mode == kPlaceCentred && rect.x == -1 && rect.y == -1 && card != nullptr)
        alignToRect(card->getRect(), 3, 8);
    else if (place_mode == kPlaceCascaded)
        applyRect(KwRectangleOffset(rect, int16_t(Kwgridsize), int16_t(Kwgridsize)));
    // Ids are settled before the control is linked in and announced, so handlers meet it with its
    // final id. A control that brings an id keeps it.
    if (getId() == 0)
        assignId(stack->newObjectId());
    if (KwGroup* group = KwGroupFromObject(this))
        group->assignMissingIds();
    if (invisible)
        setFlag(false, kKwObjectFlagVisible);
    if (KwGroup* owner_group = KwGroupFromObject(owner)) {
        owner_group->appendAndOpenControl(this);
    } else {
        // A control is seen through the card it lies on.
        setOwner(card != nullptr ? static_cast<KwObject*>(card) : stack);
        // The stack takes the control before the card gets an entry for it; undo keeps this order
        // and deleteObject reverses it.
        stack->appendControl(this);
        if (card != nullptr)
            card->insertObject(this);
    }
    SendTypeMessage(*this, "new");
    if (getType() == kKwObjectTypeGroup)
        KwStackSendMessage(this, "newBackground");
}

// Answers null when no copy could be made. Without attach_copy the copy has an owner but no id and
// has not been linked in, so the caller still has to attach it.
KwCardControl* KwCardControl::clone(bool attach_copy, uint32_t place_mode, bool invisible) {
    KwCardControl* copy;
    if (KwGroup* group = KwGroupFromObject(this)) {
        auto* group_copy = new (std::nothrow) KwGroup(*group, false);
        if (group_copy != nullptr)
            ClearDescendantIds(*group_copy);
        copy = group_copy;
    } else {
        copy = cloneControl();
    }
    if (copy == nullptr)
        return nullptr;
    copy->assignId(0);
    // attach gives up without an owner and picks group or card by it, so the owner must be set
    // first.
    copy->setOwner(getOwner());
    if (attach_copy)
        copy->attach(place_mode, invisible);
    return copy;
}

// The unnamed flag is ignored. undo goes on using the object after a successful call, so it has to
// outlive its deletion here.
bool KwCardControl::deleteObject(bool) {
    if (!isDeletable())
        return false;
    SendTypeMessage(*this, "delete");
    if (getType() == kKwObjectTypeGroup)
        KwStackSendMessage(this, "deleteBackground");
    if (getState(kKwObjectStateSelected) && Kwselected != nullptr)
        Kwselected->remove(this, false);
    // Owner and stack are read only after the messages, because the scripts these run can change
    // where the control is.
    KwObject* owner = getOwner();
    KwStack* stack = StackOf(this);
    if (owner == nullptr || stack == nullptr)
        return false;
    if (KwGroup* group = KwGroupFromObject(owner)) {
        group->removeControl(this, true);
        removeReferences();
        return true;
    }
    // A control the stack holds lies on the card it was last seen on, the current one by default.
    KwCard* card = owner->getType() == kKwObjectTypeCard ? static_cast<KwCard*>(owner)
                                                         : static_cast<KwCard*>(getCard(0));
    // When the owning card does not let go of the control, the stack keeps it and its references
    // stay.
    if (owner->getType() == kKwObjectTypeCard && !card->removeObject(this, true))
        return false;
    if (owner->getType() != kKwObjectTypeCard && card != nullptr &&
        card->findEntry(this) != nullptr)
        card->removeObject(this, true);
    removeReferences();
    stack->removeControl(this);
    return true;
}

// Applies the record and turns it into its own opposite, so that the next call redoes the change.
// The early returns leave the record as it was.
void KwCardControl::undo(KwUndoRecord* undo_record) {
    auto* record = static_cast<KwControlUndoRecord*>(undo_record);
    switch (record->kind) {
    case kKwUndoKindMove:
    case kKwUndoKindResize: {
        KwRectangle rect = getRect();
        if (record->kind == kKwUndoKindMove) {
            if (!canMove())
                return;
            // A control moved by dx 10 from x 50 to 60 goes back to 50 and the record then holds
            // -10, so the next call shifts it by +10 to 60.
            rect = KwRectangleOffset(rect, int16_t(-record->dx), int16_t(-record->dy));
            record->dx = int16_t(-record->dx);
            record->dy = int16_t(-record->dy);
        } else {
            // After the swap the local rectangle is the one to apply, and the record keeps the
            // present one for the next call.
            std::swap(rect, record->rect);
        }
        // Through the control's own setter, so that a group's children come along and the
        // group holding the control fits itself again.
        setRectangle(false, rect);
        return;
    }
    case kKwUndoKindDelete: {
        KwStack* stack = StackOf(this);
        KwGroup* group = KwGroupFromObject(record->group.getObject());
        if (record->group.getRecord() != nullptr && group == nullptr)
            return; // its group is gone: there is nowhere to put it back
        if (group != nullptr) {
            renewHandle();
            group->insertAndOpenControl(this, group->getChildAt(record->place));
        } else {
            KwObject* card_object =
                record->card.isValid() ? record->card.getObject() : getCard(0);
            if (stack == nullptr || card_object == nullptr ||
                card_object->getType() != kKwObjectTypeCard)
                return;
            auto* card = static_cast<KwCard*>(card_object);
            // Looked up before the control is inserted, since its own entry would otherwise take
            // part in the numbering.
            KwObject* above = EntryAtLayer(*card, record->layer);
            stack->appendControl(this);
            renewHandle();
            card->insertObject(this);
            card->relayerChild(this, above);
        }
        if (Kwselected != nullptr) {
            // The earlier lock is put back rather than cleared, as the caller may already have
            // messages locked.
            bool saved_lock = Kwlockmessages;
            Kwlockmessages = true;
            Kwselected->add(this, false);
            Kwlockmessages = saved_lock;
        }
        if (Kwdisplayservices.addMessage != nullptr)
            Kwdisplayservices.addMessage(this, KwN_selectedObjectChanged, nullptr, nullptr);
        record->kind = kKwUndoKindCreate;
        return;
    }
    case kKwUndoKindCreate: {
        KwObject* owner = getOwner();
        if (owner == nullptr ||
            (owner->getType() != kKwObjectTypeCard && KwGroupFromObject(owner) == nullptr))
            return;
        // A separate record takes the place, because it must be read before deletion unlinks the
        // control and the lasting record may change only if deletion succeeds.
        KwControlUndoRecord place(kKwUndoKindDelete);
        notePlace(place);
        if (deleteObject(true)) {
            record->layer = place.layer;
            record->card = place.card;
            record->group = place.group;
            record->place = place.place;
            record->kind = kKwUndoKindDelete;
        }
        return;
    }
    default:
        KwControl::undo(undo_record);
    }
}

// Without a group the handle is set from null and the place is 0, which undo reads as lying
// directly on a card.
void KwCardControl::notePlace(KwControlUndoRecord& record) {
    KwControl::notePlace(record);
    record.card.setObject(getCard(0));
    KwGroup* group = KwGroupFromObject(getOwner());
    record.group.setObject(group);
    record.place = group != nullptr ? group->getPlaceOf(this) : 0;
}

uint32_t KwCardControl::getNumberOnCard(KwObjectTypeCode kind) {
    KwObject* card = getCard(0);
    uint32_t number = 0;
    if (card == nullptr || card->getType() != kKwObjectTypeCard ||
        !static_cast<KwCard*>(card)->getObjectNumber(kind, kKwQualifierNone, this, number, false))
        return 0;
    return number;
}

bool KwCardControl::resizeParentGroup() {
    KwGroup* group = KwGroupFromObject(getOwner());
    if (group == nullptr || group->getOption(kKwGroupOptionLockUpdates))
        return false;
    // Kept before computeRect runs, because the layer update below needs the area the group
    // covered until now.
    KwRectangle old_rect = group->getRect();
    if (!group->computeRect(getState(kKwControlStateMoving | kKwControlStateResizeMask)))
        return false;
    group->layerChangeEffectiveRect(old_rect, true);
    return true;
}
