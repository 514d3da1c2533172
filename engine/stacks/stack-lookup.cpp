// Finding a stack's objects by id, name and number, within the stack, its family and through the
// dispatcher, with the id cache in front of the walks.
#include "stacks/stack.h"

#include "base/name-text.h"
#include "base/number-parse.h"
#include "base/stack-services.h"
#include "stacks/card.h"
#include "stacks/stack-members.h"

#include <cstdint>

namespace {
// Whether the whole name is an integer of 16 bits.
bool nameToInt16(KwNameRef name, int32_t& r_value) {
    int32_t value;
    // A value outside the range counts as no number: "40000" is treated as a name, while "-1" is a
    // number that no position answers to.
    if (!KwStringToInteger(KwNameGetString(name), value) || value < INT16_MIN || value > INT16_MAX)
        return false;
    r_value = value;
    return true;
}

bool isClipType(KwObjectTypeCode type) {
    return type == kKwObjectTypeAudioClip || type == kKwObjectTypeVideoClip;
}

// The n-th object of a ring (1-based), or null.
KwListNode* nthOfRing(KwListNode* first, int32_t n) {
    if (first == nullptr || n < 1)
        return nullptr;
    KwListNode* node = first;
    // Coming back to the first node means the ring is too short. In a ring of three, n 3 takes two
    // steps to the last node, and n 4 takes a third step, meets the first and gives null.
    while (--n > 0) {
        node = node->next();
        if (node == first)
            return nullptr;
    }
    return node;
}
} // namespace

// --- the stack's own lists ---

KwObject* KwStack::findCardById(uint32_t id) const {
    // The cache is keyed by id for all kinds of object, so a hit of another type is ignored and
    // the cards are walked.
    KwObject* cached = findCachedObject(id);
    if (cached != nullptr && cached->getType() == kKwObjectTypeCard)
        return cached;
    KwCard* first = getCards();
    if (first == nullptr)
        return nullptr;
    KwCard* card = first;
    // The object lists are rings without a null end: each walk needs a first node that is not null
    // and stops on meeting it again.
    do {
        if (card->getId() == id) {
            // Filling the cache does not change what the stack contains, so this const lookup
            // casts to do it.
            const_cast<KwStack*>(this)->cacheObject(card);
            return card;
        }
        card = static_cast<KwCard*>(card->next());
    } while (card != first);
    return nullptr;
}

KwCard* KwStack::findCardInList(uint32_t id) const {
    // During group editing the walk goes over the saved cards instead of those in place. The cache
    // is neither asked nor filled.
    KwListNode* first = isEditingGroup() ? saved_cards_ : cards_;
    if (first == nullptr)
        return nullptr;
    KwListNode* node = first;
    do {
        auto* card = static_cast<KwCard*>(node);
        if (card->getId() == id)
            return card;
        node = node->next();
    } while (node != first);
    return nullptr;
}

KwObject* KwStack::findControlInList(KwObject* first, KwObjectTypeCode type, uint32_t id,
                                     bool search_groups) const {
    if (first == nullptr)
        return nullptr;
    KwObject* control = first;
    do {
        // With search_groups a group is searched through its own findControlById; otherwise each
        // control in the ring is asked directly. The first answer in ring order wins.
        KwObject* found = search_groups && control->getType() == kKwObjectTypeGroup
                              ? static_cast<KwGroupBase*>(control)->findControlById(type, id)
                              : static_cast<KwCardControl*>(control)->findId(type, id, false);
        if (found != nullptr)
            return found;
        control = static_cast<KwObject*>(control->next());
    } while (control != first);
    return nullptr;
}

KwObject* KwStack::findControlById(KwObjectTypeCode type, uint32_t id, bool search_groups) {
    // Saved controls count only while a group is being edited, so without them and without current
    // ones there is nothing to search.
    if (controls_ == nullptr && (!isEditingGroup() || saved_controls_ == nullptr))
        return nullptr;
    if (controls_ != nullptr) {
        KwObject* cached = findCachedObject(id);
        // The cached object must fit the type asked for; if it does not, the lists may still hold
        // one that does.
        if (cached != nullptr && KwCardControl::typeFits(type, cached->getType()))
            return cached;
    }
    KwObject* found = findControlInList(getControls(), type, id, search_groups);
    // The controls set aside for group editing come second, so those being edited win. This pass
    // does not go into groups, whatever search_groups says.
    if (found == nullptr && isEditingGroup())
        found = findControlInList(static_cast<KwObject*>(saved_controls_), type, id, false);
    // Either list may fill the cache, so a later lookup of the same id can skip both walks.
    if (found != nullptr)
        cacheObject(found);
    return found;
}

