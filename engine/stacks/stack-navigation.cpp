// Changing a stack's current card with its messages, moving and counting cards, and finding
// clips and backgrounds by ordinal, number, id and name.
#include "stacks/stack.h"

#include "base/display-services.h"
#include "base/name-constants.h"
#include "base/number-parse.h"
#include "base/random.h"
#include "objects/interface-state.h"
#include "objects/stack-messages.h"
#include "objects/visual-effect-queue.h"
#include "stacks/card-list.h"
#include "stacks/card.h"
#include "stacks/stack-members.h"

namespace {
// Runs each step, left to right, while still() holds before it; false at the first that fails.
template <typename Still, typename... Steps> bool runWhile(Still still, Steps... steps) {
    return ((!still() || steps()) && ...);
}

// The kind countObjects counts the stack's groups by.
constexpr uint32_t kKindBackgrounds = 0x2d;

bool isTopLevel(int32_t mode) {
    return mode == kKwWindowModeTopLevel || mode == kKwWindowModeTopLevelLocked;
}

// The 0-based index an ordinal names among n objects (first to tenth, last, middle, any), or -1.
int64_t indexForOrdinal(uint32_t ordinal, uint32_t n) {
    if (ordinal >= kKwOrdinalFirst && ordinal <= kKwOrdinalTenth)
        return ordinal - kKwOrdinalFirst;
    if (n == 0)
        return -1;
    switch (ordinal) {
    case kKwOrdinalLast:
        return n - 1;
    case kKwOrdinalMiddle:
        return n / 2;
    case kKwOrdinalAny:
        return KwRandomIntegerBelow(n);
    default:
        return -1;
    }
}

// The ring's nodes from first, while step answers true.
template <typename Step> void forEachNode(KwListNode* first, Step step) {
    KwListNode* node = first;
    if (node != nullptr)
        do {
            if (!step(node))
                return;
            node = node->next();
        } while (node != first);
}

KwGroupBase* asGroup(KwListNode* node) {
    auto* object = static_cast<KwObject*>(node);
    return object->getType() == kKwObjectTypeGroup ? static_cast<KwGroupBase*>(object) : nullptr;
}
} // namespace

// --- going to a card ---

bool KwStack::closeCardForChange(KwCard* old_card, KwCard* card) {
    auto still = [&] { return current_card_ == old_card && isOpen(); };
    return runWhile(
        still, [&] { return old_card->closeGroups(); },
        [&] { return !KwStackSendFailed(old_card, KwN_closeCard); },
        [&] { return old_card->closeBackgrounds(card); });
}

bool KwStack::preOpenCardForChange(KwCard* old_card, KwCard* card) {
    auto still = [&] { return current_card_ == card && isOpen(); };
    return runWhile(
        still, [&] { return card->openBackgrounds(true, old_card); },
        [&] { return !KwStackSendFailed(card, KwN_preOpenCard); },
        [&] { return card->openGroups(true); });
}

// The open messages, then the keyboard focus given back to the card (under an outer screen
// lock) or to the stack.
bool KwStack::openCardForChange(KwCard* old_card, KwCard* card, bool refocus, bool stack_focus) {
    auto still = [&] { return current_card_ == card; };
    bool sent = runWhile(
        still, [&] { return card->openBackgrounds(false, old_card); },
        [&] { return !KwStackSendFailed(card, KwN_openCard); },
        [&] { return card->openGroups(false); });
    if (sent && refocus) {
        if (stack_focus)
            keyboardFocus();
        else if (current_card_ != nullptr)
            current_card_->keyboardFocus();
    }
    return sent;
}

