// A card's controls through its layer order: relayering, counting, finding by number,
// ordinal, id and name, with the qualifiers of "bkgnd" and "card" addressing, and the fields
// find searches.
#include "stacks/card-layers.h"

#include "base/engine-settings.h"
#include "base/number-parse.h"
#include "base/random.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/redraw.h"
#include "stacks/card.h"
#include "stacks/stack-members.h"
#include "stacks/stack.h"

namespace {
// Upper bound for getControlByNumber. A larger number finds nothing, which relayer treats like any
// layer past the end: the control goes to the top.
constexpr int32_t kLastControlNumber = 65535;

// Null gives null, so callers can pass an owner or an entry's object unchecked and use the result
// as the loop test when climbing out of nested groups.
KwGroupBase* asGroup(KwObject* object) {
    return object != nullptr && object->getType() == kKwObjectTypeGroup
               ? static_cast<KwGroupBase*>(object)
               : nullptr;
}

// The group's controls after the group itself, each nested group followed by its own.
void addGroupLayers(KwCardLayers& x_layers, KwGroupBase* group, KwCardControl* top) {
    KwCardControl* first = group->getControls();
    if (first == nullptr)
        return;
    KwCardControl* child = first;
    // The children form a ring, so the walk ends on coming back to first, not on null. The same
    // top is handed down at every depth: for a card holding button A and group G, with B and group
    // H in G and C in H, the order is A, G, B, H, C, and B, H and C all have G as top.
    do {
        x_layers.add(child, top, child->getType());
        if (KwGroupBase* nested = asGroup(child))
            addGroupLayers(x_layers, nested, top);
        child = static_cast<KwCardControl*>(child->next());
    } while (child != first);
}

// Whether the qualifier lets a search reach controls under the entry of top.
bool admits(KwCardControl* top, KwObjectTypeCode type, uint8_t qualifier) {
    if (qualifier == kKwQualifierNone)
        return true;
    KwGroupBase* group = asGroup(top);
    if (type == kKwObjectTypeGroup && group != nullptr)
        return true; // groups count whether they are backgrounds or not
    // The card's entry decides, not the nearest group: a button in a plain group nested in a
    // background group counts as background. An ungrouped control never does, so the card
    // qualifier admits it.
    bool background = group != nullptr && group->isBackground();
    return qualifier == kKwQualifierBackground ? background : !background;
}

// The ordinal's 1-based number among count objects; 0 for ordinals that name none.
uint32_t numberForOrdinal(uint32_t ordinal, uint32_t count) {
    // Not checked against count: the sixth of four comes back as 6, and findObjectByNumber then
    // finds nothing.
    if (ordinal >= kKwOrdinalFirst && ordinal <= kKwOrdinalTenth)
        return ordinal - kKwOrdinalFirst + 1;
    switch (ordinal) {
    case kKwOrdinalLast:
        return count;
    case kKwOrdinalMiddle:
        // The upper middle for an even count: 4 gives 3, as does 5. A count of 0 gives 1, which
        // findObjectByNumber turns down.
        return count / 2 + 1;
    case kKwOrdinalAny:
        return count != 0 ? KwRandomIntegerBelow(count) + 1 : 0;
    default:
        return 0;
    }
}
} // namespace

// Rebuilds the table in place when the generation has moved on, so the reference, and pointers
// into its vectors, hold only until a later call finds it stale. Entries whose control can no
// longer be found are dropped from the card on the way.
KwCardLayers& KwCard::getLayers() {
    if (layers_ == nullptr)
        layers_ = std::make_unique<KwCardLayers>();
    if (layers_->isCurrent())
        return *layers_;
    layers_->clear();
    // As a purge does, but an entry whose handle is live keeps it: resolving every id through the
    // stack again would make the first lookup after n insertions cost n searches.
    KwObjectPointer* entry = getEntries();
    while (entry != nullptr) {
        // Read before the entry can be deleted below. The head is fetched afresh at each step
        // because dropping the first entry moves it, and the comparison with it is what ends the
        // walk.
        KwObjectPointer* following =
            entry->nextEntry() != getEntries() ? entry->nextEntry() : nullptr;
        KwObject* object = entry->getObject();
        // A missing object gets a second try without its handle; only an entry that still yields
        // nothing is forgotten and deleted.
        if (object == nullptr && entry->hasHandle()) {
            entry->clearHandle(); // the control went: another may have its id now
            object = entry->getObject();
        }
        if (auto* control = static_cast<KwCardControl*>(object)) {
            layers_->add(control, control, control->getType());
            if (KwGroupBase* group = asGroup(control))
                addGroupLayers(*layers_, group, control);
        } else {
            forgetEntry(entry);
            delete entry; // the list moves past it
        }
        entry = following;
    }
    endWalk();
    layers_->built = true;
    // Stamped after the walk, so a generation change made while resolving entries does not leave
    // the new table stale from the start.
    layers_->generation = Kwcontrolsgeneration;
    return *layers_;
}

