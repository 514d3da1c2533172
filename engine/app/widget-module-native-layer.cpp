// The widget module's native layer: the system view a widget shows in its hosting control's
// place (a browser's view), its flag of drawing into a context, and the platform handles of the
// window and display connection that show the host.
#include "app/widget-module.h"

#include "app/display-base.h"
#include "controls/widget-node.h"
#include "controls/widget.h"
#include "objects/native-layer.h"

namespace {

// The host of a widget the running code may reach; null, with the error pending, when it may not.
KwWidget* AccessibleHost(KwValueRef widget) {
    return KwWidgetEnsureAccessToWidget(widget) ? KwWidgetRefGetHost(widget) : nullptr;
}

// The current widget, when there is one and it is a root.
KwValueRef CurrentRoot() {
    return KwWidgetEnsureCurrentWidget() ? Kwcurrentwidget : nullptr;
}

// The pointer a foreign pointer value holds; null for the null value or any other value. The
// pointers that compiled code gets from foreign handlers are of a pointer type of the module that
// declared them, alike in layout but not the foundation's own type: any value laid out as one
// pointer is one.
void* PointerOf(KwValueRef value) {
    if (value == nullptr || KwValueGetTypeCode(value) != kKwValueTypeCodeForeignValue)
        return nullptr;
    const KwForeignTypeDescriptor* layout = KwForeignTypeInfoGetDescriptor(KwValueGetTypeInfo(value));
    if (layout == nullptr || layout->layout_size != 1 || layout->layout[0] != kKwForeignPrimitiveTypePointer)
        return nullptr;
    return *static_cast<void**>(KwForeignValueGetContentsPtr(static_cast<KwForeignValueRef>(value)));
}

} // namespace

extern "C" {

// No view without a layer.
void KwWidgetGetNativeLayerOfWidget(KwValueRef widget, void*& r_view) {
    r_view = nullptr;
    if (KwWidget* host = AccessibleHost(widget))
        host->getNativeLayerView(r_view);
}

void KwWidgetSetNativeLayerOfWidget(KwValueRef view, KwValueRef widget) {
    KwWidget* host = AccessibleHost(widget);
    if (host == nullptr)
        return;
    void* pointer = PointerOf(view);
    // A null view drops the layer: a widget never asks for a window of the layer's own.
    if (pointer == nullptr)
        host->dropNativeLayer();
    else if (!host->setNativeLayer(pointer))
        KwErrorThrowGeneric(KwSTR("could not make a native layer for the view"));
}

// Without a layer the widget draws itself, as a layer does until told otherwise.
void KwWidgetGetNativeLayerCanRenderToContext(KwValueRef widget, bool& r_can_render) {
    r_can_render = true;
    KwWidget* host = AccessibleHost(widget);
    if (host != nullptr && host->getNativeLayer() != nullptr)
        r_can_render = host->getNativeLayer()->getCanRenderToContext();
}

void KwWidgetSetNativeLayerCanRenderToContext(bool can_render, KwValueRef widget) {
    KwWidget* host = AccessibleHost(widget);
    if (host != nullptr && host->getNativeLayer() != nullptr)
        host->getNativeLayer()->setCanRenderToContext(can_render);
}

void KwWidgetGetStackNativeViewOfWidget(KwValueRef widget, void*& r_view) {
    KwWidget* host = AccessibleHost(widget);
    if (host != nullptr)
        r_view = Kwscreen != nullptr ? Kwscreen->getNativeView(host->getStackObject()) : nullptr;
}

void KwWidgetGetStackNativeDisplayOfWidget(KwValueRef widget, void*& r_display) {
    if (AccessibleHost(widget) == nullptr)
        return;
    r_display = nullptr;
    if (Kwscreen != nullptr)
        Kwscreen->getNativeDisplay(r_display);
}

void KwWidgetGetMyNativeLayer(void*& r_view) {
    if (KwValueRef widget = CurrentRoot())
        KwWidgetGetNativeLayerOfWidget(widget, r_view);
}

void KwWidgetSetMyNativeLayer(KwValueRef view) {
    if (KwValueRef widget = CurrentRoot())
        KwWidgetSetNativeLayerOfWidget(view, widget);
}

void KwWidgetGetMyNativeLayerCanRenderToContext(bool& r_can_render) {
    if (KwValueRef widget = CurrentRoot())
        KwWidgetGetNativeLayerCanRenderToContext(widget, r_can_render);
}

void KwWidgetSetMyNativeLayerCanRenderToContext(bool can_render) {
    if (KwValueRef widget = CurrentRoot())
        KwWidgetSetNativeLayerCanRenderToContext(can_render, widget);
}

void KwWidgetGetMyStackNativeView(void*& r_view) {
    if (KwValueRef widget = CurrentRoot())
        KwWidgetGetStackNativeViewOfWidget(widget, r_view);
}

void KwWidgetGetMyStackNativeDisplay(void*& r_display) {
    if (KwValueRef widget = CurrentRoot())
        KwWidgetGetStackNativeDisplayOfWidget(widget, r_display);
}
}