KwObject* KwStack::findControlByName(KwObjectTypeCode type, KwNameRef name) const {
    KwObject* first = getControls();
    if (first == nullptr)
        return nullptr;
    KwObject* control = first;
    // Names need not be unique, and the first match in ring order is taken. The id cache plays no
    // part here.
    do {
        if (KwObject* found = static_cast<KwCardControl*>(control)->findName(type, name))
            return found;
        control = static_cast<KwObject*>(control->next());
    } while (control != first);
    return nullptr;
}

KwObject* KwStack::findClipById(KwObjectTypeCode type, uint32_t id) const {
    // Any type but audio picks the video ring, so callers have to sort out other types first, as
    // findInStack does.
    KwListNode* first = type == kKwObjectTypeAudioClip ? audio_clips_ : video_clips_;
    if (first == nullptr)
        return nullptr;
    KwListNode* node = first;
    do {
        auto* clip = static_cast<KwObject*>(node);
        if (clip->getId() == id)
            return clip;
        node = node->next();
    } while (node != first);
    return nullptr;
}

bool KwStack::findClipByName(KwObjectTypeCode type, KwNameRef name, KwObject*& r_clip) const {
    KwListNode* first = type == kKwObjectTypeAudioClip ? audio_clips_ : video_clips_;
    int32_t number;
    if (nameToInt16(name, number)) { // a number picks by position, never by name
        // For the name "2" this gives the second clip even if another clip is called "2". Past the
        // end the answer is false with a null clip, and the names are not tried.
        r_clip = static_cast<KwObject*>(nthOfRing(first, number));
        return r_clip != nullptr;
    }
    r_clip = nullptr;
    if (first == nullptr)
        return false;
    KwListNode* node = first;
    do {
        auto* clip = static_cast<KwObject*>(node);
        if (KwNameMatchesObjectName(name, type, clip->getName())) {
            r_clip = clip;
            return true;
        }
        node = node->next();
    } while (node != first);
    return false;
}

// Resolving behaviours, through the objects of one ring at a time.
bool KwStack::resolveParentScripts() {
    resolveParentScript(); // the stack's own failure does not keep the rest from resolving
    auto resolveRing = [](KwListNode* first) {
        KwListNode* node = first;
        if (node != nullptr)
            do {
                // The first failure ends the walk, and the objects after it stay unresolved.
                if (!static_cast<KwObject*>(node)->resolveParentScript())
                    return false;
                node = node->next();
            } while (node != first);
        return true;
    };
    // Cards come before controls, then each substack does the same for its own objects. A failure
    // anywhere is passed up at once.
    if (!resolveRing(cards_) || !resolveRing(controls_))
        return false;
    KwStack* first = getSubstacks();
    if (KwStack* substack = first)
        do {
            if (!substack->resolveParentScripts())
                return false;
            substack = static_cast<KwStack*>(substack->next());
        } while (substack != first);
    return true;
}

// --- the family and the dispatcher ---

bool KwStack::isMainStack() const {
    KwObject* owner = getOwner();
    // Only another stack can list this one as a substack, so any other owner, or none, makes it a
    // main stack.
    if (owner == nullptr || owner->getType() != kKwObjectTypeStack)
        return true;
    // Main stacks are owned by the first main stack too: only a listed substack is not one.
    KwStack* first = static_cast<KwStack*>(owner)->getSubstacks();
    if (first == nullptr)
        return true;
    const KwStack* substack = first;
    do {
        if (substack == this)
            return false;
        substack = static_cast<const KwStack*>(substack->next());
    } while (substack != first);
    return true;
}

KwStack* KwStack::getMainStack() {
    // The cast holds because isMainStack answers false only after it has found the owner to be a
    // stack.
    return isMainStack() ? this : static_cast<KwStack*>(getOwner());
}

