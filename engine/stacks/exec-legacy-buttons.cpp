// The Legacy module's selected button: the hilited button of a radio family.
#include "stacks/exec-legacy-buttons.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "stacks/card.h"
#include "stacks/stack.h"

namespace {
// Finds the button on one card. A missing card and a card without such a button end the same way:
// found stays null and r_value gets a retained empty string, so the caller receives a reference to
// release in either case.
bool selectedButtonOn(KwObject* card, bool background, int32_t family, KwStringRef& r_value) {
    KwStringRef found = nullptr;
    if (card != nullptr)
        static_cast<KwCard*>(card)->getSelectedButton(uint16_t(family), background, found);
    r_value = found != nullptr ? found : static_cast<KwStringRef>(KwValueRetain(kKwEmptyString));
    return true;
}

// Null passes through, so selectedButtonOn sees no card and answers empty.
KwObject* currentCardOf(KwObject* stack) {
    return stack != nullptr ? static_cast<KwStack*>(stack)->getCurrentCard() : nullptr;
}
} // namespace

bool KwLegacyEvalSelectedButton(KwExecContext&, bool background, int32_t family,
                                KwStringRef& r_value) {
    KwObject* stack = Kwdefaultstack.getObject();
    // A default that refers to something other than a stack counts as no stack, which gives empty
    // and not an error.
    if (stack != nullptr && stack->getType() != kKwObjectTypeStack)
        stack = nullptr;
    return selectedButtonOn(currentCardOf(stack), background, family, r_value);
}

// object must not be null, as its type is read at once. On the error path r_value is left
// untouched.
bool KwLegacyEvalSelectedButtonOf(KwExecContext& ctxt, bool background, int32_t family,
                                  KwObject* object, uint32_t, KwStringRef& r_value) {
    switch (object->getType()) {
    case kKwObjectTypeCard:
        return selectedButtonOn(object, background, family, r_value);
    case kKwObjectTypeStack:
        return selectedButtonOn(currentCardOf(object), background, family, r_value);
    default:
        ctxt.throwError(kKwExecErrorSelectedButtonObject);
        return false;
    }
}
