// Finding and counting a group's controls: by number in layer order, by name and id, and its
// descendants by chunk.
#include "stacks/group.h"

#include "base/name-text.h"
#include "base/number-parse.h"
#include "base/random.h"
#include "stacks/card.h"
#include "stacks/stack.h"

#include <vector>

namespace {
bool isGroupSearch(KwObjectTypeCode type) {
    return type == kKwObjectTypeGroup || type == kKwObjectTypeAnyControl;
}

// The descendants of the type, bottom to top, each nested group before its own children.
void collectDescendants(const KwGroup* group, KwObjectTypeCode type,
                        std::vector<KwCardControl*>& r_found) {
    group->forEachChild([&](KwCardControl* child) {
        if (KwControl::typeFits(type, child->getType()))
            r_found.push_back(child);
        if (KwGroup* nested = KwGroupFromObject(child))
            collectDescendants(nested, type, r_found);
        return true;
    });
}
} // namespace

KwObject* KwGroup::findNum(KwObjectTypeCode type, uint32_t& x_counter) {
    if (isGroupSearch(type)) {
        if (x_counter == 0)
            return this;
        x_counter--;
    }
    KwObject* found = nullptr;
    forEachChild([&](KwCardControl* child) {
        found = child->findNum(type, x_counter);
        return found == nullptr;
    });
    return found;
}

bool KwGroup::count(KwObjectTypeCode type, const KwObject* stop, uint32_t& x_counter) {
    if (type == kKwObjectTypeCard) {
        // The cards of the stack that show this group.
        KwStackBase* base = owningStack();
        auto* stack = base != nullptr && base->getType() == kKwObjectTypeStack
                          ? static_cast<KwStack*>(base)
                          : nullptr;
        KwCard* first = stack != nullptr ? stack->getCards() : nullptr;
        if (KwCard* card = first)
            do {
                if (card->hasEntryForId(getId()))
                    x_counter++;
                card = static_cast<KwCard*>(card->next());
            } while (card != first);
        return true;
    }
    if (isGroupSearch(type))
        x_counter++;
    if (stop == this)
        return true;
    return !forEachChild(
        [&](KwCardControl* child) { return !child->count(type, stop, x_counter); });
}

KwObject* KwGroup::findName(KwObjectTypeCode type, KwNameRef name) {
    if (isGroupSearch(type) && KwNameMatchesObjectName(name, kKwObjectTypeGroup, getName()))
        return this;
    KwObject* found = nullptr;
    forEachChild([&](KwCardControl* child) {
        found = child->findName(type, name);
        return found == nullptr;
    });
    return found;
}

KwObject* KwGroup::findId(KwObjectTypeCode type, uint32_t id, bool alt_ids) {
    if (isGroupSearch(type) && (getId() == id || (alt_ids && id != 0 && getAltId() == id)))
        return this;
    if (!alt_ids && type != kKwObjectTypeImage)
        return nullptr;
    KwObject* found = nullptr;
    forEachChild([&](KwCardControl* child) {
        found = child->findId(type, id, alt_ids);
        return found == nullptr;
    });
    return found;
}

KwObject* KwGroup::findControlById(KwObjectTypeCode type, uint32_t id) {
    if (isGroupSearch(type) && getId() == id)
        return this;
    KwObject* found = nullptr;
    forEachChild([&](KwCardControl* child) {
        KwGroup* nested = KwGroupFromObject(child);
        found =
            nested != nullptr ? nested->findControlById(type, id) : child->findId(type, id, false);
        return found == nullptr;
    });
    return found;
}

KwObject* KwGroup::getControlByOrdinal(uint32_t ordinal, KwObjectTypeCode type) {
    std::vector<KwCardControl*> found;
    collectDescendants(this, type, found);
    uint32_t n = uint32_t(found.size());
    uint32_t position = 0;
    if (ordinal >= kKwOrdinalFirst && ordinal <= kKwOrdinalTenth)
        position = ordinal - kKwOrdinalFirst + 1;
    else if (ordinal == kKwOrdinalLast)
        position = n;
    else if (ordinal == kKwOrdinalMiddle)
        position = n / 2 + 1;
    else if (ordinal == kKwOrdinalAny && n != 0)
        position = KwRandomIntegerBelow(n) + 1;
    return position >= 1 && position <= n ? found[position - 1] : nullptr;
}

KwObject* KwGroup::getControlById(uint32_t id, KwObjectTypeCode type) {
    std::vector<KwCardControl*> found;
    collectDescendants(this, type, found);
    for (KwCardControl* control : found)
        if (control->getId() == id || (id != 0 && control->getAltId() == id))
            return control;
    return nullptr;
}

uint32_t KwGroup::countControls(KwObjectTypeCode type) const {
    std::vector<KwCardControl*> found;
    collectDescendants(this, type, found);
    return uint32_t(found.size());
}

KwObject* KwGroup::getControlByName(KwStringRef name, KwObjectTypeCode type) {
    std::vector<KwCardControl*> found;
    collectDescendants(this, type, found);
    int32_t position;
    if (KwStringToInteger(name, position))
        return position >= 1 && uint32_t(position) <= found.size() ? found[position - 1] : nullptr;
    for (KwCardControl* control : found)
        if (control->getName() != nullptr &&
            KwStringIsEqualTo(KwNameGetString(control->getName()), name, kKwStringOptionCaseless))
            return control;
    return nullptr;
}
