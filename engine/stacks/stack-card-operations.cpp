// Operations on a stack's whole card list: inserting and removing cards, marking them, finding
// text across them, showing a number of them in turn and sorting them.
#include "stacks/stack.h"

#include "base/exec-errors.h"
#include "base/name-constants.h"
#include "base/run-hooks.h"
#include "base/script-error-list.h"
#include "base/syntax-services.h"
#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "objects/stack-messages.h"
#include "script/exec-strings-sort.h"
#include "stacks/card-list.h"
#include "stacks/card.h"
#include "stacks/stack-members.h"

#include <vector>

namespace {
// Find modes: the normal, whole, word, characters and string forms of the find command.
enum : uint32_t {
    kFindNormal = 1,
    kFindWhole = 2,
    kFindWord = 3,
    kFindCharacters = 4,
    kFindString = 5,
};

// The cards of a ring in order, from first.
std::vector<KwCard*> cardsFrom(KwCard* first) {
    std::vector<KwCard*> cards;
    KwCard* card = first;
    if (card != nullptr)
        do {
            cards.push_back(card);
            card = static_cast<KwCard*>(card->next());
        } while (card != first);
    return cards;
}

// The handle may be empty or hold an object of another type; both count as nothing found, which is
// what makes the cast below valid.
KwFieldBase* foundField() {
    KwObject* field = Kwfoundfield.getObject();
    return field != nullptr && field->getType() == kKwObjectTypeField
               ? static_cast<KwFieldBase*>(field)
               : nullptr;
}

void clearFoundBox() {
    if (KwFieldBase* field = foundField())
        field->clearFound();
}

// The words find looks for, each released with the set.
struct KwFindWords {
    std::vector<KwStringRef> words;
    ~KwFindWords() {
        for (KwStringRef word : words)
            KwValueRelease(word);
    }
};

// The normal, word and characters modes split at whitespace, so "  red  car " gives red and car;
// whole and string keep the text as one piece. On failure the words made so far stay in r_words,
// whose destructor releases them.
bool splitWords(KwStringRef text, uint32_t mode, KwFindWords& r_words) {
    if (mode == kFindNormal || mode == kFindWord || mode == kFindCharacters) {
        uindex_t length = KwStringGetLength(text);
        uindex_t at = 0;
        while (at < length) {
            while (at < length && KwUnicodeIsWhitespace(KwStringGetCodepointAtIndex(text, at)))
                at++;
            uindex_t start = at;
            while (at < length && !KwUnicodeIsWhitespace(KwStringGetCodepointAtIndex(text, at)))
                at++;
            // Reached when only trailing whitespace was left; without it an empty word would be
            // added.
            if (at == start)
                break;
            KwStringRef word = nullptr;
            if (!KwStringCopySubstring(text, start, at - start, word))
                return false;
            r_words.words.push_back(word);
        }
        if (!r_words.words.empty())
            return true;
    }
    // Text that is empty or all whitespace also comes here, so a successful split holds at least
    // one word. It is retained because the set releases every entry.
    r_words.words.push_back(static_cast<KwStringRef>(KwValueRetain(text)));
    return true;
}
} // namespace

// --- inserting and removing ---

KwExecStatus KwStack::insertCard(KwCard* card) {
    if (cards_ != nullptr) {
        linkCard(card, current_card_ != nullptr ? current_card_
                                                : static_cast<KwCard*>(getCards()->previous()));
        goToCard(card, true, false);
    } else {
        linkCard(card, nullptr);
        current_card_ = card;
    }
    return KwStackSendName(card, KwN_newCard);
}

// Both branches keep the rule that a stack has at least one card. A closing stack only has its
// fields adjusted, without going to another card; otherwise the stack goes to the next card before
// this one is taken out.
void KwStack::removeCard(KwCard* card) {
    if (getState(kKwStackStateClosing)) {
        // For a lone card next() is the card itself, so null stands in until the fresh card is
        // made below.
        if (current_card_ == card)
            current_card_ = card->isLone() ? nullptr : static_cast<KwCard*>(card->next());
        card->remove(cards_);
        if (cards_ == nullptr) {
            KwCard* fresh = makeCardFromTemplate();
            linkCard(fresh, nullptr);
            current_card_ = fresh;
        }
    } else {
        // In a ring of one this leads back to the same card, which is how the test below
        // recognises the only card.
        if (card == current_card_)
            goToCard(static_cast<KwCard*>(card->next()), true, false);
        if (card == current_card_) { // it was the only card: a stack never has none
            // The fresh card is linked and shown before the old one is removed, so cards_ does not
            // become empty on the way.
            KwCard* fresh = makeCardFromTemplate();
            linkCard(fresh, nullptr);
            goToCard(fresh, true, false);
        }
        card->remove(cards_);
        dirtyWindowTitle();
    }
    // Done in both branches, so neither list can lead back to a card that has left the stack.
    Kwrecent.removeCard(card);
    Kwpushedcards.removeCard(card);
}

