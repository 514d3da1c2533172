// The stack's input: every mouse and key event of its window goes to its current card, which
// routes it to its controls; a stack without a card answers as the object base does.
#include "stacks/stack.h"

#include "stacks/card.h"

namespace {
KwCard* CurrentCardOf(const KwStack& stack) {
    return static_cast<KwCard*>(stack.getCurrentCard());
}
} // namespace

bool KwStack::mouseMove(int32_t x, int32_t y) {
    KwCard* card = CurrentCardOf(*this);
    return card != nullptr ? card->mouseMove(x, y) : KwObject::mouseMove(x, y);
}

bool KwStack::mouseDown(uint16_t which) {
    KwCard* card = CurrentCardOf(*this);
    return card != nullptr ? card->mouseDown(which) : KwObject::mouseDown(which);
}

bool KwStack::mouseUp(uint16_t which, bool release) {
    KwCard* card = CurrentCardOf(*this);
    return card != nullptr ? card->mouseUp(which, release) : KwObject::mouseUp(which, release);
}

bool KwStack::doubleDown(uint16_t which) {
    KwCard* card = CurrentCardOf(*this);
    return card != nullptr ? card->doubleDown(which) : KwObject::doubleDown(which);
}

bool KwStack::doubleUp(uint16_t which) {
    KwCard* card = CurrentCardOf(*this);
    return card != nullptr ? card->doubleUp(which) : KwObject::doubleUp(which);
}

void KwStack::mouseUnfocus() {
    if (KwCard* card = CurrentCardOf(*this))
        card->mouseUnfocus();
}

bool KwStack::keyDown(KwStringRef text, uint32_t key) {
    KwCard* card = CurrentCardOf(*this);
    return card != nullptr ? card->keyDown(text, key) : KwObject::keyDown(text, key);
}

bool KwStack::keyUp(KwStringRef text, uint32_t key) {
    KwCard* card = CurrentCardOf(*this);
    return card != nullptr ? card->keyUp(text, key) : KwObject::keyUp(text, key);
}
