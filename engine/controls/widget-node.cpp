// Widget nodes: the widget value type, binding a node to its module, the forms of handler calls,
// the open and close sequences and events, placing children, frames, timers, annotations,
// coordinates, hit testing, painting and redraw requests.
#include "controls/widget-node.h"

#include "base/display-services.h"
#include "base/script-access.h"
#include "compiled-instance.h"
#include "controls/canvas-module.h"
#include "controls/widget-event-manager.h"
#include "controls/widget.h"
#include "objects/message-path.h"
#include "objects/native-layer.h"
#include "objects/object-globals.h"
#include "render/graphics-context.h"
#include "stacks/stack.h"

#include <algorithm>
#include <cmath>
#include <new>

extern "C" {
// Made on first use by KwWidgetTypeInfoEnsure; while it is null no value counts as a widget.
KwTypeInfoRef kKwWidgetTypeInfo = nullptr;
KwTypeInfoRef KwWidgetTypeInfo() { return kKwWidgetTypeInfo; }
}

// The widget whose module code is running, set by CurrentWidgetScope for the length of a call and
// not retained.
KwWidgetRef Kwcurrentwidget = nullptr;

namespace {

// The value's extra bytes hold one pointer to its node. The value owns that node: CreateValue
// stores it and the destroy callback deletes it. The value's type is not checked here, which is
// what KwWidgetGetNode is for.
KwWidgetBase*& NodeSlot(KwValueRef value) {
    return *static_cast<KwWidgetBase**>(KwValueGetExtraBytesPtr(value));
}

void DestroyNode(KwWidgetBase* node);

// Widgets are compared and hashed by address, and a copy is the same value: two references are
// equal only when they name one and the same widget.
const KwValueCustomCallbacks kWidgetCallbacks = {
    0,
    [](KwValueRef value) {
        KwWidgetBase* node = NodeSlot(value);
        if (node != nullptr) {
            // OnDestroy still reaches the node through the slot, so the slot is cleared after
            // DestroyNode and before the node is deleted.
            DestroyNode(node);
            NodeSlot(value) = nullptr;
            delete node;
        }
    },
    [](KwValueRef value, bool release, KwValueRef& r_copy) {
        r_copy = release ? value : KwValueRetain(value);
        return true;
    },
    [](KwValueRef left, KwValueRef right) { return left == right; },
    [](KwValueRef value) { return KwHashPointer(value); },
    [](KwValueRef, KwStringRef& r_description) { return KwStringCopy(KwSTR("<widget>"), r_description); },
    nullptr,
    nullptr,
};

bool CreateValue(KwWidgetBase* node, KwWidgetRef& r_widget) {
    KwValueRef value;
    if (node == nullptr || !KwWidgetTypeInfoEnsure() ||
        !KwValueCreateCustom(kKwWidgetTypeInfo, sizeof(KwWidgetBase*), value)) {
        delete node;
        return KwErrorIsPending() || KwErrorThrowOutOfMemory();
    }
    NodeSlot(value) = node;
    // A plain back reference: a retained one would keep the value, and so its node, alive for
    // ever.
    node->self = value;
    r_widget = value;
    return true;
}

void DropPendingError() {
    KwErrorRef error;
    if (KwErrorCatch(error))
        KwValueRelease(error);
}

// Runs a call with the node as the current widget, the previous one restored afterwards.
struct CurrentWidgetScope {
    KwWidgetRef saved;
    explicit CurrentWidgetScope(KwWidgetRef widget) : saved(Kwcurrentwidget) { Kwcurrentwidget = widget; }
    ~CurrentWidgetScope() { Kwcurrentwidget = saved; }
};

// The host counts as running a handler while its module runs, so that no script deletes it
// meanwhile.
struct HostBusyScope {
    // A handle rather than a pointer, since the control may be gone when the scope ends. A null
    // control is allowed, for widgets that are not placed yet.
    KwObjectHandle host;
    explicit HostBusyScope(KwWidget* control) : host(control) {
        if (control != nullptr)
            control->enterHandler();
    }
    ~HostBusyScope() {
        if (KwObject* control = host.getObject())
            control->leaveHandler();
    }
};

// Kwnoscriptaccess is a count, not a flag, so nested calls give access back only when the
// outermost scope ends.
struct NoScriptAccessScope {
    NoScriptAccessScope() { Kwnoscriptaccess++; }
    ~NoScriptAccessScope() { Kwnoscriptaccess--; }
};

// The event form's context: the host as the engine's target and its stack as the default stack;
// the default stack goes back to the previous one when it is still the host's stack and the
// previous one still exists.
struct HostTargetScope {
    KwObjectHandle saved_target;
    uint32_t saved_part;
    KwObjectHandle saved_default;
    KwObject* host_stack;
    explicit HostTargetScope(KwWidget* host)
        : saved_target(Kwtarget), saved_part(Kwtargetpart), saved_default(Kwdefaultstack),
          host_stack(host->getStackObject()) {
        Kwtarget.setObject(host);
        Kwtargetpart = 0;
        if (host_stack != nullptr)
            Kwdefaultstack.setObject(host_stack);
    }
    ~HostTargetScope() {
        Kwtarget = saved_target;
        Kwtargetpart = saved_part;
        if (Kwdefaultstack.getObject() == host_stack && saved_default.getObject() != nullptr)
            Kwdefaultstack = saved_default;
    }
};

// A quiet call, or one on a widget without a host, has nobody to tell, so its error is dropped;
// otherwise the host reports it. The answer is false in both cases, for the caller to return.
bool ReportFailure(KwWidgetBase* node, KwWidgetCallForm form) {
    KwWidget* host = node->getHost();
    if (form != KwWidgetCallForm::kQuiet && host != nullptr)
        host->reportError();
    else
        DropPendingError();
    return false;
}

// Holds a widget for a scope in which handlers run: one may unplace it and so drop its last
// holder while its calls go on.
struct HeldWidget {
    KwWidgetRef widget;
    explicit HeldWidget(KwWidgetRef held) : widget(KwValueRetain(held)) {}
    ~HeldWidget() { KwValueRelease(widget); }
    HeldWidget(const HeldWidget&) = delete;
    HeldWidget& operator=(const HeldWidget&) = delete;
};

// Each child's call in list order (or the reverse), all made; false when any failed. Handlers
// may change the list: the walk goes over the children as they were when it began, each held,
// and skips one that an earlier handler took out of this widget.
template <typename Call> bool ForEachChild(KwWidgetRef widget, Call call, bool reverse = false) {
    KwWidgetBase* node = KwWidgetGetNode(widget);
    if (node->children == nullptr)
        return true;
    HeldWidget owner(widget);
    KwProperListRef children;
    if (!KwProperListCopy(node->children, children))
        return false;
    // In the loop call(child) stands before the && so that an earlier child's failure does not
    // skip the later ones.
    bool ok = true;
    uindex_t length = KwProperListGetLength(children);
    for (uindex_t n = 0; n < length; n++) {
        KwWidgetRef child = KwProperListFetchElementAtIndex(children, reverse ? length - 1 - n : n);
        if (KwWidgetRefGetOwner(child) == widget)
            ok = call(child) && ok;
    }
    KwValueRelease(children);
    return ok;
}

// The widget's own handler runs before the list of children is taken, so a child which that
// handler places is visited and one it unplaces is not.
bool CallOnTree(KwWidgetRef widget, KwNameRef name, KwValueRef* arguments, uindex_t count) {
    HeldWidget held(widget);
    bool ok = KwWidgetCallHandler(widget, KwWidgetCallForm::kEvent, name, arguments, count, nullptr);
    return ForEachChild(widget, [&](KwWidgetRef child) { return CallOnTree(child, name, arguments, count); }) &&
           ok;
}

// The handler of an event the module exports: r_pass is true when it exports none or its handler
// gave the boolean true, so that the owner is offered the event next.
bool CallEventHandler(KwWidgetRef widget, KwNameRef name, KwValueRef* arguments, uindex_t count, bool& r_pass) {
    KwWidgetBase* node = KwWidgetGetNode(widget);
    KwScriptDefinition* event;
    r_pass = true;
    if (node->instance == nullptr ||
        !KwScriptLookupEventDefinitionInModule(KwScriptGetModuleOfInstance(node->instance), name, event) ||
        event == nullptr) {
        // Lookups that find nothing may leave their reason pending; not exporting it is no error.
        if (KwErrorIsPending())
            DropPendingError();
        return true;
    }
    KwValueRef result;
    if (!KwWidgetCallHandler(widget, KwWidgetCallForm::kEvent, name, arguments, count, &result))
        return false;
    r_pass = result == kKwTrue;
    KwValueRelease(result);
    return true;
}

bool IsHostOpen(KwWidgetBase* node) {
    KwWidget* host = node->getHost();
    return host != nullptr && host->getOpenCount() != 0;
}

void DestroyNode(KwWidgetBase* node) {
    if (node->instance == nullptr)
        return;
    KwWidgetCancelTimer(node->self);
    if (node->children != nullptr) {
        // Children may outlive this list through other holders. Their owner pointer is not a
        // counted reference and would be left pointing at a freed widget.
        for (uindex_t i = 0; i < KwProperListGetLength(node->children); i++)
            if (auto* placed = static_cast<KwWidgetChild*>(KwWidgetGetNode(
                    KwProperListFetchElementAtIndex(node->children, i))))
                placed->owner = nullptr;
        KwValueRelease(node->children);
    }
    node->children = nullptr;
    // The value is being freed: the handler sees the node through a value that is not retained.
    KwWidgetCallHandler(node->self, KwWidgetCallForm::kQuiet, KwNAME("OnDestroy"), nullptr, 0, nullptr);
    // Released after OnDestroy, which runs in this instance; the null then makes any further
    // handler call on the node return at once.
    KwScriptReleaseInstance(node->instance);
    node->instance = nullptr;
    if (node->annotations != nullptr)
        KwValueRelease(node->annotations);
    node->annotations = nullptr;
}

// Wraps the node in a value, gives it an instance of the kind's module and runs OnCreate in it.
// r_widget is set only after OnCreate has succeeded, and carries one reference for the caller.
bool Bind(KwWidgetBase* node, KwNameRef kind, KwWidgetRef& r_widget) {
    KwWidgetRef widget = nullptr;
    if (!CreateValue(node, widget))
        return false;
    KwScriptModuleRef module;
    if (!KwScriptLookupModule(kind, module) || module == nullptr) {
        KwValueRelease(widget);
        if (KwErrorIsPending())
            DropPendingError();
        return KwErrorThrowGenericWithMessage(KwSTR("unknown module '%{module}'"), "module",
                                              KwNameGetString(kind), nullptr);
    }
    if (!KwScriptEnsureModuleIsUsable(module) || !KwScriptCreateInstanceOfModule(module, node->instance)) {
        node->instance = nullptr;
        KwValueRelease(widget);
        return KwErrorIsPending() || KwErrorThrowGeneric(KwSTR("module is not usable"));
    }
    // "OnCreate" reports nothing through a host here: the binding's caller decides.
    bool created;
    {
        CurrentWidgetScope current(widget);
        HostBusyScope busy(node->getHost());
        NoScriptAccessScope region;
        KwValueRef ignored;
        created = KwScriptCallHandlerOfInstanceIfFound(node->instance, KwNAME("OnCreate"), nullptr, 0, ignored);
        if (created)
            KwValueRelease(ignored);
    }
    if (!created) {
        // The instance goes before the value does, so DestroyNode finds none and sends no
        // OnDestroy to a widget whose OnCreate failed.
        KwScriptReleaseInstance(node->instance);
        node->instance = nullptr;
        KwValueRelease(widget);
        return false;
    }
    r_widget = widget;
    return true;
}

} // namespace

