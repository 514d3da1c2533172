// The widget event manager: which widget gets each event, the pressed button's capture, click
// counts, entering and leaving, and delivery up the widget tree.
#include "controls/widget-event-manager.h"

#include "base/engine-settings.h"
#include "base/menu-services.h"
#include "base/stack-services.h"
#include "controls/widget.h"
#include "objects/object-globals.h"

#include <cmath>

namespace {
// Null before KwWidgetEventManagerCreate and again after KwWidgetEventManagerDelete, so the
// placing code tests for null before it reports a tree change.
KwWidgetEventManager* s_manager = nullptr;

// The keys the display makes of the mouse wheel: a vertical turn with a delta below zero is
// the first, any other the second; a horizontal one likewise the third or the fourth.
enum : uint32_t {
    kKeyWheelDown = 0xFF1C,
    kKeyWheelUp = 0xFF1D,
    kKeyWheelLeft = 0xFF1E,
    kKeyWheelRight = 0xFF1F,
};

// Without the display's clock each press has time 0: the counter's interval test then passes and
// only the distance tells clicks apart.
uint32_t EventTime() {
    return Kwmenuservices.eventTime != nullptr ? Kwmenuservices.eventTime() : 0;
}

// The new widget is retained before the old one is released: storing the widget already in the
// slot could otherwise drop its last reference and leave the slot pointing at a freed value. Null
// empties the slot.
void Assign(KwWidgetRef& x_slot, KwWidgetRef widget) {
    if (widget != nullptr)
        KwValueRetain(widget);
    if (x_slot != nullptr)
        KwValueRelease(x_slot);
    x_slot = widget;
}

bool IsWithin(KwWidgetRef inner, KwWidgetRef outer) {
    return inner != nullptr && KwWidgetIsAncestor(outer, inner);
}
} // namespace

// With interval 250 and the last press at 1000, a press at 1250 adds one and a press at 1251
// starts again at 1. With distance 4 and last_x 10, x = 14 is near and x = 15 is not.
uint32_t KwWidgetClickCounter::press(uint32_t time, float x, float y) {
    bool near = std::fabs(double(x) - last_x) <= distance && std::fabs(double(y) - last_y) <= distance;
    // The sum is taken in 64 bits so that a last_time close to the 32-bit limit does not wrap.
    count = uint64_t(last_time) + interval >= time && near ? count + 1 : 1;
    last_time = time;
    last_x = x;
    last_y = y;
    return count;
}

KwWidgetEventManager::KwWidgetEventManager() {
    click_.interval = Kwdoubleclickinterval;
    click_.distance = float(Kwclickdelta);
    // last_y is so far from a screen position that the first press is not near it and counts as 1,
    // even when its time is within the interval of last_time 0.
    click_.last_x = 1.17549435e-38f;
    click_.last_y = 3.40282347e+38f;
}

KwWidgetEventManager::~KwWidgetEventManager() {
    Assign(mouse_widget_, nullptr);
    Assign(press_widget_, nullptr);
}

KwWidgetEventManager* KwWidgetEventManagerGet() {
    return s_manager;
}

void KwWidgetEventManagerCreate() {
    if (s_manager == nullptr)
        s_manager = new (std::nothrow) KwWidgetEventManager;
}

void KwWidgetEventManagerDelete() {
    delete s_manager;
    s_manager = nullptr;
}

KwWidgetRef KwWidgetEventManager::setTarget(KwWidgetRef widget) {
    KwWidgetRef previous = target_;
    target_ = widget;
    return previous;
}

bool KwWidgetEventManager::ownedBy(KwWidgetRef widget, const KwWidget* control) const {
    return widget != nullptr && KwWidgetRefGetHost(widget) == control;
}

void KwWidgetEventManager::setMouseWidget(KwWidgetRef widget) {
    Assign(mouse_widget_, widget);
}

void KwWidgetEventManager::setPressWidget(KwWidgetRef widget) {
    Assign(press_widget_, widget);
}

