// The widget module's image, its start and stop, its guards, and the operations on the current
// widget and its children.
#include "app/widget-module.h"

#include "app/engine-module.h"
#include "base/engine-settings.h"
#include "compiled-images.h"
#include "controls/canvas-module.h"
#include "controls/widget-event-manager.h"
#include "controls/widget.h"

namespace {

// The names on the left are those that the signatures in kHandlers use: "out rPoint Point" there
// is the canvas point type here. A name changed on one side has to be changed on the other.
constexpr KwScriptImageType kTypes[] = {
    {"Widget", "foreign KwWidgetTypeInfo"},
    {"ScriptObject", "foreign KwEngineScriptObjectTypeInfo"},
    {"Rectangle", "foreign KwCanvasRectangleTypeInfo"},
    {"Point", "foreign KwCanvasPointTypeInfo"},
    {"Font", "foreign KwCanvasFontTypeInfo"},
    {"Paint", "foreign KwCanvasPaintTypeInfo"},
};

// One signature for both tests. The out value is called rWithin in each, though the second handler
// answers the opposite.
constexpr const char* kWithinRect = "(in pPoint Point, in pRect Rectangle, out rWithin CBool)";

// Each row pairs a function's exported name with its signature in the script language. Nothing in
// this table ties a signature to the C++ declaration, so the two must be kept alike by hand, in
// order and in type: CBool is bool, Float32 float, Float64 double, UInt32 uint32_t, and "out" a
// reference. "optional" marks values that may come as null. Setters take the new value first and
// the widget last.
constexpr KwScriptImageHandler kHandlers[] = {
    {"KwWidgetExecRedrawAll", "()"},
    {"KwWidgetExecScheduleTimerIn", "(in pTime Float64)"},
    {"KwWidgetExecCancelTimer", "()"},
    {"KwWidgetEvalInEditMode", "(out rInEditMode CBool)"},
    {"KwWidgetExecSend", "(in pIsFunction CBool, in pMessage String) returns optional any"},
    {"KwWidgetExecSendWithArguments",
     "(in pIsFunction CBool, in pMessage String, in pArguments optional List) returns optional any"},
    {"KwWidgetExecPost", "(in pMessage String)"},
    {"KwWidgetExecPostWithArguments", "(in pMessage String, in pArguments optional List)"},
    {"KwWidgetGetMyScriptObject", "(out rObject ScriptObject)"},
    {"KwWidgetGetMyName", "(out rName String)"},
    {"KwWidgetGetMyWidth", "(out rWidth Number)"},
    {"KwWidgetGetMyHeight", "(out rHeight Number)"},
    {"KwWidgetGetMyRectangle", "(out rRectangle Rectangle)"},
    {"KwWidgetGetMyBounds", "(out rBounds Rectangle)"},
    {"KwWidgetGetMyFont", "(out rFont Font)"},
    {"KwWidgetGetMyPaint", "(in pPaintType UInt32, out rPaint Paint)"},
    {"KwWidgetGetMousePosition", "(in pCurrent CBool, out rPoint Point)"},
    {"KwWidgetGetClickPosition", "(in pCurrent CBool, out rPoint Point)"},
    {"KwWidgetEvalIsPointWithinRect", kWithinRect},
    {"KwWidgetEvalIsPointNotWithinRect", kWithinRect},
    {"KwWidgetGetMyEnabled", "(out rEnabled CBool)"},
    {"KwWidgetGetMyDisabled", "(out rDisabled CBool)"},
    {"KwWidgetGetClickButton", "(in pCurrent CBool, out rButton UInt32)"},
    {"KwWidgetGetClickCount", "(in pCurrent CBool, out rCount UInt32)"},
    {"KwWidgetEvalTheTarget", "(out rTarget optional Widget)"},
    {"KwWidgetEvalMyChildren", "(out rChildren List)"},
    {"KwWidgetEvalANewWidget", "(in pKind String, out rWidget Widget)"},
    {"KwWidgetExecPlaceWidget", "(in pChild Widget)"},
    {"KwWidgetExecPlaceWidgetAt", "(in pChild Widget, in pAtBottom CBool)"},
    {"KwWidgetExecPlaceWidgetRelative", "(in pChild Widget, in pIsBelow CBool, in pOtherChild Widget)"},
    {"KwWidgetExecUnplaceWidget", "(in pChild Widget)"},
    {"KwWidgetGetPropertyOfWidget", "(in pName String, in pWidget Widget, out rValue optional any)"},
    {"KwWidgetSetPropertyOfWidget", "(in pValue optional any, in pName String, in pWidget Widget)"},
    {"KwWidgetGetAnnotationOfWidget", "(in pName String, in pWidget Widget, out rValue optional any)"},
    {"KwWidgetSetAnnotationOfWidget", "(in pValue optional any, in pName String, in pWidget Widget)"},
    {"KwWidgetGetRectangleOfWidget", "(in pWidget Widget, out rRectangle Rectangle)"},
    {"KwWidgetSetRectangleOfWidget", "(in pRect Rectangle, in pWidget Widget)"},
    {"KwWidgetGetLocationOfWidget", "(in pWidget Widget, out rLocation Point)"},
    {"KwWidgetSetLocationOfWidget", "(in pLocation Point, in pWidget Widget)"},
    {"KwWidgetGetWidthOfWidget", "(in pWidget Widget, out rWidth Float32)"},
    {"KwWidgetSetWidthOfWidget", "(in pWidth Float32, in pWidget Widget)"},
    {"KwWidgetGetHeightOfWidget", "(in pWidget Widget, out rHeight Float32)"},
    {"KwWidgetSetHeightOfWidget", "(in pHeight Float32, in pWidget Widget)"},
    {"KwWidgetGetEnabledOfWidget", "(in pWidget Widget, out rEnabled CBool)"},
    {"KwWidgetSetEnabledOfWidget", "(in pEnabled CBool, in pWidget Widget)"},
    {"KwWidgetGetDisabledOfWidget", "(in pWidget Widget, out rDisabled CBool)"},
    {"KwWidgetSetDisabledOfWidget", "(in pDisabled CBool, in pWidget Widget)"},
    {"KwWidgetExecPopupMenuAtLocation", "(in pMenu String, in pAt optional Point) returns optional String"},
    {"KwWidgetExecPopupAtLocation", "(in pKind String, in pAt Point) returns any"},
    {"KwWidgetExecPopupAtLocationWithProperties", "(in pKind String, in pAt Point, in pProperties Array) returns any"},
    {"KwWidgetEvalIsPopup", "(out rIsPopup CBool)"},
    {"KwWidgetExecClosePopup", "()"},
    {"KwWidgetExecClosePopupWithResult", "(in pResult any)"},
    {"KwWidgetGetNativeLayerOfWidget", "(in pWidget Widget, out rNativeLayer Pointer)"},
    {"KwWidgetSetNativeLayerOfWidget", "(in pNativeLayer optional Pointer, in pWidget Widget)"},
    {"KwWidgetGetNativeLayerCanRenderToContext", "(in pWidget Widget, out rCanRender CBool)"},
    {"KwWidgetSetNativeLayerCanRenderToContext", "(in pEnabled CBool, in pWidget Widget)"},
    {"KwWidgetGetStackNativeViewOfWidget", "(in pWidget Widget, out rView Pointer)"},
    {"KwWidgetGetStackNativeDisplayOfWidget", "(in pWidget Widget, out rDisplay Pointer)"},
    {"KwWidgetGetMyNativeLayer", "(out rNativeLayer Pointer)"},
    {"KwWidgetSetMyNativeLayer", "(in pNativeLayer optional Pointer)"},
    {"KwWidgetGetMyNativeLayerCanRenderToContext", "(out rCanRender CBool)"},
    {"KwWidgetSetMyNativeLayerCanRenderToContext", "(in pEnabled CBool)"},
    {"KwWidgetGetMyStackNativeView", "(out rView Pointer)"},
    {"KwWidgetGetMyStackNativeDisplay", "(out rDisplay Pointer)"},
};

// Joins a syntax rule to the handlers that carry it out, separated by a space when there are
// several. Properties name the getter and then the setter; "Send" and "Post" name the form without
// arguments first. Each handler named here needs its row in kHandlers.
constexpr KwScriptImageSyntax kSyntax[] = {
    {"RedrawAll", "KwWidgetExecRedrawAll"},
    {"ScheduleTimerIn", "KwWidgetExecScheduleTimerIn"},
    {"CancelTimer", "KwWidgetExecCancelTimer"},
    {"IsEditMode", "KwWidgetEvalInEditMode"},
    {"Send", "KwWidgetExecSend KwWidgetExecSendWithArguments"},
    {"Post", "KwWidgetExecPost KwWidgetExecPostWithArguments"},
    {"MyScriptObject", "KwWidgetGetMyScriptObject"},
    {"MyName", "KwWidgetGetMyName"},
    {"MyWidth", "KwWidgetGetMyWidth"},
    {"MyHeight", "KwWidgetGetMyHeight"},
    {"MyRectangle", "KwWidgetGetMyRectangle"},
    {"MyBounds", "KwWidgetGetMyBounds"},
    {"MyFont", "KwWidgetGetMyFont"},
    {"MyPaint", "KwWidgetGetMyPaint"},
    {"TheMouseLocation", "KwWidgetGetMousePosition"},
    {"TheClickLocation", "KwWidgetGetClickPosition"},
    {"IsPointWithinRect", "KwWidgetEvalIsPointWithinRect"},
    {"IsPointNotWithinRect", "KwWidgetEvalIsPointNotWithinRect"},
    {"MyEnabled", "KwWidgetGetMyEnabled"},
    {"MyDisabled", "KwWidgetGetMyDisabled"},
    {"TheClickButton", "KwWidgetGetClickButton"},
    {"TheClickCount", "KwWidgetGetClickCount"},
    {"TheTarget", "KwWidgetEvalTheTarget"},
    {"MyChildren", "KwWidgetEvalMyChildren"},
    {"ANewWidget", "KwWidgetEvalANewWidget"},
    {"PlaceWidget", "KwWidgetExecPlaceWidget"},
    {"PlaceWidgetAt", "KwWidgetExecPlaceWidgetAt"},
    {"PlaceWidgetRelative", "KwWidgetExecPlaceWidgetRelative"},
    {"UnplaceWidget", "KwWidgetExecUnplaceWidget"},
    {"PropertyOfWidget", "KwWidgetGetPropertyOfWidget KwWidgetSetPropertyOfWidget"},
    {"WidgetRectangleProperty", "KwWidgetGetRectangleOfWidget KwWidgetSetRectangleOfWidget"},
    {"WidgetLocationProperty", "KwWidgetGetLocationOfWidget KwWidgetSetLocationOfWidget"},
    {"WidgetWidthProperty", "KwWidgetGetWidthOfWidget KwWidgetSetWidthOfWidget"},
    {"WidgetHeightProperty", "KwWidgetGetHeightOfWidget KwWidgetSetHeightOfWidget"},
    {"WidgetEnabledProperty", "KwWidgetGetEnabledOfWidget KwWidgetSetEnabledOfWidget"},
    {"WidgetDisabledProperty", "KwWidgetGetDisabledOfWidget KwWidgetSetDisabledOfWidget"},
    {"AnnotationOfWidget", "KwWidgetGetAnnotationOfWidget KwWidgetSetAnnotationOfWidget"},
    {"PopupMenu", "KwWidgetExecPopupMenuAtLocation"},
    {"PopupWidget", "KwWidgetExecPopupAtLocation"},
    {"IsPoppedUp", "KwWidgetEvalIsPopup"},
    {"ClosePopupWithResult", "KwWidgetExecClosePopup KwWidgetExecClosePopupWithResult"},
    {"NativeLayerOfWidget", "KwWidgetGetNativeLayerOfWidget KwWidgetSetNativeLayerOfWidget"},
    {"MyNativeLayer", "KwWidgetGetMyNativeLayer KwWidgetSetMyNativeLayer"},
};

// Ties the tables together under the module's name, which KwWidgetModuleSupply also registers, so
// that both come from this one place.
constexpr KwScriptModuleImage kImage = {"com.orvane.widget", kTypes, kHandlers, {}, kSyntax};

// The registered writer gets only a stream, so the image it writes is fixed here.
bool WriteImage(KwStreamRef stream) {
    return KwScriptWriteModuleImage(kImage, stream);
}

// The answer is passed on so that KwWidgetModuleInitialize can stop at the first type that cannot
// be made.
bool CreateErrorType(const char* id, const char* message, KwTypeInfoRef& r_type) {
    return KwNamedErrorTypeInfoCreate(KwNAME(id), KwNAME("widget"), KwSTR(message), r_type);
}

// Clearing the variable makes a second call do nothing, and the null test lets a stop follow a
// start that failed half-way.
void Release(KwTypeInfoRef& x_type) {
    if (x_type != nullptr)
        KwValueRelease(x_type);
    x_type = nullptr;
}

// Looks at Kwcurrentwidget without a check, so a guard must have passed first. The answer may
// still be null, as KwWidgetGetMyName allows for.
KwWidget* Host() {
    return KwWidgetRefGetHost(Kwcurrentwidget);
}

// On true the caller owns the name and releases it after use; on false there is nothing to
// release.
bool MakeName(KwStringRef text, KwNameRef& r_name) {
    return KwNameCreate(text, r_name);
}

} // namespace