bool KwStack::goToCard(KwCard* card, bool add_to_recent, bool dynamic) {
    if (getState(kKwStackStateClosing))
        return true;
    if (isEditingGroup() && card != current_card_)
        stopEditingGroup();
    if (!isOpen()) {
        current_card_ = card;
        return true;
    }
    // The card's look before the change is where queued effects start from.
    if (Kwlockscreen == 0 && Kwpendingeffects != nullptr)
        snapshotForEffect(getCardRect());
    Kwlockscreen++;
    KwCard* old_card = current_card_;
    bool saved_lock = Kwlockmessages;
    bool refocus = false;
    if (card != old_card) {
        if (old_card != nullptr) {
            if (Kwmousestack.refersTo(this))
                old_card->mouseUnfocus();
            if (getState(kKwStackStateFocused)) {
                old_card->keyboardUnfocus();
                refocus = true;
            }
            if (!closeCardForChange(old_card, card)) {
                KwInterfaceUnlockScreen();
                return !(current_card_ == old_card && isOpen());
            }
            if (Kwdisplayservices.cancelMessage != nullptr)
                Kwdisplayservices.cancelMessage(old_card, KwN_idle, nullptr);
        }
        if (dynamic && getFlag(kKwStackFlagDynamicPaths))
            Kwdynamiccard.setObject(card);
        current_card_ = card;
        card->open();
        if (old_card != nullptr)
            old_card->close();
        card->setSize(getRect().width, uint16_t(getRect().height + vertical_scroll_));
        if (!preOpenCardForChange(old_card, card)) {
            KwInterfaceUnlockScreen();
            if (current_card_ != card)
                return true;
            dirtyAll();
            dirtyWindowTitle();
            return false;
        }
        Kwlockmessages = true; // nothing is sent while the card is drawn
        if (isTopLevel(mode_)) {
            dirtyWindowTitle();
            if (add_to_recent && (stack_bits_ & kKwStackBitNotRecorded) == 0)
                Kwrecent.push(card);
        }
        dirtyAll();
    }
    KwInterfaceUnlockScreen();
    bool outer_lock = Kwlockscreen != 0;
    bool aborted = false;
    if (outer_lock) {
        KwPendingEffectsClear(); // an outer lock shows no effect
    } else if (Kwpendingeffects != nullptr) {
        playVisualEffects(getCardRect(), aborted);
    }
    Kwlockmessages = saved_lock;
    if (card == old_card)
        return true; // nothing changed: no messages
    if ((!outer_lock && old_card == nullptr) || aborted)
        return true;
    if (!openCardForChange(old_card, card, refocus, !outer_lock))
        return !(current_card_ == card && (outer_lock || isOpen()));
    return true;
}

// --- moving and counting ---

void KwStack::moveCardToPosition(KwCard* card, int32_t n) {
    card->remove(cards_);
    KwCard* after = nullptr;
    if (cards_ != nullptr && n > 1) {
        int32_t index = 1;
        after = getCards();
        while (index < n - 1 && after->next() != cards_) {
            after = static_cast<KwCard*>(after->next());
            index++;
        }
    }
    if (after != nullptr)
        after->insertAfter(card);
    else
        card->insertTo(cards_);
    dirtyWindowTitle();
}

uint32_t KwStack::countObjects(uint32_t kind, uint8_t qualifier, const KwObject* object) {
    uint32_t count = 0;
    // Counts the ring's objects that pass, stopping after the object.
    auto countRing = [&](KwListNode* first, auto passes) {
        forEachNode(first, [&](KwListNode* node) {
            if (passes(node))
                count++;
            return node != object;
        });
    };
    auto any = [](KwListNode*) { return true; };
    switch (kind) {
    case kKwObjectTypeStack:
        countRing(substacks_, any);
        return count;
    case kKwObjectTypeAudioClip:
        countRing(audio_clips_, any);
        return count;
    case kKwObjectTypeVideoClip:
        countRing(video_clips_, any);
        return count;
    case kKwObjectTypeCard: {
        bool only_marked = getState(kKwStackStateOnlyMarked);
        countRing(isEditingGroup() ? saved_cards_ : cards_, [&](KwListNode* node) {
            return static_cast<KwCard*>(node)->passesFilter(only_marked, background_filter_);
        });
        return count;
    }
    default:
        break;
    }
    if (controls_ == nullptr)
        return 0;
    if (kind == kKindBackgrounds) {
        countRing(controls_, [](KwListNode* node) { return asGroup(node) != nullptr; });
        return count;
    }
    if (current_card_ != nullptr)
        current_card_->getObjectNumber(KwObjectTypeCode(kind), qualifier, object, count, true);
    return count;
}

// --- clips ---

KwObject* KwStack::getClipByOrdinal(uint32_t ordinal, KwStringRef value, KwObjectTypeCode type) {
    KwListNode* first = type == kKwObjectTypeAudioClip ? audio_clips_ : video_clips_;
    auto at = [first](int64_t index) -> KwObject* {
        KwObject* found = nullptr;
        forEachNode(first, [&](KwListNode* node) {
            if (index-- != 0)
                return true;
            found = static_cast<KwObject*>(node);
            return false;
        });
        return found;
    };
    if (ordinal == kKwOrdinalById) {
        int32_t id;
        return value != nullptr && KwStringToInteger(value, id) ? findClipById(type, uint32_t(id))
                                                                : nullptr;
    }
    if (ordinal == kKwOrdinalByName) {
        int32_t number;
        if (value == nullptr)
            return nullptr;
        if (KwStringToInteger(value, number))
            return number >= 1 ? at(number - 1) : nullptr;
        KwNameRef name;
        if (!KwNameCreate(value, name))
            return nullptr;
        KwObject* clip = nullptr;
        if (!findClipByName(type, name, clip))
            clip = nullptr;
        KwValueRelease(name);
        return clip;
    }
    int64_t index = indexForOrdinal(ordinal, countObjects(type, kKwQualifierNone, nullptr));
    return index >= 0 ? at(index) : nullptr;
}

// --- backgrounds ---