// Under HyperCard addressing an unqualified field means a background field and any other
// unqualified type a card one, except menus and the any-control type. A qualifier already given
// passes through unchanged, so applying this twice along a call chain gives the same result as
// once.
uint8_t KwCard::effectiveQualifier(KwObjectTypeCode type, uint8_t qualifier) const {
    if (qualifier != kKwQualifierNone || type == kKwObjectTypeAnyControl ||
        type == kKwObjectTypeMenu)
        return qualifier;
    KwStack* stack = getOwningStack();
    if (stack == nullptr || !stack->isHyperCardAddressing())
        return qualifier;
    return type == kKwObjectTypeField ? kKwQualifierBackground : kKwQualifierCard;
}

// Does nothing on an open card. On a closed one the entry's control, unless open itself, is made
// to belong to this card; a control inside a group keeps the group as its owner, since only an
// owner that is a stack is replaced.
void KwCard::ownFound(KwObject* top, KwObject* found) {
    if (getOpenCount() != 0)
        return;
    // A shared background points to the card being searched.
    if (top->getOpenCount() == 0)
        top->setOwner(this);
    KwObject* owner = found->getOwner();
    if (owner != nullptr && owner->getType() == kKwObjectTypeStack)
        found->setOwner(this);
}

// --- counting and finding by number ---

bool KwCard::getObjectNumber(KwObjectTypeCode type, uint8_t qualifier, const KwObject* target,
                             uint32_t& r_number, bool apply_default) {
    if (apply_default)
        qualifier = effectiveQualifier(type, qualifier);
    uint32_t count = 0;
    for (const KwCardLayers::Layer& layer : getLayers().all) {
        if (!KwControl::typeFits(type, layer.control->getType()) ||
            !admits(layer.top, type, qualifier))
            continue;
        count++;
        // The number is the target's place among the controls that passed both tests above,
        // counting from 1, so it depends on type and qualifier as well as on layer order.
        if (layer.control == target) {
            r_number = count;
            return true;
        }
    }
    // Here no layer matched the target. With a null target that is the way to ask for the total,
    // and it succeeds; otherwise the result is false, though r_number still holds the total.
    r_number = count;
    return target == nullptr;
}

// Without a qualifier the answer is one index into the table; with one, the candidates are walked
// and number counts down to zero on the admitted ones. A number of 0 must be refused first, as
// number - 1 would wrap round.
KwObject* KwCard::findObjectByNumber(uint32_t number, KwObjectTypeCode type, uint8_t qualifier) {
    if (type <= kKwObjectTypeCard || number < 1)
        return nullptr;
    qualifier = effectiveQualifier(type, qualifier);
    KwCardLayers& layers = getLayers();
    const KwCardLayers::Layer* found = nullptr;
    if (type == kKwObjectTypeAnyControl) {
        if (qualifier == kKwQualifierNone) {
            found = number <= layers.all.size() ? &layers.all[number - 1] : nullptr;
        } else {
            for (const KwCardLayers::Layer& layer : layers.all)
                if (admits(layer.top, type, qualifier) && --number == 0) {
                    found = &layer;
                    break;
                }
        }
    } else if (type <= KwCardLayers::kLastType) {
        // Positions were appended in layer order, so the n-th of them is the n-th control of that
        // type. A type past kLastType has no such list and finds nothing.
        const std::vector<uint32_t>& positions = layers.by_type[type - KwCardLayers::kFirstType];
        if (qualifier == kKwQualifierNone) {
            found = number <= positions.size() ? &layers.all[positions[number - 1]] : nullptr;
        } else {
            for (uint32_t position : positions)
                if (admits(layers.all[position].top, type, qualifier) && --number == 0) {
                    found = &layers.all[position];
                    break;
                }
        }
    }
    if (found == nullptr)
        return nullptr;
    ownFound(found->top, found->control);
    return found->control;
}

