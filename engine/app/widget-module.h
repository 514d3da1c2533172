// The widget module of compiled code ("com.orvane.widget"): what a widget's module asks of the
// engine about the widget that is running (its size, name, state), its current event (the click
// button and count, the target), its messages and timer, redraws, and its child widgets (making,
// placing and removing them, their properties, frames and annotations); its popups are in
// widget-popup.h.
//
// Every export is a plain function that the module image binds by name; each reports failure by
// leaving an error pending, storing no out value. In parameters lend their values; out values and
// results are new references. Operations on the current widget fail with "No current widget."
// outside a widget's handler.
#pragma once

#include "foundation.h"

// Fills the widget module's row of the virtual machine's built-in table; before the machine starts.
void KwWidgetModuleSupply();

extern "C" {

extern KwTypeInfoRef kKwWidgetNoCurrentWidgetErrorTypeInfo;
extern KwTypeInfoRef kKwWidgetSizeFormatErrorTypeInfo;

bool KwWidgetModuleInitialize();
void KwWidgetModuleFinalize();

// Messages, timers and state of the current widget.
void KwWidgetExecRedrawAll();
void KwWidgetExecScheduleTimerIn(double seconds);
void KwWidgetExecCancelTimer();
void KwWidgetEvalInEditMode(bool& r_in_edit_mode);
KwValueRef KwWidgetExecSend(bool is_function, KwStringRef message);
KwValueRef KwWidgetExecSendWithArguments(bool is_function, KwStringRef message, KwProperListRef arguments);
void KwWidgetExecPost(KwStringRef message);
void KwWidgetExecPostWithArguments(KwStringRef message, KwProperListRef arguments);
void KwWidgetGetMyScriptObject(KwValueRef& r_object);
void KwWidgetGetMyName(KwStringRef& r_name);
void KwWidgetGetMyWidth(KwNumberRef& r_width);
void KwWidgetGetMyHeight(KwNumberRef& r_height);
void KwWidgetGetMyEnabled(bool& r_enabled);
void KwWidgetGetMyDisabled(bool& r_disabled);
void KwWidgetGetClickButton(bool current, uint32_t& r_button);
void KwWidgetGetClickCount(bool current, uint32_t& r_count);
void KwWidgetGetMouseButtonState();

// In canvas values (widget-module-geometry.cpp): rectangles and points in the current widget's
// own coordinates, a child's frame in its owner's.
void KwWidgetGetMyRectangle(KwValueRef& r_rectangle);
void KwWidgetGetMyBounds(KwValueRef& r_bounds);
void KwWidgetGetMyFont(KwValueRef& r_font);
void KwWidgetGetMyPaint(uint32_t paint_type, KwValueRef& r_paint);
void KwWidgetGetMousePosition(bool current, KwValueRef& r_point);
void KwWidgetGetClickPosition(bool current, KwValueRef& r_point);
void KwWidgetEvalIsPointWithinRect(KwValueRef point, KwValueRef rectangle, bool& r_within);
void KwWidgetEvalIsPointNotWithinRect(KwValueRef point, KwValueRef rectangle, bool& r_not_within);
void KwWidgetGetRectangleOfWidget(KwValueRef widget, KwValueRef& r_rectangle);
void KwWidgetSetRectangleOfWidget(KwValueRef rectangle, KwValueRef widget);
void KwWidgetGetLocationOfWidget(KwValueRef widget, KwValueRef& r_location);
void KwWidgetSetLocationOfWidget(KwValueRef location, KwValueRef widget);

// Child widgets; the current widget is the parent.
void KwWidgetEvalTheTarget(KwValueRef& r_target);
void KwWidgetEvalMyChildren(KwProperListRef& r_children);
void KwWidgetEvalANewWidget(KwStringRef kind, KwValueRef& r_widget);
void KwWidgetExecPlaceWidget(KwValueRef child);
void KwWidgetExecPlaceWidgetAt(KwValueRef child, bool at_bottom);
void KwWidgetExecPlaceWidgetRelative(KwValueRef child, bool is_below, KwValueRef other);
void KwWidgetExecUnplaceWidget(KwValueRef child);
void KwWidgetGetPropertyOfWidget(KwStringRef name, KwValueRef widget, KwValueRef& r_value);
void KwWidgetSetPropertyOfWidget(KwValueRef value, KwStringRef name, KwValueRef widget);
void KwWidgetGetAnnotationOfWidget(KwStringRef name, KwValueRef widget, KwValueRef& r_value);
void KwWidgetSetAnnotationOfWidget(KwValueRef value, KwStringRef name, KwValueRef widget);
void KwWidgetGetWidthOfWidget(KwValueRef widget, float& r_width);
void KwWidgetSetWidthOfWidget(float width, KwValueRef widget);
void KwWidgetGetHeightOfWidget(KwValueRef widget, float& r_height);
void KwWidgetSetHeightOfWidget(float height, KwValueRef widget);
void KwWidgetGetEnabledOfWidget(KwValueRef widget, bool& r_enabled);
void KwWidgetSetEnabledOfWidget(bool enabled, KwValueRef widget);
void KwWidgetGetDisabledOfWidget(KwValueRef widget, bool& r_disabled);
void KwWidgetSetDisabledOfWidget(bool disabled, KwValueRef widget);
// The hosting control's native layer (widget-module-native-layer.cpp): its view, set from a
// foreign pointer (null drops the layer); the flag of drawing into a context; the platform's
// handles of the stack's window and of the display connection (null where there is none).
void KwWidgetGetNativeLayerOfWidget(KwValueRef widget, void*& r_view);
void KwWidgetSetNativeLayerOfWidget(KwValueRef view, KwValueRef widget);
void KwWidgetGetNativeLayerCanRenderToContext(KwValueRef widget, bool& r_can_render);
void KwWidgetSetNativeLayerCanRenderToContext(bool can_render, KwValueRef widget);
void KwWidgetGetStackNativeViewOfWidget(KwValueRef widget, void*& r_view);
void KwWidgetGetStackNativeDisplayOfWidget(KwValueRef widget, void*& r_display);
void KwWidgetGetMyNativeLayer(void*& r_view);
void KwWidgetSetMyNativeLayer(KwValueRef view);
void KwWidgetGetMyNativeLayerCanRenderToContext(bool& r_can_render);
void KwWidgetSetMyNativeLayerCanRenderToContext(bool can_render);
void KwWidgetGetMyStackNativeView(void*& r_view);
void KwWidgetGetMyStackNativeDisplay(void*& r_display);
}

class KwStackBase;
// The stack that the canvas resolves relative image paths against while a widget runs.
KwStackBase* KwWidgetModulePathStack();

// The guards: a widget is current; it is a root; the widget is a root or the current widget owns
// it. Each fails with "No current widget.".
bool KwWidgetEnsureCurrentWidget();
bool KwWidgetEnsureCurrentRootWidget();
bool KwWidgetEnsureAccessToWidget(KwValueRef widget);