bool KwWidgetTypeInfoEnsure() {
    return kKwWidgetTypeInfo != nullptr ||
           KwNamedCustomTypeInfoCreate(KwNAME("com.orvane.widget.Widget"), kKwNullTypeInfo, &kWidgetCallbacks,
                                       kKwWidgetTypeInfo);
}

void KwWidgetTypeInfoRelease() {
    if (kKwWidgetTypeInfo != nullptr)
        KwValueRelease(kKwWidgetTypeInfo);
    kKwWidgetTypeInfo = nullptr;
}

// A root stores no frame: its control's rectangle is read each time, so its origin is the
// control's position and not 0, 0.
KwWidgetFrame KwWidgetRoot::getFrame() const {
    KwRectangle r = host_->getRect();
    return {float(r.x), float(r.y), float(r.width), float(r.height)};
}

bool KwWidgetRoot::isDisabled() const {
    return host_->getFlag(kKwObjectFlagDisabled);
}

// Climbs owner by owner up to the root, which knows its control; null when the chain ends at a
// widget that is not placed.
KwWidget* KwWidgetChild::getHost() const {
    return owner != nullptr ? KwWidgetRefGetHost(owner) : nullptr;
}

bool KwWidgetIsWidgetValue(KwValueRef value) {
    return value != nullptr && kKwWidgetTypeInfo != nullptr && KwValueGetTypeInfo(value) == kKwWidgetTypeInfo;
}

