// The Engine module's library stacks named by name: the stack looked up from the default stack.
#include "stacks/exec-library-stacks.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/exec-message-path.h"
#include "objects/object-globals.h"
#include "stacks/stack.h"

namespace {
// The stack of the name from the default stack, or null with 568.
KwStack* FindStack(KwExecContext& ctxt, KwStringRef name) {
    auto* from = KwDefaultStack();
    KwStack* stack = from != nullptr ? from->findStackByString(name) : nullptr;
    if (stack == nullptr)
        ctxt.throwError(kKwExecErrorStartUsing);
    return stack;
}
} // namespace

void KwEngineExecStartUsingStackByName(KwExecContext& ctxt, KwStringRef name) {
    KwStack* stack = FindStack(ctxt, name);
    if (stack == nullptr)
        return;
    if (!stack->parseScript(false, false)) {
        ctxt.throwError(kKwExecErrorLibraryScript);
        return;
    }
    KwEngineExecStartUsingStack(ctxt, stack);
}

void KwEngineExecStopUsingStackByName(KwExecContext& ctxt, KwStringRef name) {
    if (KwStack* stack = FindStack(ctxt, name))
        KwEngineExecStopUsingStack(ctxt, stack);
}
