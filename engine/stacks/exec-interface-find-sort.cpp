// The Interface module's find, mark and card sort.
#include "stacks/exec-interface-find-sort.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "script/exec-strings-sort.h"
#include "stacks/card.h"
#include "stacks/stack-members.h"
#include "stacks/stack.h"

namespace {
// Looked up afresh on each call and null when no stack is there, so callers test it before use.
KwStack* defaultStack() {
    KwObject* stack = Kwdefaultstack.getObject();
    return stack != nullptr && stack->getType() == kKwObjectTypeStack ? static_cast<KwStack*>(stack)
                                                                      : nullptr;
}
} // namespace

// Empty text is dealt with before the default stack is looked up, so clearing the last find works
// without one. With text but no default stack, nothing happens and the result stays as it was.
void KwInterfaceExecFind(KwExecContext& ctxt, uint32_t mode, KwStringRef text,
                         KwExpression* field) {
    if (KwStringIsEmpty(text)) {
        KwObject* found = Kwfoundfield.getObject();
        // The type is tested before the cast, since the handle may be empty or hold something
        // other than a field.
        if (found != nullptr && found->getType() == kKwObjectTypeField)
            static_cast<KwFieldBase*>(found)->clearFound();
        ctxt.setTheResultToCString("not found");
        return;
    }
    if (KwStack* stack = defaultStack())
        stack->find(ctxt, mode, text, field);
}

void KwInterfaceExecMarkCard(KwExecContext&, KwCard* card, bool mark) {
    card->setMark(mark);
}

// A null condition stands for every card, so marking all shares the path of marking by condition.
void KwInterfaceExecMarkAllCards(KwExecContext& ctxt, bool mark) {
    KwInterfaceExecMarkCardsWhere(ctxt, nullptr, mark);
}

void KwInterfaceExecMarkCardsWhere(KwExecContext& ctxt, KwExpression* condition, bool mark) {
    if (KwStack* stack = defaultStack())
        stack->setMarkOnCards(ctxt, condition, mark);
}

// With mark false the cards found are unmarked instead.
void KwInterfaceExecMarkCardsByFinding(KwExecContext& ctxt, uint32_t mode, KwStringRef text,
                                       KwExpression* field, bool mark) {
    if (KwStack* stack = defaultStack())
        stack->markCardsByFind(ctxt, mode, text, field, mark);
}

void KwInterfaceExecSortCardsOfStack(KwExecContext& ctxt, KwStack* stack, bool ascending,
                                     uint32_t type, KwExpression* key, bool marked_only) {
    // A null stack means the default stack. If that is missing too, the test below stops before
    // calling sortCards, and both that case and a failed sort end in the same error.
    if (stack == nullptr)
        stack = defaultStack();
    if (stack == nullptr ||
        !stack->sortCards(ctxt, ascending ? kKwSortAscending : kKwSortDescending, type, key,
                          marked_only))
        ctxt.throwError(kKwExecErrorSort);
}