// Null for a null or foreign value. The accessors below use the node without testing it, so their
// callers must pass a widget value.
KwWidgetBase* KwWidgetGetNode(KwWidgetRef widget) {
    return KwWidgetIsWidgetValue(widget) ? NodeSlot(widget) : nullptr;
}

bool KwWidgetRefIsRoot(KwWidgetRef widget) {
    return KwWidgetGetNode(widget)->isRoot();
}
KwWidget* KwWidgetRefGetHost(KwWidgetRef widget) {
    return KwWidgetGetNode(widget)->getHost();
}
KwWidgetRef KwWidgetRefGetOwner(KwWidgetRef widget) {
    return KwWidgetGetNode(widget)->getOwner();
}
KwWidgetFrame KwWidgetRefGetFrame(KwWidgetRef widget) {
    return KwWidgetGetNode(widget)->getFrame();
}
bool KwWidgetRefIsDisabled(KwWidgetRef widget) {
    return KwWidgetGetNode(widget)->isDisabled();
}

bool KwWidgetCreateRoot(KwWidget* host, KwNameRef kind, KwWidgetRef& r_widget) {
    return Bind(new (std::nothrow) KwWidgetRoot(host), kind, r_widget);
}

bool KwWidgetCreateChild(KwNameRef kind, KwWidgetRef& r_widget) {
    return Bind(new (std::nothrow) KwWidgetChild, kind, r_widget);
}