// Only registers the module: its name, the writer of its image, and the functions to start and
// stop it. The error types and the canvas callback are set up later, by KwWidgetModuleInitialize.
void KwWidgetModuleSupply() {
    KwScriptSupplyBuiltinModule({kImage.name, WriteImage, KwWidgetModuleInitialize, KwWidgetModuleFinalize});
}

// The guards answer with the result of the throw when they fail, so a handler has only to return:
// the error is already pending. They throw with a type made by KwWidgetModuleInitialize, which
// must have run before.
bool KwWidgetEnsureCurrentWidget() {
    return Kwcurrentwidget != nullptr || KwErrorCreateAndThrow(kKwWidgetNoCurrentWidgetErrorTypeInfo, nullptr);
}

// For operations that speak to the control itself, which a child widget may not do. The check for
// a current widget comes first because the test for a root needs one; a child gets the same error
// as no widget at all.
bool KwWidgetEnsureCurrentRootWidget() {
    return KwWidgetEnsureCurrentWidget() &&
           (KwWidgetRefIsRoot(Kwcurrentwidget) ||
            KwErrorCreateAndThrow(kKwWidgetNoCurrentWidgetErrorTypeInfo, nullptr));
}

// Code may reach a widget that has no owner, whether or not a widget is current, and the children
// of the current widget. Anything deeper is refused: a widget reaches its child, but not its
// child's child, whose owner is the child. The widget itself must not be null when it gets here,
// since its owner is asked for at once.
bool KwWidgetEnsureAccessToWidget(KwValueRef widget) {
    KwValueRef owner = KwWidgetRefGetOwner(widget);
    return owner == nullptr || (Kwcurrentwidget != nullptr && owner == Kwcurrentwidget) ||
           KwErrorCreateAndThrow(kKwWidgetNoCurrentWidgetErrorTypeInfo, nullptr);
}