// --- marking ---

void KwStack::setMarkOnCards(KwExecContext& ctxt, KwExpression* condition, bool mark) {
    std::vector<KwCard*> cards = cardsFrom(getCards());
    if (condition == nullptr) {
        for (KwCard* card : cards)
            card->setMark(mark);
        return;
    }
    KwCard* saved = current_card_;
    // Errors are locked and the status is reset after each card, so a condition that can't be
    // evaluated on one card passes over it and the rest are still tried.
    Kwerrorlock++;
    for (KwCard* card : cards) {
        current_card_ = card; // the field only: the condition's chunks see the card
        bool holds = false;
        if (ctxt.evalExprAsBoolean(condition, kKwExecErrorMarkCondition, holds) && holds)
            card->setMark(mark);
        ctxt.setStatus(kKwExecStatusNormal);
    }
    // Has to follow the loop on every path, since no card change was really made while the field
    // was moved about.
    current_card_ = saved;
    Kwerrorlock--;
}

void KwStack::markCardsByFind(KwExecContext& ctxt, uint32_t mode, KwStringRef text,
                              KwExpression* field, bool mark) {
    // The found box is cleared before, between and after the hits, because here a find only tests
    // the card and should leave nothing shown as found.
    clearFoundBox();
    KwFindWords words;
    if (!splitWords(text, mode, words))
        return;
    KwCard* start = current_card_;
    for (KwCard* card : cardsFrom(start)) {
        // Only the field changes, so cards are searched without being opened; it is set back to
        // the starting card at the end.
        current_card_ = card;
        if (findOnCurrentCard(ctxt, mode, words.words.data(), uint32_t(words.words.size()), field,
                              false)) {
            clearFoundBox();
            card->setMark(mark);
        }
    }
    clearFoundBox();
    current_card_ = start;
}

// --- find ---

bool KwStack::splitFindText(KwStringRef text, uint32_t mode, std::vector<KwStringRef>& r_words) {
    KwFindWords words;
    if (!splitWords(text, mode, words))
        return false;
    r_words.insert(r_words.end(), words.words.begin(), words.words.end());
    // Emptied so that the destructor does not release references that r_words now holds.
    words.words.clear(); // the caller's now
    return true;
}

// Every word has to be found on the card; the first one missing ends the search. Only the first
// word is searched with continuing, and its last argument marks it as the start of the set.
bool KwStack::findOnCurrentCard(KwExecContext& ctxt, uint32_t mode, KwStringRef* words,
                                uint32_t count, KwExpression* field, bool continuing) {
    if (current_card_ == nullptr)
        return false;
    if (field == nullptr) {
        for (uint32_t i = 0; i < count; i++)
            if (!current_card_->findText(ctxt, mode, words[i], continuing && i == 0, i == 0))
                return false;
        return true;
    }
    KwObject* object = nullptr;
    uint32_t part = 0;
    // The named field has to resolve to a real field, and if the reference also names a card it
    // must be the current one. Anything else counts as not found on this card.
    if (Kwsyntaxservices.resolveObject == nullptr ||
        !Kwsyntaxservices.resolveObject(ctxt, field, object, part) ||
        (part != 0 && part != current_card_->getId()) || object->getType() != kKwObjectTypeField)
        return false;
    auto* target = static_cast<KwFieldBase*>(object);
    for (uint32_t i = 0; i < count; i++)
        if (!target->findText(ctxt, mode, words[i], current_card_->getId(), continuing && i == 0,
                              i == 0))
            return false;
    return true;
}

// Searches each card once, from the current one round the ring. A hit goes to its card and empties
// the result; a miss on all of them leaves the current card as it was and the result "not found".
void KwStack::find(KwExecContext& ctxt, uint32_t mode, KwStringRef text, KwExpression* field) {
    KwFindWords words;
    if (!splitWords(text, mode, words))
        return;
    KwCard* start = current_card_;
    // A field still found from an earlier search makes this one go on from there, on the starting
    // card only; the flag is dropped after the first card that fails.
    bool continuing = foundField() != nullptr;
    for (KwCard* card : cardsFrom(start)) {
        current_card_ = card;
        if (findOnCurrentCard(ctxt, mode, words.words.data(), uint32_t(words.words.size()), field,
                              continuing)) {
            if (card != start) {
                // Set back first, so that goToCard leaves from the card really showing and not
                // from the one under search.
                current_card_ = start;
                KwObjectHandle found = Kwfoundfield;
                // The hit is held aside while the card changes and put back afterwards, so
                // showFound below still has its field.
                Kwfoundfield.reset();
                goToCard(card, true, false);
                Kwfoundfield = found;
            }
            if (KwFieldBase* shown = foundField(); shown != nullptr && isOpen())
                shown->showFound();
            ctxt.setTheResultToEmpty();
            return;
        }
        clearFoundBox();
        continuing = false;
    }
    current_card_ = start;
    dirtyAll();
    ctxt.setTheResultToCString("not found");
}