// Sets up what the form asks for around one module call. An event of a placed widget runs with the
// host as target; the other forms, and an event of a widget without a host, run with script access
// off. When r_result is given, the caller releases the value it gets.
bool KwWidgetCallHandler(KwWidgetRef widget, KwWidgetCallForm form, KwNameRef name, KwValueRef* arguments,
                         uindex_t count, KwValueRef* r_result) {
    KwWidgetBase* node = KwWidgetGetNode(widget);
    if (r_result != nullptr)
        *r_result = nullptr;
    // A widget without an instance has no handler to call: that is success, with r_result null.
    if (node == nullptr || node->instance == nullptr)
        return true;
    KwWidget* host = node->getHost();
    KwValueRef result = nullptr;
    bool called;
    {
        // The block ends before a failure is reported, so that the host reports it with the
        // current widget, the target and its own handler count already restored.
        CurrentWidgetScope current(widget);
        HostBusyScope busy(host);
        if (form == KwWidgetCallForm::kEvent && host != nullptr) {
            HostTargetScope target(host);
            called = KwScriptCallHandlerOfInstanceIfFound(node->instance, name, arguments, count, result);
        } else {
            NoScriptAccessScope region;
            called = KwScriptCallHandlerOfInstanceIfFound(node->instance, name, arguments, count, result);
        }
    }
    if (!called)
        return ReportFailure(node, form);
    if (r_result != nullptr)
        *r_result = result;
    else
        KwValueRelease(result);
    return true;
}

bool KwWidgetCallHandlerWithArguments(KwWidgetRef widget, KwNameRef name, KwProperListRef arguments) {
    uindex_t count = arguments != nullptr ? KwProperListGetLength(arguments) : 0;
    auto* values = count != 0 ? new (std::nothrow) KwValueRef[count] : nullptr;
    if (count != 0 && values == nullptr)
        return KwErrorThrowOutOfMemory();
    // The array takes a reference to each value, so a handler that changes the list cannot free an
    // argument in use.
    for (uindex_t i = 0; i < count; i++)
        values[i] = KwValueRetain(KwProperListFetchElementAtIndex(arguments, i));
    bool ok = KwWidgetCallHandler(widget, KwWidgetCallForm::kEvent, name, values, count, nullptr);
    for (uindex_t i = 0; i < count; i++)
        KwValueRelease(values[i]);
    delete[] values;
    return ok;
}

bool KwWidgetGetProperty(KwWidgetRef widget, KwNameRef name, KwValueRef& r_value) {
    KwWidgetBase* node = KwWidgetGetNode(widget);
    // A missing instance is an error here, unlike in KwWidgetCallHandler, since there would be no
    // value to give. Errors are left to the caller and not reported through the host.
    if (node == nullptr || node->instance == nullptr)
        return KwErrorThrowGeneric(KwSTR("widget has no module instance"));
    CurrentWidgetScope current(widget);
    HostBusyScope busy(node->getHost());
    return KwScriptGetPropertyOfInstance(node->instance, name, r_value);
}

bool KwWidgetSetProperty(KwWidgetRef widget, KwNameRef name, KwValueRef value) {
    KwWidgetBase* node = KwWidgetGetNode(widget);
    if (node == nullptr || node->instance == nullptr)
        return KwErrorThrowGeneric(KwSTR("widget has no module instance"));
    CurrentWidgetScope current(widget);
    HostBusyScope busy(node->getHost());
    return KwScriptSetPropertyOfInstance(node->instance, name, value);
}

bool KwWidgetLoad(KwWidgetRef widget, KwValueRef state) {
    KwValueRef argument = KwValueRetain(state);
    bool ok = KwWidgetCallHandler(widget, KwWidgetCallForm::kPlain, KwNAME("OnLoad"), &argument, 1, nullptr);
    KwValueRelease(argument);
    return ok;
}

// The argument slot carries the state back: it goes in holding kKwNull, and whatever it holds
// after the call passes to the caller together with its reference. A widget without an instance so
// gives kKwNull.
bool KwWidgetSave(KwWidgetRef widget, KwValueRef& r_state) {
    KwValueRef argument = KwValueRetain(kKwNull);
    if (!KwWidgetCallHandler(widget, KwWidgetCallForm::kPlain, KwNAME("OnSave"), &argument, 1, nullptr)) {
        KwValueRelease(argument);
        return false;
    }
    r_state = argument != nullptr ? argument : KwValueRetain(kKwNull);
    return true;
}

// OnOpen runs from the owner down and OnAttach from the children up: for R holding A the order is
// R OnOpen, A OnOpen, A OnAttach, R OnAttach. A failure at R or below it withholds R's OnAttach,
// but the remaining children still open.
bool KwWidgetOnOpen(KwWidgetRef widget) {
    HeldWidget held(widget);
    bool ok = KwWidgetCallHandler(widget, KwWidgetCallForm::kEvent, KwNAME("OnOpen"), nullptr, 0, nullptr);
    ok = ForEachChild(widget, KwWidgetOnOpen) && ok;
    return ok && KwWidgetCallHandler(widget, KwWidgetCallForm::kEvent, KwNAME("OnAttach"), nullptr, 0, nullptr);
}