// Each widget of the chain is held while its handler runs, and its owner read afterwards: a
// handler may unplace it, dropping its last holder.
template <typename Offer> bool KwWidgetEventManager::dispatchUp(KwWidgetRef widget, bool to_all, Offer offer) {
    // A handler can set off another dispatch, for example by unplacing the widget that holds the
    // press, so the outer target is put back afterwards rather than cleared.
    KwWidgetRef saved = target_;
    bool ok = true;
    // target_ does not own its widget, so this hold, apart from the one on at, keeps it alive for
    // the whole climb. For a child C inside root R, C's handler sees a null target and R's handler
    // sees C.
    KwValueRetain(widget);
    for (KwWidgetRef at = KwValueRetain(widget); at != nullptr;) {
        target_ = at == widget ? nullptr : widget;
        bool pass;
        if (!offer(at, pass)) {
            pass = true;
            ok = false;
        }
        KwWidgetRef owner = to_all || pass ? KwWidgetRefGetOwner(at) : nullptr;
        if (owner != nullptr)
            KwValueRetain(owner);
        KwValueRelease(at);
        at = owner;
    }
    KwValueRelease(widget);
    target_ = saved;
    return ok;
}

bool KwWidgetEventManager::dispatch(KwWidgetRef widget, KwNameRef handler, bool to_all) {
    return dispatchUp(widget, to_all,
                      [handler](KwWidgetRef at, bool& r_pass) { return KwWidgetOnMouseEvent(at, handler, r_pass); });
}

void KwWidgetEventManager::enter(KwWidgetRef widget) {
    dispatch(widget, KwNAME("OnMouseEnter"), true);
    if (KwWidgetRefIsRoot(widget))
        Kwmousecontrol.setObject(KwWidgetRefGetHost(widget));
}

void KwWidgetEventManager::leave(KwWidgetRef widget) {
    dispatch(widget, KwNAME("OnMouseLeave"), true);
    // Another control may have taken Kwmousecontrol meanwhile, so it is reset only while it still
    // names this host.
    if (KwWidgetRefIsRoot(widget) && Kwmousecontrol.getObject() == KwWidgetRefGetHost(widget))
        Kwmousecontrol.reset();
}

bool KwWidgetEventManager::mouseMove(KwWidget* control, int32_t x, int32_t y) {
    if (!control->isRunning())
        return false;
    KwWidgetRef root = control->getRootWidget();
    KwWidgetRef found = root != nullptr ? KwWidgetHitTest(root, float(x), float(y)) : nullptr;
    // A selected control's handles stand outside its rectangle: the root is under them too.
    if (found == nullptr && root != nullptr && control->KwObject::getState(kKwObjectStateSelected) &&
        control->hitTestHandles(x, y) != 0)
        found = root;
    // The mouse or the press belongs to another control and this one is not hit: the state,
    // position included, stays as it is.
    if (found == nullptr && ((mouse_widget_ != nullptr && !ownedBy(mouse_widget_, control)) ||
                             (press_widget_ != nullptr && !ownedBy(press_widget_, control))))
        return false;
    // Placing and removing widgets call this with the stored position to redo the hit test; moved
    // is then false, and enter and leave go out without an OnMouseMove.
    bool moved = float(x) != mouse_x_ || float(y) != mouse_y_;
    mouse_x_ = float(x);
    mouse_y_ = float(y);
    // While a press is held only the pressing widget and its owners hear of the mouse. Press on A,
    // move to its sibling B, then to sibling C and back to A: A gets OnMouseLeave, B and C get
    // nothing, A gets OnMouseEnter.
    if (press_widget_ != nullptr) {
        if (found != mouse_widget_) {
            if (mouse_widget_ == press_widget_)
                leave(press_widget_);
            else if (found == press_widget_)
                enter(press_widget_);
            setMouseWidget(found);
        }
        if (moved)
            dispatch(press_widget_, KwNAME("OnMouseMove"), true);
        return true;
    }
    if (found == nullptr) {
        if (mouse_widget_ != nullptr) {
            // setMouseWidget drops the manager's reference, perhaps the last one, so the old
            // widget is held until OnMouseLeave has run.
            KwWidgetRef old = KwValueRetain(mouse_widget_);
            setMouseWidget(nullptr);
            leave(old);
            KwValueRelease(old);
        }
        return false;
    }
    if (found != mouse_widget_) {
        KwWidgetRef old = mouse_widget_ != nullptr ? KwValueRetain(mouse_widget_) : nullptr;
        // Stored before the handlers run, so that a mouse event one of them causes is compared
        // with the new widget.
        setMouseWidget(found);
        if (old != nullptr) {
            leave(old);
            KwValueRelease(old);
        }
        enter(found);
        if (control->getTool() == kKwToolBrowse && Kwstackservices.setTooltipText != nullptr) {
            KwStringRef tip = control->getTooltip();
            Kwstackservices.setTooltipText(tip != nullptr ? tip : kKwEmptyString);
        }
    }
    // The leave and enter handlers may have cleared the mouse widget, so it is tested again.
    if (moved && mouse_widget_ != nullptr)
        dispatch(mouse_widget_, KwNAME("OnMouseMove"), true);
    return true;
}

