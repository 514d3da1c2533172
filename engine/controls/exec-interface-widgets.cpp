// Widget navigation: calls of the widget module's handlers with a proper list of arguments.
#include "controls/exec-interface-widgets.h"

#include "base/exec-errors.h"
#include "controls/widget.h"
#include "exec/exec-context.h"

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