// The mirror of KwWidgetOnOpen: for R holding A and then B, the order is R OnDetach, the whole
// sequence of B, that of A, R OnClose.
bool KwWidgetOnClose(KwWidgetRef widget) {
    HeldWidget held(widget);
    if (!KwWidgetCallHandler(widget, KwWidgetCallForm::kEvent, KwNAME("OnDetach"), nullptr, 0, nullptr))
        return false;
    bool ok = ForEachChild(widget, KwWidgetOnClose, true);
    ok = KwWidgetCallHandler(widget, KwWidgetCallForm::kEvent, KwNAME("OnClose"), nullptr, 0, nullptr) && ok;
    // Cancelled last, because the handlers above may have scheduled a timer.
    KwWidgetCancelTimer(widget);
    return ok;
}

bool KwWidgetOnTimer(KwWidgetRef widget) {
    KwWidgetBase* node = KwWidgetGetNode(widget);
    KwWidget* host = node->getHost();
    // The message has arrived, so it is no longer pending. The bit is cleared before the handler
    // runs, since the handler may schedule the next timer and set it again.
    node->flags &= uint8_t(~kKwWidgetFlagTimerPending);
    if (host == nullptr || host->getTool() != kKwToolBrowse) {
        // Under an editing tool the tick is only remembered; KwWidgetOnToolChanged queues it again
        // when the browse tool returns.
        node->flags |= kKwWidgetFlagTimerDeferred;
        return true;
    }
    return KwWidgetCallHandler(widget, KwWidgetCallForm::kEvent, KwNAME("OnTimer"), nullptr, 0, nullptr);
}

bool KwWidgetOnToolChanged(KwWidgetRef widget, uint16_t tool) {
    if (tool != kKwToolBrowse)
        return CallOnTree(widget, KwNAME("OnStartEditing"), nullptr, 0);
    KwWidgetBase* node = KwWidgetGetNode(widget);
    KwWidget* host = node->getHost();
    // A timer held back while editing is queued with delay 0, so OnTimer comes as a message of its
    // own and not inside the tool change. The flag moves from deferred to pending, which lets
    // KwWidgetCancelTimer still remove it.
    if ((node->flags & kKwWidgetFlagTimerDeferred) != 0 && host != nullptr) {
        node->flags &= uint8_t(~kKwWidgetFlagTimerDeferred);
        if (Kwdisplayservices.delayMessageWithValue != nullptr)
            Kwdisplayservices.delayMessageWithValue(host, widget, KwNAME("internal"), 0);
        node->flags |= kKwWidgetFlagTimerPending;
    }
    return ForEachChild(widget, [tool](KwWidgetRef child) { return KwWidgetOnToolChanged(child, tool); });
}

bool KwWidgetOnMouseEvent(KwWidgetRef widget, KwNameRef name, bool& r_pass) {
    return CallEventHandler(widget, name, nullptr, 0, r_pass);
}

bool KwWidgetOnMouseScroll(KwWidgetRef widget, double dx, double dy, bool& r_pass) {
    KwNumberRef amounts[2] = {nullptr, nullptr};
    // The first number may exist when the second fails, so it is released. r_pass is not set then:
    // the event manager's walk counts a failed offer as passed on.
    if (!KwNumberCreateWithReal(dx, amounts[0]) || !KwNumberCreateWithReal(dy, amounts[1])) {
        if (amounts[0] != nullptr)
            KwValueRelease(amounts[0]);
        return false;
    }
    KwValueRef arguments[2] = {amounts[0], amounts[1]};
    bool ok = CallEventHandler(widget, KwNAME("OnMouseScroll"), arguments, 2, r_pass);
    KwValueRelease(arguments[0]);
    KwValueRelease(arguments[1]);
    return ok;
}

bool KwWidgetOnGeometryChanged(KwWidgetRef widget) {
    return KwWidgetCallHandler(widget, KwWidgetCallForm::kEvent, KwNAME("OnGeometryChanged"), nullptr, 0,
                               nullptr);
}

bool KwWidgetOnLayerChanged(KwWidgetRef widget) {
    return KwWidgetCallHandler(widget, KwWidgetCallForm::kEvent, KwNAME("OnLayerChanged"), nullptr, 0,
                               nullptr);
}

bool KwWidgetOnVisibilityChanged(KwWidgetRef widget, bool visible) {
    KwValueRef argument = KwValueRetain(visible ? kKwTrue : kKwFalse);
    bool ok = KwWidgetCallHandler(widget, KwWidgetCallForm::kEvent, KwNAME("OnVisibilityChanged"), &argument,
                                  1, nullptr);
    KwValueRelease(argument);
    return ok;
}

