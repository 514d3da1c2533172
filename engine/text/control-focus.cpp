// The keyboard focus among a card's controls, as fields and buttons ask for it: giving it to one
// control (inside groups too), taking it away, and stepping to the next or previous control that
// can take it. The card does the work.
#include "stacks/card.h"
#include "text/field-selection.h"

namespace {
KwCard* CardOf(KwObject* object) {
    KwObject* card = object != nullptr ? object->getCard(0) : nullptr;
    return card != nullptr && card->getType() == kKwObjectTypeCard ? static_cast<KwCard*>(card)
                                                                   : nullptr;
}
} // namespace

bool KwCardFocusControl(KwObject* control) {
    KwCard* card = CardOf(control);
    if (card == nullptr)
        return false;
    if (control->getState(kKwObjectStateFocused))
        return true;
    KwObjectHandle target(control);
    card->setKeyboardFocus(control);
    return target.isValid() && control->getState(kKwObjectStateFocused);
}

void KwCardUnfocusControl(KwObject* card_object) {
    KwCard* card = CardOf(card_object);
    if (card != nullptr && card->getKeyboardFocus() != nullptr)
        card->keyboardUnfocus();
}

void KwCardDropFocus(KwObject* control) {
    if (KwCard* card = CardOf(control); card != nullptr)
        card->setKeyboardFocus(nullptr);
}

bool KwCardFocusStep(KwObject* card_object, bool forward, bool from_end) {
    KwCard* card = CardOf(card_object);
    if (card == nullptr)
        return false;
    return forward ? card->focusNext(from_end) : card->focusPrevious(from_end);
}