KwObject* KwStack::findInStack(KwStack* stack, KwObjectTypeCode type, uint32_t id) {
    // Controls are searched without going into groups by findControlById's group search. Clips
    // live in rings of their own and have no cache.
    return isClipType(type) ? stack->findClipById(type, id)
                            : stack->findControlById(type, id, false);
}

KwObject* KwStack::findInStackByName(KwStack* stack, KwObjectTypeCode type, KwNameRef name) {
    if (!isClipType(type))
        return stack->findControlByName(type, name);
    KwObject* clip;
    return stack->findClipByName(type, name, clip) ? clip : nullptr;
}

// This stack, its main stack, then each of the main stack's substacks, until `find` answers.
template <typename Find>
KwObject* KwStack::searchFamily(Find find) {
    // The nearest stack wins: an object here hides one of the same id or name in the main stack,
    // which in turn hides those in the substacks.
    if (KwObject* found = find(this))
        return found;
    KwStack* main = getMainStack();
    if (main != this)
        if (KwObject* found = find(main))
            return found;
    if (KwStack* first = main->getSubstacks()) {
        KwStack* substack = first;
        // A substack that asks is met again in this ring. That costs a second look but cannot
        // change the answer, since find has already failed on it.
        do {
            if (KwObject* found = find(substack))
                return found;
            substack = static_cast<KwStack*>(substack->next());
        } while (substack != first);
    }
    return nullptr;
}

KwObject* KwStack::findObjectInFamily(KwObjectTypeCode type, uint32_t id) {
    // Id 0 stands for no object, so it is refused before any list is searched.
    if (id == 0)
        return nullptr;
    return searchFamily([&](KwStack* stack) { return findInStack(stack, type, id); });
}

KwObject* KwStack::findObjectInFamilyByName(KwObjectTypeCode type, KwNameRef name) {
    return searchFamily([&](KwStack* stack) { return findInStackByName(stack, type, name); });
}

KwObject* KwStack::findObjectById(KwObjectTypeCode type, uint32_t id) {
    if (id == 0)
        return nullptr;
    // The family is tried before the dispatcher, so an id used in several stacks resolves to the
    // one nearest to the asker.
    if (KwObject* found = findObjectInFamily(type, id))
        return found;
    return Kwstackservices.findStackByObjectId != nullptr
               ? Kwstackservices.findStackByObjectId(type, id)
               : nullptr;
}

KwObject* KwStack::findObjectByTypeAndName(KwObjectTypeCode type, KwNameRef name) {
    int32_t id;
    // A name that reads as a number is tried as an id first: "1005" finds the object with id 1005
    // before one named "1005". "0" finds nothing by id and goes on as a name.
    if (KwStringToInteger(KwNameGetString(name), id))
        if (KwObject* found = findObjectById(type, uint32_t(id)))
            return found;
    if (KwObject* found = findObjectInFamilyByName(type, name))
        return found;
    return Kwstackservices.findObjectByTypeAndName != nullptr
               ? Kwstackservices.findObjectByTypeAndName(type, name)
               : nullptr;
}

KwStack* KwStack::matchesName(KwObjectTypeCode type, KwNameRef name) {
    if (type != kKwObjectTypeStack)
        return nullptr;
    if (KwNameMatchesObjectName(name, type, getName()))
        return this;
    // A stack without a file has only its own name to be matched by.
    if (KwStringIsEmpty(file_name_))
        return nullptr;
    KwNameRef file_name;
    // The file name is turned into a temporary name for the comparison, and it is released before
    // either answer is returned. If it cannot be made, the stack does not match.
    if (!KwNameCreate(file_name_, file_name))
        return nullptr;
    bool matches = KwNameMatchesObjectName(name, type, file_name);
    KwValueRelease(file_name);
    return matches ? this : nullptr;
}