// Numbers run over the whole layer order, groups included, with no type or qualifier applied.
// relayer depends on this to turn a layer into the control at that place.
KwObject* KwCard::getControlByNumber(int32_t n) {
    if (n < 1 || n > kLastControlNumber)
        return nullptr;
    KwCardLayers& layers = getLayers();
    if (uint32_t(n) > layers.all.size())
        return nullptr;
    const KwCardLayers::Layer& layer = layers.all[n - 1];
    ownFound(layer.top, layer.control);
    return layer.control;
}

// The qualifier is settled before counting, so that the count and the lookup run over the same
// controls.
KwObject* KwCard::findObjectByOrdinal(uint32_t ordinal, KwObjectTypeCode type, uint8_t qualifier) {
    qualifier = effectiveQualifier(type, qualifier);
    uint32_t count = 0;
    getObjectNumber(type, qualifier, nullptr, count, false);
    uint32_t number = numberForOrdinal(ordinal, count);
    return number != 0 ? findObjectByNumber(number, type, qualifier) : nullptr;
}

// --- finding by id and name ---

KwObject* KwCard::findObjectById(uint32_t id, KwObjectTypeCode type, uint8_t qualifier) {
    qualifier = effectiveQualifier(type, qualifier);
    KwStack* stack = getOwningStack();
    if (stack == nullptr)
        return nullptr;
    if (KwObject* cached = stack->findCachedObject(id)) {
        // Answered from the cache only when the object lies on this card.
        KwObject* top = cached;
        // Climbs to the control that would be the card's entry. A cached object may belong to
        // another card or be of another type, so ownership, qualifier and type are all tested
        // before it is used; failing any of them falls through to the full search.
        while (asGroup(top->getOwner()) != nullptr)
            top = top->getOwner();
        if (top->getOwner() == this && top->getType() >= kKwObjectTypeGroup &&
            admits(static_cast<KwCardControl*>(top), type, qualifier) &&
            KwControl::typeFits(type, cached->getType()))
            return cached;
    }
    // Walks the entries of the given card, letting each admitted one look for the id within
    // itself. A hit ends the loop through its condition instead of a return, so that endWalk is
    // still reached. With own false the owners are left untouched.
    auto search = [&](KwCard* card, bool own) -> KwObject* {
        KwObject* found = nullptr;
        card->beginWalk();
        KwObjectPointer* first = card->getEntries();
        if (KwObjectPointer* entry = first)
            do {
                auto* control = static_cast<KwCardControl*>(entry->getObject());
                if (control != nullptr && admits(control, type, qualifier)) {
                    if (own && control->getOpenCount() == 0)
                        control->setOwner(this);
                    found = control->findId(type, id, true);
                }
                entry = entry->nextEntry();
            } while (found == nullptr && entry != first);
        if (found != nullptr && own)
            ownFound(found, found);
        card->endWalk();
        return found;
    };
    KwObject* found = search(this, true);
    // While a group is being edited the stack's current card can be a different object with this
    // card's id. Its entries are then searched too, without making the result belong to this card.
    if (found == nullptr && stack->isEditingGroup()) {
        auto* current = static_cast<KwCard*>(stack->getCurrentCard());
        if (current != nullptr && current != this && current->getId() == getId())
            found = search(current, false);
    }
    if (found != nullptr)
        stack->cacheObject(found);
    return found;
}