// --- showing cards in turn ---

void KwStack::stepCards(KwExecContext& ctxt, uint32_t count) {
    // Only the low 16 bits count: 65536 becomes 0 and shows nothing, 65537 shows one card.
    count &= 0xFFFF;
    if (count == 0 || current_card_ == nullptr)
        return; // showing no card shows none
    bool only_marked = getState(kKwStackStateOnlyMarked);
    // The filter is switched off while stepping and applied by hand below with the value saved;
    // the saved value is put back after the loop, however it ends.
    setOnlyMarked(false);
    size_t cards = cardsFrom(getCards()).size();
    size_t passed_over = 0; // cards looked at since the last one shown
    KwCard* card = current_card_;
    // The count may exceed the number of cards, and the walk then goes round again: from A in A,
    // B, C a count of 5 shows B, C, A, B, C.
    for (uint32_t shown = 0; shown < count;) {
        card = static_cast<KwCard*>(card->next());
        if (card->passesFilter(only_marked, 0)) {
            goToCard(card, true, false);
            shown++;
            passed_over = 0;
        } else if (++passed_over >= cards) {
            break; // a whole round without a card to show
        }
        if (KwAbortKeyPressed()) {
            ctxt.throwError(kKwExecErrorLoopAborted);
            break;
        }
    }
    setOnlyMarked(only_marked);
}

// --- sorting ---

bool KwStack::sortCards(KwExecContext& ctxt, uint32_t direction, uint32_t type, KwExpression* key,
                        bool marked_only) {
    if (key == nullptr)
        return false;
    // The scratch card is the only one in cards_ during editing, so the real ring must be back
    // before it is listed.
    if (isEditingGroup())
        stopEditingGroup();
    // The key is evaluated with this stack as the default one; both exits below have to put the
    // saved one back.
    KwObjectHandle saved_default = Kwdefaultstack;
    Kwdefaultstack.setObject(this);

    // Keyed from the current card round, so that equal keys keep that order.
    KwCard* start = current_card_ != nullptr ? current_card_ : getCards();
    std::vector<KwCard*> cards = cardsFrom(start);
    std::vector<KwSortKeyedItem> items;
    items.reserve(cards.size());
    Kwerrorlock++;
    for (uint32_t i = 0; i < cards.size(); i++) {
        current_card_ = cards[i]; // the field only: the key's chunks see the card
        KwValueRef sort_key = nullptr;
        // With marked_only an unmarked card gets the fallback key, as does a card whose key can't
        // be made, so each card still has an item and none drops out of the list.
        bool made = marked_only && !cards[i]->isMarked()
                        ? KwStringsSortMakeFallbackKey(type, sort_key)
                        : KwStringsSortMakeKey(ctxt, type, nullptr, key, sort_key);
        if (!made && !KwStringsSortMakeFallbackKey(type, sort_key))
            break; // out of memory
        items.push_back({sort_key, i});
    }
    Kwerrorlock--;
    current_card_ = start;
    // A shortfall means that the loop stopped early. The ring has not been touched yet, so
    // releasing the keys and restoring the default stack is enough.
    if (items.size() != cards.size()) {
        for (const KwSortKeyedItem& item : items)
            KwValueRelease(item.key);
        Kwdefaultstack = saved_default;
        ctxt.setStatus(kKwExecStatusError);
        return true;
    }
    KwStringsSortKeyedItems(ctxt, items.data(), uint32_t(items.size()), direction, type);

    // The ring is emptied and then rebuilt in sorted order, while the vector keeps hold of the
    // cards. With cards B, C, A and sorted items 2, 0, 1 the new ring is A, B, C.
    for (KwCard* card : cards)
        card->remove(cards_);
    for (const KwSortKeyedItem& item : items)
        cards[item.item]->appendTo(cards_);
    goToCard(getCards(), true, false);
    dirtyWindowTitle();
    Kwdefaultstack = saved_default;
    ctxt.setStatus(kKwExecStatusNormal);
    return true;
}
