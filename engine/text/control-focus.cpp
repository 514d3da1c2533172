// The keyboard focus among a card's controls: giving it to one control, taking it away, and
// stepping to the next or previous control that can take it. The least the field's focus needs
// until cards move the focus themselves.
#include "objects/object-pointer.h"
#include "stacks/card.h"
#include "text/field-selection.h"

namespace {
KwCard* CardOf(KwObject* object) {
    KwObject* card = object != nullptr ? object->getCard(0) : nullptr;
    return card != nullptr && card->getType() == kKwObjectTypeCard ? static_cast<KwCard*>(card)
                                                                   : nullptr;
}

KwObject* FocusedControl(KwCard* card) {
    KwObjectPointer* entry = card->getKeyboardFocus();
    return entry != nullptr ? entry->getObject() : nullptr;
}
} // namespace

bool KwCardFocusControl(KwObject* control) {
    KwCard* card = CardOf(control);
    KwObjectPointer* entry = card != nullptr ? card->findEntry(control) : nullptr;
    if (entry == nullptr)
        return false;
    KwObjectHandle target(control);
    KwObject* focused = FocusedControl(card);
    if (focused == control && control->getState(kKwObjectStateFocused))
        return true;
    if (focused != nullptr)
        KwCardUnfocusControl(card);
    if (!target.isValid())
        return false;
    card->setKeyboardFocus(entry);
    control->keyboardFocus();
    return target.isValid() && control->getState(kKwObjectStateFocused);
}

void KwCardUnfocusControl(KwObject* card_object) {
    KwCard* card = CardOf(card_object);
    KwObject* focused = card != nullptr ? FocusedControl(card) : nullptr;
    if (focused == nullptr)
        return;
    card->setKeyboardFocus(nullptr);
    focused->keyboardUnfocus();
}

bool KwCardFocusStep(KwObject* card_object, bool forward, bool from_end) {
    KwCard* card = CardOf(card_object);
    KwObjectPointer* first = card != nullptr ? card->getEntries() : nullptr;
    if (first == nullptr)
        return false;
    KwObjectPointer* start = from_end ? nullptr : card->getKeyboardFocus();
    auto step = [&](KwObjectPointer* entry) {
        return static_cast<KwObjectPointer*>(forward ? entry->next() : entry->previous());
    };
    // From the end: the first entry (going forward) or the last one (going back) is tried first.
    KwObjectPointer* entry = start != nullptr ? step(start)
                             : forward        ? first
                                              : static_cast<KwObjectPointer*>(first->previous());
    for (KwObjectPointer* stop = entry;;) {
        KwObject* control = entry->getObject();
        if (control != nullptr && control->focusNext(false))
            return KwCardFocusControl(control);
        entry = step(entry);
        if (entry == stop || (start != nullptr && entry == start))
            break;
    }
    return false;
}