// A name that reads as a 16-bit integer is taken as a number: "12" asks for the twelfth object,
// and "0" or "-3" finds nothing. "40000" is out of that range and is searched for as a name.
KwObject* KwCard::findObjectByName(KwNameRef name, KwObjectTypeCode type, uint8_t qualifier) {
    int32_t number;
    if (KwStringToInteger(KwNameGetString(name), number) && number >= INT16_MIN &&
        number <= INT16_MAX)
        return number >= 1 ? findObjectByNumber(uint32_t(number), type, qualifier) : nullptr;
    qualifier = effectiveQualifier(type, qualifier);
    KwObject* found = nullptr;
    beginWalk();
    KwObjectPointer* first = getEntries();
    if (KwObjectPointer* entry = first)
        do {
            auto* control = static_cast<KwCardControl*>(entry->getObject());
            if (control != nullptr && admits(control, type, qualifier)) {
                if (getOpenCount() == 0 && control->getOpenCount() == 0)
                    control->setOwner(this);
                found = control->findName(type, name);
                if (found != nullptr)
                    ownFound(control, found);
            }
            entry = entry->nextEntry();
        } while (found == nullptr && entry != first);
    endWalk();
    return found;
}

// The kind selects the reading of value: an id, which must be a non-negative integer, or a name.
// For every other kind value is ignored and the kind itself is taken as an ordinal.
KwObject* KwCard::findObject(uint32_t chunk_kind, KwStringRef value, KwObjectTypeCode type,
                             uint8_t qualifier) {
    if (chunk_kind == kKwOrdinalById) {
        int32_t id;
        return KwStringToInteger(value, id) && id >= 0
                   ? findObjectById(uint32_t(id), type, qualifier)
                   : nullptr;
    }
    if (chunk_kind == kKwOrdinalByName) {
        KwNameRef name;
        if (value == nullptr || !KwNameCreate(value, name))
            return nullptr;
        KwObject* found = findObjectByName(name, type, qualifier);
        // The name was created here, so it is released here, whether or not the search found
        // anything.
        KwValueRelease(name);
        return found;
    }
    return findObjectByOrdinal(chunk_kind, type, qualifier);
}

// Leaves r_result null when no button of the family is hilited. The qualifier is given outright,
// so HyperCard addressing cannot alter which buttons are looked at.
void KwCard::getSelectedButton(uint16_t family, bool background, KwStringRef& r_result) {
    r_result = nullptr;
    uint8_t qualifier = background ? kKwQualifierBackground : kKwQualifierCard;
    KwObject* found = nullptr;
    // There is no count beforehand: the loop runs until a number finds no button, which returns,
    // or until the first match.
    for (uint32_t number = 1; found == nullptr; number++) {
        auto* button =
            static_cast<KwControl*>(findObjectByNumber(number, kKwObjectTypeButton, qualifier));
        if (button == nullptr)
            return;
        if (button->getFamily() == family && button->getHiliteForCard(getId()))
            found = button;
    }
    KwStack* stack = getOwningStack();
    auto* current = stack != nullptr ? static_cast<KwCard*>(stack->getCurrentCard()) : this;
    uint32_t number = 0;
    if (current == nullptr)
        current = this;
    // The search ran on this card, but the number reported is counted on the stack's current card;
    // this card stands in when there is none.
    current->getObjectNumber(kKwObjectTypeButton, qualifier, found, number, false);
    if (!KwStringFormat(r_result, background ? "bkgnd button %d" : "card button %d", int(number)))
        r_result = nullptr;
}

// --- relayering ---