void KwWidgetEventManager::mouseUnfocus(KwWidget* control) {
    if (ownedBy(press_widget_, control))
        cancel(press_widget_);
    if (ownedBy(mouse_widget_, control)) {
        KwWidgetRef old = KwValueRetain(mouse_widget_);
        setMouseWidget(nullptr);
        leave(old);
        KwValueRelease(old);
    }
}

bool KwWidgetEventManager::press(KwWidgetRef widget, uint16_t button) {
    if (button >= 32) // a button past the held-buttons word is not tracked
        return false;
    uint32_t bit = 1u << button;
    if ((buttons_ & bit) != 0)
        return true;
    // The first button down captures the press. Further buttons only join the word: they give no
    // OnMouseDown and do not reach the click counter.
    bool first = buttons_ == 0;
    if (first) {
        setPressWidget(widget);
        click_button_ = button;
    }
    buttons_ |= bit;
    KwWidget* host = KwWidgetRefGetHost(widget);
    host->setState(true, kKwWidgetStateButtonHeld);
    if (!host->isRunning())
        return false;
    if (!first)
        return true;
    click_.press(EventTime(), mouse_x_, mouse_y_);
    click_button_ = button;
    dispatch(widget, KwNAME("OnMouseDown"), false);
    return true;
}

bool KwWidgetEventManager::release(KwWidgetRef widget, uint16_t button) {
    if (button >= 32)
        return false;
    uint32_t bit = 1u << button;
    if ((buttons_ & bit) == 0)
        return true;
    buttons_ &= ~bit;
    // With buttons 1 and 3 held the word is 10: releasing 3 leaves 2 and sends nothing, releasing
    // 1 leaves 0 and ends the press.
    if (buttons_ != 0)
        return true;
    // mouseUp passes press_widget_ itself, whose reference setPressWidget drops, so the widget
    // needs a hold of its own until the handlers are done.
    KwWidgetRef held = KwValueRetain(widget);
    setPressWidget(nullptr);
    KwWidget* host = KwWidgetRefGetHost(held);
    host->setState(false, kKwWidgetStateButtonHeld);
    if (host->isRunning()) {
        dispatch(held, KwNAME("OnMouseUp"), false);
        dispatch(held, KwNAME("OnClick"), false);
        click_button_ = 0;
    }
    KwValueRelease(held);
    return true;
}

bool KwWidgetEventManager::cancel(KwWidgetRef widget) {
    KwWidgetRef held = KwValueRetain(widget);
    // All held buttons are forgotten at once, whichever was pressed first; a later mouseUp finds
    // no press widget and answers false.
    click_button_ = 0;
    buttons_ = 0;
    setPressWidget(nullptr);
    KwWidget* host = KwWidgetRefGetHost(held);
    if (host != nullptr) {
        host->setState(false, kKwWidgetStateButtonHeld);
        if (host->isRunning())
            dispatch(held, KwNAME("OnMouseCancel"), false);
    }
    KwValueRelease(held);
    return true;
}