bool KwWidgetOnParentPropertyChanged(KwWidgetRef widget) {
    return CallOnTree(widget, KwNAME("OnParentPropertyChanged"), nullptr, 0);
}

void KwWidgetRefSetFrame(KwWidgetRef widget, KwWidgetFrame frame) {
    KwWidgetBase* node = KwWidgetGetNode(widget);
    if (node->isRoot()) {
        // A root's frame is its control's rectangle.
        int16_t x, y;
        uint16_t width, height;
        // The control's rectangle has whole numbers, so a fractional frame is widened to the one
        // that encloses it.
        KwWidgetFrameToRectangle(frame, x, y, width, height);
        node->getHost()->setRect(KwRectangleMake(x, y, width, height));
        return;
    }
    auto* child = static_cast<KwWidgetChild*>(node);
    KwWidgetFrame& stored = child->frame;
    if (stored.x == frame.x && stored.y == frame.y && stored.width == frame.width && stored.height == frame.height)
        return;
    // Stored before the event, so that OnGeometryChanged reads the new frame; a handler that sets
    // the same frame again stops at the comparison above and does not call itself without end.
    stored = frame;
    KwWidgetOnGeometryChanged(widget);
}

void KwWidgetRefSetDisabled(KwWidgetRef widget, bool disabled) {
    KwWidgetBase* node = KwWidgetGetNode(widget);
    if (node->isRoot()) {
        node->getHost()->setDisabled(0, disabled);
        return;
    }
    auto* child = static_cast<KwWidgetChild*>(node);
    if (child->disabled == disabled)
        return;
    child->disabled = disabled;
    KwWidgetOnParentPropertyChanged(widget);
}

// Adds the child to the owner, or moves it when it is there already; a child of another widget
// must be unplaced first. List order is painting order: without a relative widget, before puts the
// child at the front of the list, beneath its siblings, and otherwise it goes to the end, on top.
bool KwWidgetRefPlaceWidget(KwWidgetRef owner, KwWidgetRef child, KwWidgetRef relative, bool before) {
    KwWidgetBase* node = KwWidgetGetNode(owner);
    auto* placed = static_cast<KwWidgetChild*>(KwWidgetGetNode(child));
    if (placed == nullptr || placed->isRoot())
        return KwErrorThrowGeneric(KwSTR("Widget is already placed inside another widget"));
    // A widget inside itself would make the tree a loop that painting and hit tests never leave.
    if (KwWidgetIsAncestor(child, owner))
        return KwErrorThrowGeneric(KwSTR("Widget cannot be placed inside itself"));
    if (node->children == nullptr && !KwProperListCreateMutable(node->children))
        return false;
    uindex_t length = KwProperListGetLength(node->children), target;
    if (relative != nullptr) {
        uindex_t index;
        if (!KwProperListFirstIndexOfElement(node->children, relative, 0, index))
            return KwErrorThrowGeneric(KwSTR("Relative widget is not a child of this widget"));
        target = before ? index : index + 1;
    } else {
        target = before ? 0 : length;
    }
    bool moved = placed->owner != nullptr;
    if (moved) {
        if (placed->owner != owner)
            return KwErrorThrowGeneric(KwSTR("Widget is already placed inside another widget"));
        if (child == relative)
            return true;
        uindex_t current;
        if (KwProperListFirstIndexOfElement(node->children, child, 0, current)) {
            if (!KwProperListRemoveElement(node->children, current))
                return false;
            // Taking the child out shifts the later positions down by one. Moving A after C in the
            // list A, B, C gives target 3 and current 0, so target becomes 2 and the result is B,
            // C, A.
            if (current < target)
                target--;
        }
    }
    if (!KwProperListInsertElement(node->children, child, target))
        return false;
    // The list holds the child while this pointer back is not counted, so the two do not keep each
    // other alive. It must be set before KwWidgetOnOpen, whose handlers find the host through it.
    placed->owner = owner;
    // A child moved within its owner is open already.
    if (!moved && IsHostOpen(node))
        KwWidgetOnOpen(child);
    // Told after the insertion, since the manager repeats the hit test, which walks the list.
    if (KwWidgetEventManager* manager = KwWidgetEventManagerGet())
        manager->widgetPlaced(child);
    KwWidgetRedraw(child);
    return true;
}

