// The tree of widget nodes that a widget control shows. Each node holds an instance of a compiled
// widget module and is itself a foundation value (a widget value), so that module code can hold,
// pass and compare widgets like any other value. The root node belongs to the control; children
// are made by module code and placed inside other nodes, their frames relative to their owner's.
//
// The engine calls a node's module by handler name ("OnCreate", "OnPaint", "OnMouseDown"...); a
// missing handler is no error. Every call makes the node the current widget for its duration.
#pragma once

#include "compiled-module.h"
#include "foundation.h"
#include "graphics-context.h"

class KwWidget;

// A widget value: a custom value of kKwWidgetTypeInfo whose extra bytes hold its node.
typedef KwValueRef KwWidgetRef;

// Left, top, width and height in the owner's coordinates (a root's in card coordinates).
struct KwWidgetFrame {
    float x = 0, y = 0, width = 0, height = 0;
};

// Bits of a node's flags.
enum : uint8_t {
    kKwWidgetFlagTimerPending = 0x1,
    kKwWidgetFlagTimerDeferred = 0x2, // came due while not in browse mode
};

extern "C" {
// Made by the widget module's initialiser (or the first widget made before it), released by its
// finaliser.
extern KwTypeInfoRef kKwWidgetTypeInfo;
KwTypeInfoRef KwWidgetTypeInfo();
}
bool KwWidgetTypeInfoEnsure();
void KwWidgetTypeInfoRelease();

// The widget value whose handler is running, none (null) outside such calls; saved and restored
// around every call into a widget instance, so that nested calls see their own widget.
extern KwWidgetRef Kwcurrentwidget;

class KwWidgetBase {
  public:
    virtual ~KwWidgetBase() = default;
    virtual bool isRoot() const = 0;
    virtual KwWidget* getHost() const = 0;
    virtual KwWidgetRef getOwner() const = 0;
    virtual KwWidgetFrame getFrame() const = 0;
    virtual bool isDisabled() const = 0;

    KwScriptInstanceRef instance = nullptr;
    KwProperListRef children = nullptr; // paint order: the last is on top
    KwArrayRef annotations = nullptr;
    uint8_t flags = 0;
    KwWidgetRef self = nullptr; // the value that holds this node (not retained)
};

class KwWidgetRoot : public KwWidgetBase {
  public:
    explicit KwWidgetRoot(KwWidget* host) : host_(host) {}
    bool isRoot() const override { return true; }
    KwWidget* getHost() const override { return host_; }
    KwWidgetRef getOwner() const override { return nullptr; }
    KwWidgetFrame getFrame() const override;
    bool isDisabled() const override;

  private:
    KwWidget* host_;
};

class KwWidgetChild : public KwWidgetBase {
  public:
    bool isRoot() const override { return false; }
    KwWidget* getHost() const override;
    KwWidgetRef getOwner() const override { return owner; }
    KwWidgetFrame getFrame() const override { return frame; }
    bool isDisabled() const override { return disabled; }

    KwWidgetFrame frame;
    KwWidgetRef owner = nullptr; // not retained; none while not placed
    bool disabled = false;
};

KwWidgetBase* KwWidgetGetNode(KwWidgetRef widget);
bool KwWidgetIsWidgetValue(KwValueRef value);

// The node accessors on widget values.
bool KwWidgetRefIsRoot(KwWidgetRef widget);
KwWidget* KwWidgetRefGetHost(KwWidgetRef widget);
KwWidgetRef KwWidgetRefGetOwner(KwWidgetRef widget);
KwWidgetFrame KwWidgetRefGetFrame(KwWidgetRef widget);
bool KwWidgetRefIsDisabled(KwWidgetRef widget);

// Binding: the module of that name (among the loaded ones) is made usable, instantiated and sent
// "OnCreate". Failures leave the error pending: "unknown module '%{module}'" for a name no loaded
// module has.
bool KwWidgetCreateRoot(KwWidget* host, KwNameRef kind, KwWidgetRef& r_widget);
bool KwWidgetCreateChild(KwNameRef kind, KwWidgetRef& r_widget);

// How a handler is called. Plain: inside a region where compiled code may not touch script
// objects ("OnCreate", "OnLoad", "OnSave", "OnPaint"); event: with the host as the engine's target
// and its stack as the default stack. Failures of both are reported through the host (dropped
// without one). Quiet: as plain, with errors dropped ("OnDestroy").
enum class KwWidgetCallForm { kPlain, kEvent, kQuiet };

// Calls the named handler of the widget's instance if it has one; r_result (may be null) gets a
// new reference, the null value for none. False when the call failed.
bool KwWidgetCallHandler(KwWidgetRef widget, KwWidgetCallForm form, KwNameRef name, KwValueRef* arguments,
                         uindex_t count, KwValueRef* r_result);