KwStack* KwStack::findSubstackByName(KwNameRef name) {
    // The stack's own name goes before any reading as a number, so a stack called "3" finds itself
    // with "3" and not its third substack.
    if (matchesName(kKwObjectTypeStack, name) != nullptr)
        return this;
    int32_t number;
    bool is_number = nameToInt16(name, number);
    // A number counts among the substacks of the stack asked, a name in the main stack's.
    if (!is_number && !isMainStack())
        return getMainStack()->findSubstackByName(name);
    KwStack* first = getSubstacks();
    if (first == nullptr)
        return nullptr;
    // A number past the last substack gives null; it is not tried as a name.
    if (is_number)
        return static_cast<KwStack*>(nthOfRing(first, number));
    KwStack* substack = first;
    do {
        if (substack->matchesName(kKwObjectTypeStack, name) != nullptr)
            return substack;
        substack = static_cast<KwStack*>(substack->next());
    } while (substack != first);
    return nullptr;
}

KwStack* KwStack::findSubstackById(uint32_t id) {
    if (id == 0)
        return nullptr;
    // Stacks are found by getAltId here, where cards and clips are compared by getId. The test for
    // 0 above keeps a stack whose value is 0 from being matched by it.
    if (getAltId() == id)
        return this;
    KwStack* first = getMainStack()->getSubstacks();
    if (first == nullptr)
        return nullptr;
    KwStack* substack = first;
    do {
        if (substack->getAltId() == id)
            return substack;
        substack = static_cast<KwStack*>(substack->next());
    } while (substack != first);
    return nullptr;
}

KwStack* KwStack::findStackByName(KwNameRef name) {
    // The family is asked first; the service that looks for stack files is used only when no
    // member matches.
    if (KwStack* found = findSubstackByName(name))
        return found;
    return Kwstackservices.findStackFile != nullptr ? Kwstackservices.findStackFile(name) : nullptr;
}

KwStack* KwStack::findStackByString(KwStringRef text) {
    KwNameRef name;
    if (!KwNameCreate(text, name))
        return nullptr;
    KwStack* found = findStackByName(name);
    // The name made for the search is released whatever the outcome; the stack found does not
    // depend on it.
    KwValueRelease(name);
    return found;
}

KwStack* KwStack::findStackById(uint32_t id) {
    if (id == 0)
        return nullptr;
    if (KwStack* found = findSubstackById(id))
        return found;
    return Kwstackservices.findStackById != nullptr ? Kwstackservices.findStackById(id) : nullptr;
}

KwStringRef KwStack::getStackFileFor(KwNameRef name) const {
    // The first entry for a name wins. The path handed back is not retained: it belongs to the
    // entry and lasts only until setStackFiles replaces the list.
    for (const KwStackFileEntry& entry : stack_files_)
        if (KwNameIsEqualTo(entry.stack_name, name)) // caseless
            return entry.file_path;
    return nullptr;
}

void KwStack::setStackFiles(std::vector<std::pair<KwNameRef, KwStringRef>> entries) {
    // The old references are released before the new ones are retained, so a caller passing back
    // strings taken from this list must hold its own references through the call.
    for (KwStackFileEntry& entry : stack_files_) {
        KwValueRelease(entry.stack_name);
        KwValueRelease(entry.file_path);
    }
    stack_files_.clear();
    // Each entry takes a reference of its own, and the caller keeps those it passed in.
    for (auto [name, path] : entries)
        stack_files_.push_back({static_cast<KwNameRef>(KwValueRetain(name)),
                                static_cast<KwStringRef>(KwValueRetain(path))});
}

KwStack* KwStack::findStackInStackFiles(KwNameRef name) {
    KwStringRef path = nullptr;
    // The service is tested first, so no path is resolved that nothing could load. A resolved path
    // is owned here and released right after the load.
    if (Kwstackservices.loadStackFile == nullptr || !resolveStackFileFor(name, path))
        return nullptr;
    KwStack* loaded = Kwstackservices.loadStackFile(path);
    KwValueRelease(path);
    if (loaded == nullptr)
        return nullptr;
    KwStack* found = loaded->findSubstackByName(name);
    // A file whose stacks do not bear the name still answers with its main stack, because the list
    // ties that name to the file.
    return found != nullptr ? found : loaded;
}

KwObject* KwCardControl::findName(KwObjectTypeCode type, KwNameRef name) {
    // The name is compared under the control's own type, since the type asked for may be a
    // different one that typeFits accepts.
    return typeFits(type, getType()) && KwNameMatchesObjectName(name, getType(), getName())
               ? this
               : nullptr;
}
