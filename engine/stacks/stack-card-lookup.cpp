// Finding a stack's cards by ordinal, number, id and name, through the card filter.
#include "stacks/stack.h"

#include "base/name-text.h"
#include "base/number-parse.h"
#include "base/random.h"
#include "stacks/card.h"

namespace {
// The walked list's cards that pass the filter, in order; index counts only those.
struct KwCardWalk {
    KwCard* first;
    bool only_marked;
    uint32_t background;

    bool passes(KwCard* card) const { return card->passesFilter(only_marked, background); }
    KwCard* next(KwCard* card) const {
        // The list is a ring, so coming back to first is the end of the walk and is answered as
        // null.
        card = static_cast<KwCard*>(card->next());
        return card != first ? card : nullptr;
    }
    uint32_t count() const {
        uint32_t n = 0;
        for (KwCard* card = first; card != nullptr; card = next(card))
            n += passes(card);
        return n;
    }
    KwCard* at(uint32_t index) const {
        // The index drops only for cards that pass, because the filter is tested first. With cards
        // A, B, C of which B and C are marked, and only_marked set, index 0 is B, 1 is C and 2 is
        // null.
        for (KwCard* card = first; card != nullptr; card = next(card))
            if (passes(card) && index-- == 0)
                return card;
        return nullptr;
    }
    template <typename Test> KwCard* firstWhere(Test test) const {
        for (KwCard* card = first; card != nullptr; card = next(card))
            if (passes(card) && test(card))
                return card;
        return nullptr;
    }
};

bool isWindowWord(KwStringRef value) {
    KwNameRef name;
    if (value == nullptr || !KwNameCreate(value, name))
        return false;
    bool matches = KwNameIsEqualToCString(name, "window", kKwStringOptionCaseless);
    KwValueRelease(name);
    return matches;
}
} // namespace

// Each lookup calls this first, so a stack that has no card yet gets one from the template before
// the search. While a group is edited the scratch card is in cards_, and none is made.
void KwStack::ensureFirstCard() {
    if (cards_ != nullptr)
        return;
    KwCard* card = makeCardFromTemplate();
    linkCard(card, nullptr);
    current_card_ = card;
}

KwCard* KwStack::getCardByChunk(uint32_t ordinal, KwStringRef value, KwObjectTypeCode type) {
    if (type != kKwObjectTypeCard)
        return nullptr;
    ensureFirstCard();
    // The name "window", in any case, means the current card, so a card that really has this name
    // can't be found by it here.
    if (ordinal == kKwOrdinalByName && isWindowWord(value))
        ordinal = kKwOrdinalThis;
    // While a group is edited cards_ holds just the scratch card, so the search goes through the
    // saved ring of real cards.
    KwCardWalk walk{static_cast<KwCard*>(isEditingGroup() ? saved_cards_ : cards_),
                    getState(kKwStackStateOnlyMarked), background_filter_};
    switch (ordinal) {
    case kKwOrdinalThis:
        return current_card_ != nullptr ? current_card_ : getCards();
    case kKwOrdinalLast:
    case kKwOrdinalMiddle:
    case kKwOrdinalAny: {
        uint32_t n = walk.count();
        // Tested before the index is worked out: with no card, n - 1 would wrap round to the
        // largest unsigned value.
        if (n == 0)
            return nullptr;
        // Middle rounds up for even counts: of 5 cards it is index 2, the third, and of 4 cards it
        // is also index 2.
        uint32_t index = ordinal == kKwOrdinalLast     ? n - 1
                         : ordinal == kKwOrdinalMiddle ? n / 2
                                                       : KwRandomIntegerBelow(n);
        return walk.at(index);
    }
    case kKwOrdinalNext:
    case kKwOrdinalPrevious: {
        KwCard* current = current_card_;
        if (current == nullptr)
            return nullptr;
        bool forward = ordinal == kKwOrdinalNext;
        // The walk goes round the ring and looks at the current card last, so with no other
        // passing card the answer is the current one if it passes, and null if it doesn't.
        for (KwListNode* node = forward ? current->next() : current->previous(); node != current;
             node = forward ? node->next() : node->previous())
            if (walk.passes(static_cast<KwCard*>(node)))
                return static_cast<KwCard*>(node);
        return walk.passes(current) ? current : nullptr;
    }
    case kKwOrdinalById: {
        int32_t id;
        if (value == nullptr || !KwStringToInteger(value, id))
            return nullptr;
        return getCardById(uint32_t(id));
    }
    case kKwOrdinalByName:
        return getCardByName(value);
    default:
        // The ordinals from first to tenth follow one another, so the difference is the index:
        // first gives 0 and the ordinal two above it gives 2. A number beyond the last passing
        // card gives null.
        if (ordinal >= kKwOrdinalFirst && ordinal <= kKwOrdinalTenth)
            return walk.at(ordinal - kKwOrdinalFirst);
        return nullptr;
    }
}

KwCard* KwStack::getCardById(uint32_t id) {
    ensureFirstCard();
    // Skipped while a group is edited, because the current card is then the scratch card, which
    // carries the id of a real one; the saved ring gives the real card.
    if (!isEditingGroup() && current_card_ != nullptr &&
        current_card_->matchesId(kKwObjectTypeCard, id, false) != nullptr)
        return current_card_; // whether or not it passes the filter
    KwCardWalk walk{static_cast<KwCard*>(isEditingGroup() ? saved_cards_ : cards_),
                    getState(kKwStackStateOnlyMarked), background_filter_};
    return walk.firstWhere([id](KwCard* card) { return card->getId() == id; });
}

KwCard* KwStack::getCardByName(KwStringRef value) {
    ensureFirstCard();
    if (value == nullptr)
        return nullptr;
    KwCardWalk walk{static_cast<KwCard*>(isEditingGroup() ? saved_cards_ : cards_),
                    getState(kKwStackStateOnlyMarked), background_filter_};
    int32_t number;
    // A value that reads as a number is a position among the passing cards, never a name: "3" is
    // index 2, even if some card is named 3. Zero and negative numbers are turned away before the
    // cast, which would make them huge.
    if (KwStringToInteger(value, number))
        return number < 1 ? nullptr : walk.at(uint32_t(number - 1));
    KwNameRef name;
    if (!KwNameCreate(value, name))
        return nullptr;
    KwCard* found = walk.firstWhere(
        [name](KwCard* card) { return card->matchesName(kKwObjectTypeCard, name) != nullptr; });
    KwValueRelease(name);
    return found;
}