// The event form with the elements of a proper list as arguments.
bool KwWidgetCallHandlerWithArguments(KwWidgetRef widget, KwNameRef name, KwProperListRef arguments);

// The module property of the widget's instance, read or set with the widget as the current widget.
// False with the error pending.
bool KwWidgetGetProperty(KwWidgetRef widget, KwNameRef name, KwValueRef& r_value);
bool KwWidgetSetProperty(KwWidgetRef widget, KwNameRef name, KwValueRef value);

// "OnLoad" with the state; "OnSave" with one out argument whose final value is the state (a new
// reference; the null value when it gives nothing).
bool KwWidgetLoad(KwWidgetRef widget, KwValueRef state);
bool KwWidgetSave(KwWidgetRef widget, KwValueRef& r_state);

// The tree's open and close sequences, and the events that go to a node (and its descendants
// where the handler says so).
bool KwWidgetOnOpen(KwWidgetRef widget);
bool KwWidgetOnClose(KwWidgetRef widget);
bool KwWidgetOnTimer(KwWidgetRef widget);
bool KwWidgetOnToolChanged(KwWidgetRef widget, uint16_t tool);
// A pointer event: r_pass is true when the module does not handle the event or its handler gave
// the boolean true, so that the owner is offered it next.
bool KwWidgetOnMouseEvent(KwWidgetRef widget, KwNameRef name, bool& r_pass);
bool KwWidgetOnMouseScroll(KwWidgetRef widget, double dx, double dy, bool& r_pass);
bool KwWidgetOnGeometryChanged(KwWidgetRef widget);
bool KwWidgetOnLayerChanged(KwWidgetRef widget);
bool KwWidgetOnVisibilityChanged(KwWidgetRef widget, bool visible);
bool KwWidgetOnParentPropertyChanged(KwWidgetRef widget);

// A child's frame and disabled bit; the frame change sends "OnGeometryChanged", the disabled change
// "OnParentPropertyChanged" to the node and its descendants. Neither redraws.
void KwWidgetRefSetFrame(KwWidgetRef widget, KwWidgetFrame frame);
void KwWidgetRefSetDisabled(KwWidgetRef widget, bool disabled);

// Placing and unplacing children; failures are generic errors ("Relative widget is not a child of
// this widget", "Widget is already placed inside another widget", "Widget is not a child of this
// widget", and "Widget cannot be placed inside itself" for a widget that holds the owner). With a relative widget the child goes just below it (before) or above it; without one
// at the bottom (before) or the top.
bool KwWidgetRefPlaceWidget(KwWidgetRef owner, KwWidgetRef child, KwWidgetRef relative, bool before);
bool KwWidgetRefUnplaceWidget(KwWidgetRef owner, KwWidgetRef child);
// A copy of the child list, the empty list when there is none.
bool KwWidgetCopyChildren(KwWidgetRef widget, KwProperListRef& r_children);
// True when a is b or one of b's owners.
bool KwWidgetIsAncestor(KwWidgetRef a, KwWidgetRef b);

// The timer: the message "internal" with the widget as its parameter, queued to the host.
void KwWidgetScheduleTimer(KwWidgetRef widget, double seconds);
void KwWidgetCancelTimer(KwWidgetRef widget);
// The delay of a timer of that many seconds: whole milliseconds, truncated.
double KwWidgetTimerMilliseconds(double seconds);

// Annotations by case-sensitive name; a missing one reads as the null value (a new reference).
bool KwWidgetGetAnnotation(KwWidgetRef widget, KwNameRef name, KwValueRef& r_value);
bool KwWidgetSetAnnotation(KwWidgetRef widget, KwNameRef name, KwValueRef value);

// Between card coordinates and the widget's own, through each frame origin up to the root.
void KwWidgetMapPointToHost(KwWidgetRef widget, float& x_x, float& x_y);
void KwWidgetMapPointFromHost(KwWidgetRef widget, float& x_x, float& x_y);

// The deepest widget whose frame holds the point (in the owner's coordinates; right and bottom
// edges excluded), or null.
KwWidgetRef KwWidgetHitTest(KwWidgetRef widget, float x, float y);

// Paints the node and its children into the context, a canvas over it the canvas module's current
// one around the paint. False when any "OnPaint" failed.
bool KwWidgetPaint(KwWidgetRef widget, KwGContextRef context);
// Asks for a redraw of the widget's frame (a child through its owner).
void KwWidgetRedraw(KwWidgetRef widget);
// The integer rectangle that covers a frame: left and top rounded down, right and bottom up.
void KwWidgetFrameToRectangle(KwWidgetFrame frame, int16_t& r_x, int16_t& r_y, uint16_t& r_width,
                              uint16_t& r_height);
