// Adding a stack read from a file to the dispatcher's main stacks.
#include "app/dispatcher-main-stacks.h"

#include "app/dispatcher.h"
#include "base/name-constants.h"
#include "objects/object-globals.h"
#include "objects/object-record.h"
#include "script/parameter.h"
#include "stacks/stack.h"

namespace {

bool SamePath(KwStringRef left, KwStringRef right) {
    if (left == nullptr || right == nullptr)
        return left == right;
    return KwStringIsEqualTo(left, right, kKwStringOptionCaseless);
}

// "reloadStack" (name, path) to the default stack's current card: a script decides what a
// second file with the name of an open stack means.
void SendReload(KwNameRef name, KwStringRef path) {
    KwObject* stack = Kwdefaultstack.getObject();
    KwObject* card = stack != nullptr ? static_cast<KwStack*>(stack)->getCurrentCard() : nullptr;
    if (card == nullptr)
        return;
    KwParameter name_parameter, path_parameter;
    name_parameter.setValueRef(name);
    path_parameter.setValueRef(path != nullptr ? path : kKwEmptyString);
    name_parameter.setNext(&path_parameter);
    card->message(KwN_reloadStack, &name_parameter);
    name_parameter.setNext(nullptr); // both live here, not in a list
}

} // namespace

KwStack* KwDispatcherAppendMainStack(KwStack* stack, KwStringRef path) {
    if (Kwdispatcher == nullptr || stack == nullptr)
        return nullptr;
    KwNameRef name = stack->getName();
    KwStack* existing = name != nullptr ? Kwdispatcher->findMainStack(name) : nullptr;
    if (existing == nullptr) {
        Kwdispatcher->appendStack(stack);
        if (Kwbehaviorsloaded)
            stack->resolveParentScripts();
        return stack;
    }
    KwNameRef kept_name = KwValueRetain(existing->getName());
    delete stack;
    if (SamePath(existing->getFileName(), path)) {
        KwValueRelease(kept_name);
        return existing;
    }
    SendReload(kept_name, path);
    KwStack* now = Kwdispatcher->findMainStack(kept_name);
    KwValueRelease(kept_name);
    return now;
}