bool KwWidgetRefUnplaceWidget(KwWidgetRef owner, KwWidgetRef child) {
    KwWidgetBase* node = KwWidgetGetNode(owner);
    auto* placed = static_cast<KwWidgetChild*>(KwWidgetGetNode(child));
    uindex_t index;
    if (placed == nullptr || placed->isRoot() || placed->owner != owner || node->children == nullptr ||
        !KwProperListFirstIndexOfElement(node->children, child, 0, index))
        return KwErrorThrowGeneric(KwSTR("Widget is not a child of this widget"));
    // Closed while still linked: the handlers and the cancelling of the timer find the host
    // through the owner.
    if (IsHostOpen(node))
        KwWidgetOnClose(child);
    // The list may hold the last reference: keep the child alive until it is unlinked.
    KwValueRetain(child);
    bool removed = KwProperListRemoveElement(node->children, index);
    if (removed) {
        if (KwWidgetEventManager* manager = KwWidgetEventManagerGet())
            manager->widgetRemoved(child);
        KwWidgetRedraw(child);
        // Cleared last, because both the manager and the redraw climb from the child to the host
        // through its owner.
        placed->owner = nullptr;
    }
    KwValueRelease(child);
    return removed;
}

// The caller gets a list of its own to release, which later placing does not change; a widget that
// never had a child gives the shared empty list.
bool KwWidgetCopyChildren(KwWidgetRef widget, KwProperListRef& r_children) {
    KwWidgetBase* node = KwWidgetGetNode(widget);
    if (node->children == nullptr) {
        r_children = KwValueRetain(kKwEmptyProperList);
        return true;
    }
    return KwProperListCopy(node->children, r_children);
}

// A widget counts as its own ancestor, as the loop starts at b itself. Placing relies on this to
// refuse a widget as its own child, and the event manager to treat a removed widget that has the
// mouse like a removed owner of it.
bool KwWidgetIsAncestor(KwWidgetRef a, KwWidgetRef b) {
    for (KwWidgetRef widget = b; widget != nullptr; widget = KwWidgetRefGetOwner(widget))
        if (widget == a)
            return true;
    return false;
}

// Fractions of a millisecond are dropped: 0.0125 seconds gives 12.
double KwWidgetTimerMilliseconds(double seconds) {
    return std::trunc(seconds * 1000);
}

void KwWidgetScheduleTimer(KwWidgetRef widget, double seconds) {
    KwWidgetBase* node = KwWidgetGetNode(widget);
    KwWidget* host = node->getHost();
    if (host == nullptr || host->getOpenCount() == 0 || Kwdisplayservices.delayMessageWithValue == nullptr)
        return;
    // Queuing cancels the host's pending "internal" for this widget first.
    Kwdisplayservices.delayMessageWithValue(host, widget, KwNAME("internal"), KwWidgetTimerMilliseconds(seconds));
    node->flags = uint8_t((node->flags | kKwWidgetFlagTimerPending) & ~kKwWidgetFlagTimerDeferred);
}

void KwWidgetCancelTimer(KwWidgetRef widget) {
    KwWidgetBase* node = KwWidgetGetNode(widget);
    KwWidget* host = node->getHost();
    if (host == nullptr || host->getOpenCount() == 0 || (node->flags & kKwWidgetFlagTimerPending) == 0)
        return;
    if (Kwdisplayservices.cancelMessage != nullptr)
        Kwdisplayservices.cancelMessage(host, KwNAME("internal"), widget);
    node->flags &= uint8_t(~(kKwWidgetFlagTimerPending | kKwWidgetFlagTimerDeferred));
}

bool KwWidgetGetAnnotation(KwWidgetRef widget, KwNameRef name, KwValueRef& r_value) {
    KwWidgetBase* node = KwWidgetGetNode(widget);
    KwValueRef value = nullptr;
    KwArrayFetchResult found = node->annotations != nullptr
                                   ? KwArrayFetchValue(node->annotations, true, name, value)
                                   : KwArrayFetchResult::kAbsent;
    if (found.failed())
        return false;
    // An absent name reads as kKwNull, just like a name stored with null; the caller gets a
    // reference to release in both cases.
    r_value = KwValueRetain(found && value != nullptr ? value : kKwNull);
    return true;
}

bool KwWidgetSetAnnotation(KwWidgetRef widget, KwNameRef name, KwValueRef value) {
    KwWidgetBase* node = KwWidgetGetNode(widget);
    if (node->annotations == nullptr && !KwArrayCreateMutableWithOptions(node->annotations, true, false))
        return false;
    return KwArrayStoreValue(node->annotations, true, name, value != nullptr ? value : kKwNull);
}

// Adds each frame's origin up to and including the root's, which is the control's position: with
// the root at (100, 50) and a child at (10, 5), the child's point (1, 2) becomes (111, 57).
void KwWidgetMapPointToHost(KwWidgetRef widget, float& x_x, float& x_y) {
    for (KwWidgetRef at = widget; at != nullptr; at = KwWidgetRefGetOwner(at)) {
        KwWidgetFrame frame = KwWidgetRefGetFrame(at);
        x_x += frame.x;
        x_y += frame.y;
    }
}

