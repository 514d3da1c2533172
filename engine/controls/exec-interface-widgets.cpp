// Widget navigation: calls of the widget module's handlers with a proper list of arguments; and
// widgets imported from arrays.
#include "controls/exec-interface-widgets.h"

#include "base/exec-errors.h"
#include "controls/widget.h"
#include "exec/exec-context.h"
#include "exec/exec-failures.h"
#include "stacks/exec-interface-objects.h"
#include "stacks/stack.h"

#include <new>

namespace {
// The handler of the widget's root with the arguments; nothing is called when the list cannot
// be made.
void CallInWidget(KwExecContext& ctxt, KwObject* object, uint16_t not_a_widget, const char* handler,
                  KwStringRef argument) {
    KwWidget* widget = KwWidgetFromObject(object);
    if (widget == nullptr) {
        ctxt.throwError(not_a_widget);
        return;
    }
    KwWidgetRef root = widget->getRootWidget();
    if (root == nullptr)
        return;
    KwProperListRef arguments = nullptr;
    KwValueRef element = argument;
    if (argument == nullptr)
        arguments = KwValueRetain(kKwEmptyProperList);
    else if (!KwProperListCreate(&element, 1, arguments))
        return;
    KwWidgetCallHandlerWithArguments(root, KwNAME(handler), arguments);
    KwValueRelease(arguments);
}
} // namespace

void KwInterfaceExecGoBackInWidget(KwExecContext& ctxt, KwObject* widget) {
    CallInWidget(ctxt, widget, kKwExecErrorGoNotAWidget, "OnGoBack", nullptr);
}

void KwInterfaceExecGoForwardInWidget(KwExecContext& ctxt, KwObject* widget) {
    CallInWidget(ctxt, widget, kKwExecErrorGoNotAWidget, "OnGoForward", nullptr);
}

void KwInterfaceExecLaunchUrlInWidget(KwExecContext& ctxt, KwStringRef url, KwObject* widget) {
    CallInWidget(ctxt, widget, kKwExecErrorLaunchNotAWidget, "OnLaunchUrl", url);
}

void KwInterfaceExecDoInWidget(KwExecContext& ctxt, KwStringRef script, KwObject* widget) {
    CallInWidget(ctxt, widget, kKwExecErrorLaunchNotAWidget, "OnDo", script);
}

namespace {
// The kind and state an exported widget's array holds; false with the error thrown when either
// is missing or does not convert, or could not be read for lack of memory.
bool ReadWidgetArray(KwExecContext& ctxt, KwArrayRef array, KwNameRef& r_kind, KwArrayRef& r_state) {
    KwValueRef kind = nullptr, state = nullptr;
    KwArrayFetchResult kind_found = KwArrayFetchValue(array, false, KwNAME("$kind"), kind);
    KwArrayFetchResult state_found =
        kind_found ? KwArrayFetchValue(array, false, KwNAME("$state"), state) : kind_found;
    if (kind_found.failed() || state_found.failed()) {
        KwExecThrowFailure(ctxt, kKwExecErrorOutOfMemory);
        return false;
    }
    if (state_found && ctxt.convertToName(kind, r_kind)) {
        if (ctxt.convertToArray(state, r_state))
            return true;
        KwValueRelease(r_kind);
    }
    ctxt.throwError(kKwExecErrorImportWidgetKind);
    return false;
}
} // namespace

void KwInterfaceExecImportWidgetFromArray(KwExecContext& ctxt, KwArrayRef array, KwObject* container) {
    constexpr uint32_t kPlaceCentred = 3;
    KwStack* stack = container != nullptr ? KwStackOfObject(container) : KwDefaultStack();
    if (stack == nullptr || stack->isCantModify()) {
        ctxt.throwError(kKwExecErrorCreateCantModify);
        return;
    }
    if (container == nullptr)
        container = stack->getCurrentCard();
    KwNameRef kind = nullptr;
    KwArrayRef state = nullptr;
    if (!ReadWidgetArray(ctxt, array, kind, state))
        return;
    auto* widget = container != nullptr ? new (std::nothrow) KwWidget : nullptr;
    if (widget != nullptr) {
        widget->bindKind(KwNameIsEmpty(kind) ? nullptr : kind, state);
        widget->setOwner(container);
        widget->attach(kPlaceCentred, false);
        KwInterfaceFinishNewObject(ctxt, widget, nullptr);
    } else {
        ctxt.throwError(container == nullptr ? kKwExecErrorCreateContainer
                                             : kKwExecErrorOutOfMemory);
    }
    KwValueRelease(kind);
    KwValueRelease(state);
}