namespace {
// The first background on the card, bottom up.
KwGroupBase* firstBackgroundOn(KwCard* card) {
    KwObjectPointer* first = card != nullptr ? card->getEntries() : nullptr;
    KwGroupBase* found = nullptr;
    forEachNode(first, [&](KwListNode* node) {
        found = KwCardEntryBackground(static_cast<KwObjectPointer*>(node));
        return found == nullptr;
    });
    return found;
}

// Each top-level control of the list asked in turn, until one finds it.
template <typename Find> KwObject* askEachControl(KwListNode* list, Find find) {
    KwObject* found = nullptr;
    forEachNode(list, [&](KwListNode* node) {
        found = find(static_cast<KwCardControl*>(node));
        return found == nullptr;
    });
    return found;
}

// The group of that number (from 0) among the list's groups, nested ones counted.
KwObject* groupAtIndex(KwListNode* list, int64_t index) {
    if (index < 0)
        return nullptr;
    uint32_t counter = uint32_t(index);
    return askEachControl(list, [&](KwCardControl* control) {
        return control->findNum(kKwObjectTypeGroup, counter);
    });
}
} // namespace

KwObject* KwStack::findBackgroundByChunk(uint32_t ordinal, KwStringRef value,
                                         KwObjectTypeCode type) {
    if (type != kKwObjectTypeGroup)
        return nullptr;
    KwListNode* list = isEditingGroup() ? saved_controls_ : controls_;
    switch (ordinal) {
    case kKwOrdinalThis:
        return isEditingGroup() ? getEditedBackground() : firstBackgroundOn(current_card_);
    case kKwOrdinalNext:
    case kKwOrdinalPrevious: {
        KwGroupBase* start = firstBackgroundOn(current_card_);
        if (start == nullptr)
            return nullptr;
        bool forward = ordinal == kKwOrdinalNext;
        for (KwListNode* node = forward ? start->next() : start->previous(); node != start;
             node = forward ? node->next() : node->previous())
            if (asGroup(node) != nullptr)
                return static_cast<KwObject*>(node);
        return nullptr;
    }
    case kKwOrdinalById: {
        int32_t id;
        return value != nullptr && KwStringToInteger(value, id) ? findBackground(uint32_t(id))
                                                                : nullptr;
    }
    case kKwOrdinalByName:
        return value != nullptr ? findBackgroundByName(value) : nullptr;
    default: {
        uint32_t groups = 0;
        if (current_card_ != nullptr && ordinal >= kKwOrdinalLast)
            current_card_->getObjectNumber(kKwObjectTypeGroup, kKwQualifierNone, nullptr, groups,
                                           false);
        return groupAtIndex(list, indexForOrdinal(ordinal, groups));
    }
    }
}

KwObject* KwStack::getBackgroundByOrdinal(uint32_t ordinal) {
    return ordinal >= kKwOrdinalThis && ordinal <= kKwOrdinalAny
               ? findBackgroundByChunk(ordinal, nullptr, kKwObjectTypeGroup)
               : nullptr;
}

KwObject* KwStack::findBackground(uint32_t id) {
    return askEachControl(
        isEditingGroup() ? saved_controls_ : controls_, [id](KwCardControl* control) -> KwObject* {
            KwGroupBase* group = asGroup(control);
            return group != nullptr ? group->findControlById(kKwObjectTypeGroup, id) : nullptr;
        });
}

// A number n is the n-th group (0 gives none).
KwObject* KwStack::findBackgroundByName(KwStringRef value) {
    KwListNode* list = isEditingGroup() ? saved_controls_ : controls_;
    int32_t number;
    if (KwStringToInteger(value, number))
        return groupAtIndex(list, int64_t(number) - 1);
    KwNameRef name;
    if (!KwNameCreate(value, name))
        return nullptr;
    KwObject* found = askEachControl(list, [name](KwCardControl* control) {
        return control->findName(kKwObjectTypeGroup, name);
    });
    KwValueRelease(name);
    return found;
}

// --- the controls of one card ---

bool KwStack::isObjectInGroup(uint32_t card_id, const KwObject* object) {
    KwCard* card = findCardInList(card_id);
    if (card == nullptr)
        card = current_card_;
    if (card == nullptr)
        return false;
    card->purgeEntries();
    bool found = false;
    forEachNode(card->getEntries(), [&](KwListNode* node) {
        KwObject* control = static_cast<KwObjectPointer*>(node)->getObject();
        found = control != nullptr && control->isAncestorOrSelf(object);
        return !found;
    });
    if (card->getOpenCount() == 0)
        card->dropHandles();
    return found;
}

void KwStack::installCardAccelerators() {
    if (current_card_ != nullptr)
        current_card_->installAccelerators(this);
}

void KwStack::removeCardAccelerators() {
    if (current_card_ != nullptr)
        current_card_->removeAccelerators(this);
}