// The inverse of KwWidgetMapPointToHost: for the same child (111, 57) gives (1, 2). The order of
// the subtractions does not matter, so the climb can start at the widget.
void KwWidgetMapPointFromHost(KwWidgetRef widget, float& x_x, float& x_y) {
    for (KwWidgetRef at = widget; at != nullptr; at = KwWidgetRefGetOwner(at)) {
        KwWidgetFrame frame = KwWidgetRefGetFrame(at);
        x_x -= frame.x;
        x_y -= frame.y;
    }
}

// The point is in the coordinates the widget's frame is given in, those of its owner; children are
// asked with the frame's origin taken off, so (111, 57) on a root at (100, 50) becomes (11, 7).
KwWidgetRef KwWidgetHitTest(KwWidgetRef widget, float x, float y) {
    KwWidgetBase* node = KwWidgetGetNode(widget);
    KwWidgetFrame frame = node->getFrame();
    // The right and bottom edges lie outside: x 10 with width 20 takes in 10 but not 30, so
    // neighbours that touch do not both answer and an empty frame is not hit. A child reaching
    // past its owner is not hit there, just as painting clips it.
    if (x < frame.x || y < frame.y || x >= frame.x + frame.width || y >= frame.y + frame.height)
        return nullptr;
    // From the last child back to the first, because painting goes in list order and the last one
    // lies on top.
    if (node->children != nullptr)
        for (uindex_t i = KwProperListGetLength(node->children); i > 0; i--)
            if (KwWidgetRef found =
                    KwWidgetHitTest(KwProperListFetchElementAtIndex(node->children, i - 1), x - frame.x, y - frame.y))
                return found;
    return widget;
}

bool KwWidgetPaint(KwWidgetRef widget, KwGContextRef context) {
    KwWidgetBase* node = KwWidgetGetNode(widget);
    KwValueRef previous = nullptr;
    KwCanvasPushCurrent(context, previous);
    KwWidgetFrame frame = node->getFrame();
    KwGContextSave(context);
    // Clipped before the origin moves, as the frame is in the owner's coordinates. Afterwards 0, 0
    // is the widget's own corner, for OnPaint and for the children's frames.
    KwGContextClipToRect(context, KwGRectangle{frame.x, frame.y, frame.width, frame.height});
    KwGContextTranslateCTM(context, frame.x, frame.y);
    // A host's native view shows itself while browsing; under an editing tool its picture stands
    // in for it when it can give one.
    KwWidget* host = node->getHost();
    KwNativeLayer* layer = host != nullptr ? host->getNativeLayer() : nullptr;
    bool ok = true;
    bool painted = false;
    if (layer != nullptr && host->getTool() != kKwToolBrowse && layer->getCanRenderToContext()) {
        KwGraphicsContext drawing(context);
        painted = layer->onPaint(drawing);
    }
    // Without a picture of its view the widget paints itself.
    if (!painted && (layer == nullptr || host->getTool() != kKwToolBrowse)) {
        ok = KwWidgetCallHandler(widget, KwWidgetCallForm::kPlain, KwNAME("OnPaint"), nullptr, 0,
                                 nullptr);
    }
    // Children are painted over the widget, within its clip and origin, even when its own painting
    // failed or was left to the native view.
    ok = ForEachChild(widget, [context](KwWidgetRef child) { return KwWidgetPaint(child, context); }) && ok;
    KwGContextRestore(context);
    KwCanvasPopCurrent(previous);
    return ok;
}

// Gives the smallest whole rectangle around the frame: x 10.25 with width 5.5 has left 10 and
// right 16, so the width is 6 and no partly covered pixel is lost.
void KwWidgetFrameToRectangle(KwWidgetFrame frame, int16_t& r_x, int16_t& r_y, uint16_t& r_width,
                              uint16_t& r_height) {
    double left = std::floor(double(frame.x)), top = std::floor(double(frame.y));
    double right = std::ceil(double(frame.x) + frame.width), bottom = std::ceil(double(frame.y) + frame.height);
    // Clamped before the casts, since converting a double outside the target type's range is
    // undefined in C++.
    r_x = int16_t(std::clamp(left, -32768.0, 32767.0));
    r_y = int16_t(std::clamp(top, -32768.0, 32767.0));
    r_width = uint16_t(std::clamp(right - left, 0.0, 65535.0));
    r_height = uint16_t(std::clamp(bottom - top, 0.0, 65535.0));
}

// The request climbs to the root and covers the whole control, whichever widget changed. For a
// widget that is not placed the climb ends without a root, and nothing is redrawn.
void KwWidgetRedraw(KwWidgetRef widget) {
    KwWidgetBase* node = KwWidgetGetNode(widget);
    if (!node->isRoot()) {
        if (KwWidgetRef owner = node->getOwner())
            KwWidgetRedraw(owner);
        return;
    }
    int16_t x, y;
    uint16_t width, height;
    KwWidgetFrameToRectangle(node->getFrame(), x, y, width, height);
    KwWidget* host = node->getHost();
    if (host->getOpenCount() != 0)
        host->layerRedrawRect(KwRectangleMake(x, y, width, height));
}