bool KwWidgetEventManager::mouseDown(KwWidget* control, uint16_t button) {
    if (ownedBy(mouse_widget_, control))
        return press(mouse_widget_, button);
    return false;
}

bool KwWidgetEventManager::mouseUp(KwWidget* control, uint16_t button, bool cancelled) {
    if (!ownedBy(press_widget_, control))
        return false;
    return cancelled ? cancel(press_widget_) : release(press_widget_, button);
}

bool KwWidgetEventManager::doubleUp(KwWidget* control, uint16_t button) {
    return ownedBy(press_widget_, control) && release(press_widget_, button);
}

bool KwWidgetEventManager::scrollKey(KwWidget* control, uint32_t key) {
    if (!control->isRunning() || !ownedBy(mouse_widget_, control))
        return false;
    double dx = 0, dy = 0;
    switch (key) {
    case kKeyWheelDown:
        dy = 1;
        break;
    case kKeyWheelUp:
        dy = -1;
        break;
    case kKeyWheelLeft:
        dx = 1;
        break;
    case kKeyWheelRight:
        dx = -1;
        break;
    default:
        return false;
    }
    dispatchUp(mouse_widget_, false,
               [dx, dy](KwWidgetRef at, bool& r_pass) { return KwWidgetOnMouseScroll(at, dx, dy, r_pass); });
    return false;
}

void KwWidgetEventManager::timer(KwWidget*, KwWidgetRef widget) {
    if (KwWidgetGetNode(widget) != nullptr)
        KwWidgetOnTimer(widget);
}

void KwWidgetEventManager::open(KwWidget* control) {
    KwWidgetRef root = control->getRootWidget();
    if (root == nullptr)
        return;
    KwWidgetOnOpen(root);
    if (control->getTool() != kKwToolBrowse)
        KwWidgetOnToolChanged(root, control->getTool());
}

void KwWidgetEventManager::close(KwWidget* control) {
    // Runs before the root's OnDetach, so that the press is cancelled and the mouse leaves while
    // the tree is still open.
    mouseUnfocus(control);
    if (KwWidgetRef root = control->getRootWidget())
        KwWidgetOnClose(root);
}

void KwWidgetEventManager::toolChanged(KwWidget* control, uint16_t tool) {
    if (KwWidgetRef root = control->getRootWidget())
        KwWidgetOnToolChanged(root, tool);
}

KwControl* KwWidgetEventManager::hitTest(KwWidget* control, int32_t x, int32_t y) {
    KwWidgetRef root = control->getRootWidget();
    if (root == nullptr)
        return nullptr;
    KwWidgetRef found = KwWidgetHitTest(root, float(x), float(y));
    return found != nullptr ? KwWidgetRefGetHost(found) : nullptr;
}

void KwWidgetEventManager::draw(KwWidget* control, KwGContextRef context) {
    if (KwWidgetRef root = control->getRootWidget())
        KwWidgetPaint(root, context);
}

void KwWidgetEventManager::widgetPlaced(KwWidgetRef widget) {
    // The mouse widget is set only in mouseMove, together with a position, so the casts to int32_t
    // stay in range; the initial mouse_y_ would not.
    if (mouse_widget_ != nullptr && KwWidgetIsAncestor(mouse_widget_, widget))
        if (KwWidget* host = KwWidgetRefGetHost(widget))
            mouseMove(host, int32_t(mouse_x_), int32_t(mouse_y_));
}

void KwWidgetEventManager::widgetRemoved(KwWidgetRef widget) {
    KwWidget* host = KwWidgetRefGetHost(widget);
    // The widget is already out of its owner's list here but its owner is still set: the host can
    // be found, and the repeated hit test lands elsewhere.
    if (host != nullptr && IsWithin(mouse_widget_, widget))
        mouseMove(host, int32_t(mouse_x_), int32_t(mouse_y_));
    if (IsWithin(press_widget_, widget))
        cancel(press_widget_);
}