extern "C" {

// Null outside the span between start and stop.
KwTypeInfoRef kKwWidgetNoCurrentWidgetErrorTypeInfo = nullptr;
KwTypeInfoRef kKwWidgetSizeFormatErrorTypeInfo = nullptr;

bool KwWidgetModuleInitialize() {
    // Set before anything that can fail, so that relative image paths find their stack through the
    // current widget's host.
    KwCanvasSetPathStackCallback(KwWidgetModulePathStack);
    // The chain ends at the first failure and leaves the later types null; KwWidgetModuleFinalize
    // can clean up after that, as it skips null ones.
    return CreateErrorType("com.orvane.widget.NoCurrentWidgetError", "No current widget.",
                           kKwWidgetNoCurrentWidgetErrorTypeInfo) &&
           CreateErrorType("com.orvane.widget.WidgetSizeFormatError", "Size must be a list of two numbers",
                           kKwWidgetSizeFormatErrorTypeInfo) &&
           KwWidgetTypeInfoEnsure();
}

void KwWidgetModuleFinalize() {
    KwWidgetTypeInfoRelease();
    Release(kKwWidgetNoCurrentWidgetErrorTypeInfo);
    Release(kKwWidgetSizeFormatErrorTypeInfo);
}

void KwWidgetExecRedrawAll() {
    if (KwWidgetEnsureCurrentWidget())
        KwWidgetRedraw(Kwcurrentwidget);
}

void KwWidgetExecScheduleTimerIn(double seconds) {
    if (KwWidgetEnsureCurrentWidget())
        KwWidgetScheduleTimer(Kwcurrentwidget, seconds);
}

void KwWidgetExecCancelTimer() {
    if (KwWidgetEnsureCurrentWidget())
        KwWidgetCancelTimer(Kwcurrentwidget);
}

void KwWidgetEvalInEditMode(bool& r_in_edit_mode) {
    // Any tool other than the browse tool counts as editing. The tool is global, so no current
    // widget is needed.
    r_in_edit_mode = Kwtool != kKwToolBrowse;
}

KwValueRef KwWidgetExecSend(bool is_function, KwStringRef message) {
    // Null stands for no arguments here, while KwWidgetExecPost passes an empty list.
    return KwWidgetExecSendWithArguments(is_function, message, nullptr);
}

KwValueRef KwWidgetExecSendWithArguments(bool is_function, KwStringRef message, KwProperListRef arguments) {
    KwValueRef result = nullptr;
    // The order matters: Host() is read only after the guard has passed. A child cannot send; it
    // has only the post, which goes to its parent.
    if (!KwWidgetEnsureCurrentRootWidget() || !KwEngineSendToObject(is_function, message, Host(), arguments, result))
        return nullptr;
    return result;
}

void KwWidgetExecPost(KwStringRef message) {
    KwWidgetExecPostWithArguments(message, kKwEmptyProperList);
}

// A root's post reaches its control on a later turn; a child's is a call of its parent's "On"
// handler of the message, now.
void KwWidgetExecPostWithArguments(KwStringRef message, KwProperListRef arguments) {
    if (!KwWidgetEnsureCurrentWidget())
        return;
    if (KwWidgetRefIsRoot(Kwcurrentwidget)) {
        KwEnginePostToObject(message, Host(), arguments);
        return;
    }
    KwStringRef text;
    KwNameRef handler;
    // The handler's name is the message with "On" before it, its case unchanged: "Saved" calls
    // "OnSaved".
    if (!KwStringFormat(text, "On%@", message))
        return;
    bool named = MakeName(text, handler);
    // Released before the result is looked at, so the text is let go whether or not the name was
    // made.
    KwValueRelease(text);
    if (!named)
        return;
    KwWidgetEventManager* manager = KwWidgetEventManagerGet();
    // The parent's handler can run any code, such as unplacing this child or changing the current
    // widget. The extra reference keeps the child alive until the end, and the local variable
    // keeps hold of the right one.
    KwValueRef child = KwValueRetain(Kwcurrentwidget);
    // While the handler runs, the target is the child that posted, which is how the parent can
    // tell its children apart. The earlier target is kept and put back afterwards, so a post made
    // inside another post's handler leaves the outer one's target as it was.
    KwValueRef previous = manager != nullptr ? manager->setTarget(child) : nullptr;
    // A child without an owner has nobody to call, but the steps after this still run. So they do
    // when the handler fails, since its result is not looked at.
    if (KwValueRef owner = KwWidgetRefGetOwner(child))
        KwWidgetCallHandlerWithArguments(owner, handler,
                                         arguments != nullptr ? arguments : kKwEmptyProperList);
    if (manager != nullptr)
        manager->setTarget(previous);
    KwValueRelease(child);
    KwValueRelease(handler);
}

void KwWidgetGetMyScriptObject(KwValueRef& r_object) {
    // Needs a root, since the object made is the hosting control.
    if (KwWidgetEnsureCurrentRootWidget())
        KwEngineScriptObjectCreate(Host(), 0, r_object);
}

void KwWidgetGetMyName(KwStringRef& r_name) {
    if (!KwWidgetEnsureCurrentWidget())
        return;
    KwWidget* host = Host();
    KwNameRef name = host != nullptr ? host->getName() : nullptr;
    // A missing host or name gives the empty string and not an error. The text is retained because
    // the caller takes over a reference to the out value.
    r_name = KwValueRetain(name != nullptr ? KwNameGetString(name) : kKwEmptyString);
}

void KwWidgetGetMyWidth(KwNumberRef& r_width) {
    // Gives a number value, where KwWidgetGetWidthOfWidget gives a plain float; the signatures in
    // kHandlers differ to match.
    if (KwWidgetEnsureCurrentWidget())
        KwNumberCreateWithReal(KwWidgetRefGetFrame(Kwcurrentwidget).width, r_width);
}

void KwWidgetGetMyHeight(KwNumberRef& r_height) {
    if (KwWidgetEnsureCurrentWidget())
        KwNumberCreateWithReal(KwWidgetRefGetFrame(Kwcurrentwidget).height, r_height);
}

void KwWidgetGetMyEnabled(bool& r_enabled) {
    // Enabled is not stored by itself in this module: it is the opposite of the disabled flag,
    // here and in the setters below.
    if (KwWidgetEnsureCurrentWidget())
        r_enabled = !KwWidgetRefIsDisabled(Kwcurrentwidget);
}

void KwWidgetGetMyDisabled(bool& r_disabled) {
    if (KwWidgetEnsureCurrentWidget())
        r_disabled = KwWidgetRefIsDisabled(Kwcurrentwidget);
}

void KwWidgetGetClickButton(bool current, uint32_t& r_button) {
    if (!KwWidgetEnsureCurrentWidget())
        return;
    if (current) {
        KwErrorThrowGeneric(KwSTR("'the current click button' is not implemented yet"));
        return;
    }
    KwWidgetEventManager* manager = KwWidgetEventManagerGet();
    // Without an event manager the button is 0, and so is the count in the next handler.
    r_button = manager != nullptr ? manager->getClickButton() : 0;
}

void KwWidgetGetClickCount(bool current, uint32_t& r_count) {
    if (!KwWidgetEnsureCurrentWidget())
        return;
    if (current) {
        KwErrorThrowGeneric(KwSTR("'the current click count' is not implemented yet"));
        return;
    }
    KwWidgetEventManager* manager = KwWidgetEventManagerGet();
    r_count = manager != nullptr ? manager->getClickCount() : 0;
}

void KwWidgetGetMouseButtonState() {
    KwWidgetEnsureCurrentWidget();
}

void KwWidgetEvalTheTarget(KwValueRef& r_target) {
    if (!KwWidgetEnsureCurrentWidget())
        return;
    KwWidgetEventManager* manager = KwWidgetEventManagerGet();
    KwValueRef target = manager != nullptr ? manager->getTarget() : nullptr;
    // No target becomes the null value and not a null pointer. Either is retained, so the caller
    // can release what it gets without asking which it was.
    r_target = KwValueRetain(target != nullptr ? target : kKwNull);
}

void KwWidgetEvalMyChildren(KwProperListRef& r_children) {
    if (KwWidgetEnsureCurrentWidget())
        KwWidgetCopyChildren(Kwcurrentwidget, r_children);
}

// Does not ask for a current widget, as placing the new widget is a separate step.
void KwWidgetEvalANewWidget(KwStringRef kind, KwValueRef& r_widget) {
    KwNameRef name;
    if (!MakeName(kind, name))
        return;
    // The result is not looked at: the name has to be released either way, and there is nothing
    // else left to do.
    KwWidgetCreateChild(name, r_widget);
    KwValueRelease(name);
}

void KwWidgetExecPlaceWidget(KwValueRef child) {
    // Without a position the widget goes on top.
    KwWidgetExecPlaceWidgetAt(child, false);
}

void KwWidgetExecPlaceWidgetAt(KwValueRef child, bool at_bottom) {
    // The null stands for no other child, so the flag speaks of the whole pile: true is the bottom
    // of it, false the top.
    if (KwWidgetEnsureCurrentWidget())
        KwWidgetRefPlaceWidget(Kwcurrentwidget, child, nullptr, at_bottom);
}

void KwWidgetExecPlaceWidgetRelative(KwValueRef child, bool is_below, KwValueRef other) {
    // The same call with another child given, where the flag now means just below or above that
    // child.
    if (KwWidgetEnsureCurrentWidget())
        KwWidgetRefPlaceWidget(Kwcurrentwidget, child, other, is_below);
}

void KwWidgetExecUnplaceWidget(KwValueRef child) {
    if (KwWidgetEnsureCurrentWidget())
        KwWidgetRefUnplaceWidget(Kwcurrentwidget, child);
}

void KwWidgetGetPropertyOfWidget(KwStringRef name, KwValueRef widget, KwValueRef& r_value) {
    KwNameRef property;
    // Access is checked before the name is made, so on either failure there is no name to release.
    // The other property and annotation handlers keep this order.
    if (!KwWidgetEnsureAccessToWidget(widget) || !MakeName(name, property))
        return;
    KwWidgetGetProperty(widget, property, r_value);
    KwValueRelease(property);
}

void KwWidgetSetPropertyOfWidget(KwValueRef value, KwStringRef name, KwValueRef widget) {
    KwNameRef property;
    if (!KwWidgetEnsureAccessToWidget(widget) || !MakeName(name, property))
        return;
    // A null pointer, which the optional parameter allows, is turned into the null value before it
    // is set.
    KwWidgetSetProperty(widget, property, value != nullptr ? value : kKwNull);
    KwValueRelease(property);
}

void KwWidgetGetAnnotationOfWidget(KwStringRef name, KwValueRef widget, KwValueRef& r_value) {
    KwNameRef key;
    if (!KwWidgetEnsureAccessToWidget(widget) || !MakeName(name, key))
        return;
    KwWidgetGetAnnotation(widget, key, r_value);
    KwValueRelease(key);
}

void KwWidgetSetAnnotationOfWidget(KwValueRef value, KwStringRef name, KwValueRef widget) {
    KwNameRef key;
    if (!KwWidgetEnsureAccessToWidget(widget) || !MakeName(name, key))
        return;
    // Here a null pointer is handed on as it is, unlike in the property setter above.
    KwWidgetSetAnnotation(widget, key, value);
    KwValueRelease(key);
}

void KwWidgetGetWidthOfWidget(KwValueRef widget, float& r_width) {
    if (KwWidgetEnsureAccessToWidget(widget))
        r_width = KwWidgetRefGetFrame(widget).width;
}

// The centre stays where it was.
void KwWidgetSetWidthOfWidget(float width, KwValueRef widget) {
    if (!KwWidgetEnsureAccessToWidget(widget))
        return;
    KwWidgetFrame frame = KwWidgetRefGetFrame(widget);
    // Must come before the width is replaced, because it needs the old one to find the centre.
    // With x 10 and width 100, a new width of 60 gives 10 + 50 - 30 = 30, and the centre is still
    // at 60.
    frame.x = frame.x + frame.width / 2 - width / 2;
    frame.width = width;
    KwWidgetRefSetFrame(widget, frame);
}

void KwWidgetGetHeightOfWidget(KwValueRef widget, float& r_height) {
    if (KwWidgetEnsureAccessToWidget(widget))
        r_height = KwWidgetRefGetFrame(widget).height;
}

// Works as the width does, but down the other axis: the middle stays in place and the top edge
// moves. With y 20 and height 50, a new height of 30 gives a y of 30, and the middle is still at
// 45.
void KwWidgetSetHeightOfWidget(float height, KwValueRef widget) {
    if (!KwWidgetEnsureAccessToWidget(widget))
        return;
    KwWidgetFrame frame = KwWidgetRefGetFrame(widget);
    frame.y = frame.y + frame.height / 2 - height / 2;
    frame.height = height;
    KwWidgetRefSetFrame(widget, frame);
}

void KwWidgetGetEnabledOfWidget(KwValueRef widget, bool& r_enabled) {
    if (KwWidgetEnsureAccessToWidget(widget))
        r_enabled = !KwWidgetRefIsDisabled(widget);
}

void KwWidgetSetEnabledOfWidget(bool enabled, KwValueRef widget) {
    // The guard on access is left to the function called, so it runs once.
    KwWidgetSetDisabledOfWidget(!enabled, widget);
}

void KwWidgetGetDisabledOfWidget(KwValueRef widget, bool& r_disabled) {
    if (KwWidgetEnsureAccessToWidget(widget))
        r_disabled = KwWidgetRefIsDisabled(widget);
}

void KwWidgetSetDisabledOfWidget(bool disabled, KwValueRef widget) {
    // Both setters end here, so this is the one place where a script changes the flag.
    if (KwWidgetEnsureAccessToWidget(widget))
        KwWidgetRefSetDisabled(widget, disabled);
}
}