bool KwCard::relayer(KwCardControl* control, int32_t layer) {
    // The card must be open. A control in a group moves only when Kwrelayergroupedcontrols is set,
    // and an ungrouped one only when this card owns it.
    if (getOpenCount() == 0)
        return false;
    KwObject* owner = control->getOwner();
    KwGroupBase* old_group = asGroup(owner);
    if (old_group != nullptr ? !Kwrelayergroupedcontrols : owner != this)
        return false;
    KwStack* stack = getOwningStack();
    bool was_on_card = owner == this;

    Kwlockscreen++;
    control->open(); // the removal closes it once
    if (was_on_card) {
        removeObject(control, false);
        if (stack != nullptr)
            stack->removeControl(control);
    } else {
        old_group->removeControl(control, false);
    }
    KwRedrawUnlockScreen();

    // Looked up with the control already taken out, so layer - 1 is the control it should sit on.
    // Moving A to layer 3 in A, B, C, D leaves B, C, D; number 2 is C, and A goes above it to give
    // B, C, A, D.
    auto* h = layer >= 2 ? static_cast<KwCardControl*>(getControlByNumber(layer - 1)) : nullptr;
    KwGroupBase* h_group = h != nullptr ? asGroup(h) : nullptr;
    KwGroupBase* h_owner_group = h != nullptr ? asGroup(h->getOwner()) : nullptr;
    if (Kwrelayergroupedcontrols && h != nullptr &&
        (h_group != nullptr || h_owner_group != nullptr)) {
        if (h_group != nullptr) {
            h_group->insertChild(control, h_group->getControls()); // the group's bottom
        } else {
            // The children's ring wraps, so a next control equal to the group's first means h is
            // the last one. Null is then passed to put the control at the end.
            auto* above = static_cast<KwCardControl*>(h->next());
            h_owner_group->insertChild(control,
                                       above == h_owner_group->getControls() ? nullptr : above);
        }
    } else {
        KwObjectPointer* entries = getEntries();
        KwObject* before = nullptr; // the control to go directly below; none for the top
        if (h == nullptr) {
            // A layer of 1 or less goes below the first entry, while a layer past the end leaves
            // before null and goes to the top.
            before = layer <= 1 && entries != nullptr ? entries->getObject() : nullptr;
        } else {
            KwObject* top = h;
            if (!Kwrelayergroupedcontrols)
                while (asGroup(top->getOwner()) != nullptr)
                    top = top->getOwner();
            KwObjectPointer* top_entry = findEntry(top);
            KwObjectPointer* next = top_entry != nullptr ? top_entry->nextEntry() : nullptr;
            bool top_is_last = next == nullptr || next == entries;
            if (top == h) {
                before = top_is_last ? nullptr : next->getObject();
            } else {
                // The target lay inside the group top: above it when the layer asked reaches
                // past it, else below it.
                uint32_t above_number = 0;
                // Take A, group G holding B and C, then D, numbered 1 to 5, with grouped
                // relayering off. Layer 4 has B beneath it and is less than D's number 5, so the
                // control goes below G; layer 5 has C beneath it and goes between G and D.
                bool above = !top_is_last &&
                             getObjectNumber(kKwObjectTypeAnyControl, kKwQualifierNone,
                                             next->getObject(), above_number, false) &&
                             uint32_t(layer) >= above_number;
                before = above ? next->getObject() : top;
            }
        }
        insertChild(control, before);
    }

    if (was_on_card) {
        adoptRemovedEntry(findEntry(control));
        if (getMouseFocus() == nullptr)
            setMouseGrabbed(false);
    } else if (control->getOwner() != old_group) {
        // Only a control that ended up outside its former group is forgotten by it; one put back
        // into the same group keeps its tie.
        old_group->forgetControl(control);
    }
    // A move into or out of a group changes what the control is seen through.
    control->nativeLayerViewportChanged(control->getNativeLayerViewport());
    control->nativeLayerRelayer();
    followMouse(control);
    return true;
}

// --- the card's share of find ---

namespace {
// A field inside a group that is not searched is passed over.
bool isSearchable(const KwObject* field) {
    // Every enclosing group is asked, so a flag on an outer group hides the fields of the groups
    // nested in it.
    for (KwObject* owner = field->getOwner(); asGroup(owner) != nullptr; owner = owner->getOwner())
        if (owner->getFlag(kKwGroupFlagDontSearch))
            return false;
    return true;
}
} // namespace

bool KwCard::findText(KwExecContext& ctxt, uint32_t mode, KwStringRef text, bool continuing,
                      bool set_found) {
    if (getFlag(kKwCardFlagDontSearch))
        return false;
    uint32_t fields = 0;
    getObjectNumber(kKwObjectTypeField, kKwQualifierNone, nullptr, fields, false);
    bool found = false;
    for (uint32_t number = 1; number <= fields && !found; number++) {
        auto* field = static_cast<KwFieldBase*>(
            findObjectByNumber(number, kKwObjectTypeField, kKwQualifierNone));
        // When continuing, fields are passed over until the one holding the last match. If that
        // field is not met, nothing is searched and the result is false.
        if (field == nullptr || (continuing && !Kwfoundfield.refersTo(field)))
            continue;
        // Only the field of the last match resumes from where it was; clearing the flag makes the
        // fields after it search from their start.
        bool continue_in_field = continuing;
        continuing = false;
        found =
            isSearchable(field) &&
            field->findText(ctxt, mode, text, getId(), continue_in_field, set_found);
    }
    if (getOpenCount() == 0)
        dropHandles();
    return found;
}
