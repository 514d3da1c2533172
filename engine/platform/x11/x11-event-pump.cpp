// The X11 connection's share of the wait: one event a pass, input queued while the engine may not
// dispatch, the sleep on the X connection beside the engine's own descriptors, and the polls of
// keys and buttons.
#include "platform/x11/x11-display.h"

#include "app/display-changed.h"
#include "app/event-queue.h"
#include "app/notifications.h"
#include "app/simulated-input.h"
#include "app/system-seam.h"
#include "base/script-run-globals.h"
#include "objects/interface-state.h"
#include "objects/object.h"
#include "objects/stack-base.h"
#include "platform/abort-key.h"
#include "platform/event-context.h"
#include "platform/screen-coordinates.h"
#include "system/system-interface.h"

#include <X11/XKBlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <algorithm>
#include <poll.h>

namespace {

bool IsInputEvent(int type) {
    switch (type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case FocusIn:
    case FocusOut:
        return true;
    default:
        return false;
    }
}

// The server time of an event that carries one; 0 otherwise.
uint32_t TimeOf(const XEvent& event) {
    switch (event.type) {
    case KeyPress:
    case KeyRelease:
        return uint32_t(event.xkey.time);
    case ButtonPress:
    case ButtonRelease:
        return uint32_t(event.xbutton.time);
    case MotionNotify:
        return uint32_t(event.xmotion.time);
    default:
        return 0;
    }
}

// The modifier state an event carries; the current one for events without.
uint16_t ModifiersOf(const XEvent& event) {
    switch (event.type) {
    case KeyPress:
    case KeyRelease:
        return KwX11ModifiersFromState(event.xkey.state);
    case ButtonPress:
    case ButtonRelease:
        return KwX11ModifiersFromState(event.xbutton.state);
    case MotionNotify:
        return KwX11ModifiersFromState(event.xmotion.state);
    default:
        return Kwmodifierstate;
    }
}

// Control-period, or Control-Break.
bool IsAbortKey(Display* display, const XKeyEvent& key) {
    if ((key.state & ControlMask) == 0)
        return false;
    KeySym keysym = NoSymbol;
    unsigned int consumed = 0;
    XkbLookupKeySym(display, KeyCode(key.keycode), key.state, &consumed, &keysym);
    return keysym == XK_period || keysym == XK_Break;
}

bool IsPressOf(const XEvent& event, uint32_t button) {
    return event.type == ButtonPress && event.xbutton.button <= 3 &&
           (button == 0 || event.xbutton.button == button);
}

bool IsReleaseOf(const XEvent& event, uint32_t button) {
    return event.type == ButtonRelease && event.xbutton.button <= 3 &&
           (button == 0 || event.xbutton.button == button);
}

// The kinds flushEvents takes: 0 all, 1 mouse down, 2 mouse up, 3 key down, 4 key up, 7
// activation; the wheel's buttons are no mouse down or up.
bool IsOfKind(const XEvent& event, uint32_t kind) {
    switch (kind) {
    case 0:
        return true;
    case 1:
        return IsPressOf(event, 0);
    case 2:
        return IsReleaseOf(event, 0);
    case 3:
        return event.type == KeyPress;
    case 4:
        return event.type == KeyRelease;
    case 7:
        return event.type == FocusIn;
    default:
        return false;
    }
}

Bool AcceptAny(Display*, XEvent*, XPointer) {
    return True;
}

Bool AcceptInput(Display*, XEvent* event, XPointer) {
    return IsInputEvent(event->type);
}

Bool AcceptPointer(Display*, XEvent* event, XPointer) {
    return event->type == ButtonPress || event->type == ButtonRelease ||
           event->type == MotionNotify;
}

Bool AcceptExpose(Display*, XEvent* event, XPointer) {
    return event->type == Expose || event->type == GraphicsExpose;
}

bool IsReadable(int descriptor) {
    pollfd entry{descriptor, POLLIN, 0};
    return descriptor >= 0 && ::poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN) != 0;
}

} // namespace

void KwX11Display::queueEvent(const XEvent& event) {
    queued_.push_back({event, ModifiersOf(event), TimeOf(event)});
}

// Work-area and screen changes of the root window go to the engine's display-change report.
void KwX11Display::handleRootEvent(XEvent& event) {
    bool screens = randr_event_base_ >= 0 && event.type == randr_event_base_ + RRScreenChangeNotify;
    if (screens)
        XRRUpdateConfiguration(&event);
    bool work_area = event.type == PropertyNotify &&
                     (event.xproperty.atom == getAtom("_NET_WORKAREA") ||
                      event.xproperty.atom == getAtom("_NET_CURRENT_DESKTOP"));
    if (screens || work_area)
        KwHandleDisplayChanged();
}

void KwX11Display::routeEvent(XEvent& event) {
    if (XFilterEvent(&event, None)) // an input method's own
        return;
    if (event.xany.window == root_ ||
        (randr_event_base_ >= 0 && event.type == randr_event_base_ + RRScreenChangeNotify)) {
        handleRootEvent(event);
        return;
    }
    KwX11WindowHandler* handler = getWindowHandler(event.xany.window);
    if (handler == nullptr)
        return; // no window of the engine's
    if (event.type == KeyPress && IsAbortKey(display_, event.xkey) && KwAbortKeyTakePress())
        Kweventcontext.abortRequested = true;
    if (!Kweventcontext.dispatching && IsInputEvent(event.type)) {
        queueEvent(event);
        return;
    }
    if (uint32_t time = TimeOf(event))
        Kweventtime = time;
    handler->handleX11Event(event);
}

bool KwX11Display::pumpEvent(bool dispatch, bool& r_abort, bool& r_input) {
    KwEventContextScope scope(dispatch);
    last_pass_dispatched_ = dispatch;
    if (display_ == nullptr) {
        r_abort = r_input = false;
        return false;
    }
    if (dispatch && !queued_.empty()) {
        KwX11QueuedEvent record = queued_.front();
        queued_.pop_front();
        Kwmodifierstate = record.modifiers;
        if (record.time != 0)
            Kweventtime = record.time;
        if (KwX11WindowHandler* handler = getWindowHandler(record.event.xany.window)) {
            Kweventcontext.live = false;
            handler->handleX11Event(record.event);
            Kweventcontext.live = true;
        }
    } else if (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        routeEvent(event);
    }
    r_abort = Kweventcontext.abortRequested;
    r_input = Kweventcontext.inputDispatched;
    return Kweventcontext.handled;
}

bool KwX11Display::handleHostEvent(bool dispatch, bool& r_abort) {
    bool input = false;
    return pumpEvent(dispatch, r_abort, input);
}

// Events already read into the connection's queue, or queued input a dispatching pass will
// replay, make the sleep only a look. Readiness of the X connection alone is no activity: the
// next pass takes the event, and only what it makes of it counts.
bool KwX11Display::sleepUntilWoken(double timeout) {
    if (display_ == nullptr || !makeWaitDescriptor())
        return KwDisplayBase::sleepUntilWoken(timeout);
    XFlush(display_);
    bool ready = XEventsQueued(display_, QueuedAlready) > 0 ||
                 (last_pass_dispatched_ && !queued_.empty());
    bool woken = Kwruntimesystem.pollSockets(ready ? 0 : timeout, wait_descriptor_);
    if (!woken)
        return false;
    bool notified = IsReadable(watched_wake_descriptor_);
    KwNotifyTakeWake();
    return notified || !IsReadable(ConnectionNumber(display_));
}

bool KwX11Display::pumpWithoutDispatch(Bool (*accept)(Display*, XEvent*, XPointer)) {
    KwEventContextScope scope(false);
    XEvent event;
    while (display_ != nullptr && XCheckIfEvent(display_, &event, accept, nullptr))
        routeEvent(event);
    return Kweventcontext.abortRequested;
}

void KwX11Display::flushEvents(uint32_t kind) {
    pumpWithoutDispatch(AcceptAny);
    std::erase_if(queued_, [kind](const KwX11QueuedEvent& record) {
        return IsOfKind(record.event, kind);
    });
}

void KwX11Display::pumpMessages() {
    pumpWithoutDispatch(AcceptExpose);
}

// The keyboard is looked at only when the alarm has rung since the last look, so that a script
// pays nothing for the check in between.
bool KwX11Display::abortKeyPressed() {
    if (Kwabortflag)
        return true;
    if (!KwSystemTakeAlarm() || display_ == nullptr)
        return false;
    // Every input event, not the key presses alone: the queue keeps the server's order, or a key
    // press taken here would reach scripts before a release that came first.
    pumpWithoutDispatch(AcceptInput);
    size_t removed = std::erase_if(queued_, [this](const KwX11QueuedEvent& record) {
        return record.event.type == KeyPress && IsAbortKey(display_, record.event.xkey);
    });
    return removed > 0 && KwAbortKeyTakePress();
}

uint16_t KwX11Display::queryModifiers() {
    if (display_ == nullptr || Kwsimulatedinput > 0)
        return Kwmodifierstate;
    Window root, child;
    int root_x, root_y, window_x, window_y;
    unsigned int mask = 0;
    if (!XQueryPointer(display_, root_, &root, &child, &root_x, &root_y, &window_x, &window_y,
                       &mask))
        return Kwmodifierstate;
    // Caps lock is its lock's state, which the pointer's mask does not always carry.
    unsigned int indicators = 0;
    if (XkbGetIndicatorState(display_, XkbUseCoreKbd, &indicators) == Success)
        mask = (mask & ~unsigned(LockMask)) | ((indicators & 1) != 0 ? LockMask : 0);
    return KwX11ModifiersFromState(mask);
}

// A script polling the buttons in a tight loop is held to one poll each 9 ms, and the engine's
// waiting work runs in between.
bool KwX11Display::getMouseButtonState(uint16_t button, bool& r_abort) {
    r_abort = false;
    double now = Kwruntimesystem.currentTime();
    if (now - last_button_poll_ < 0.009 && wait(0.009, false, false)) {
        r_abort = true;
        return false;
    }
    last_button_poll_ = Kwruntimesystem.currentTime();
    if (display_ == nullptr)
        return false;
    Window root, child;
    int root_x, root_y, window_x, window_y;
    unsigned int mask = 0;
    if (!XQueryPointer(display_, root_, &root, &child, &root_x, &root_y, &window_x, &window_y,
                       &mask))
        return false;
    switch (button) {
    case 1:
        return (mask & Button1Mask) != 0;
    case 2:
        return (mask & Button2Mask) != 0;
    case 3:
        return (mask & Button3Mask) != 0;
    default:
        return (mask & (Button1Mask | Button2Mask | Button3Mask)) != 0;
    }
}

// A press of the button and its release among the queued input: both go, the click is recorded
// on the stack of the release's window. A press without its release yet stays queued.
bool KwX11Display::waitForClick(uint32_t button, bool& r_abort) {
    r_abort = pumpWithoutDispatch(AcceptPointer);
    if (r_abort)
        return false;
    auto press = std::find_if(queued_.begin(), queued_.end(),
                              [button](const auto& record) { return IsPressOf(record.event, button); });
    if (press == queued_.end())
        return false;
    uint32_t pressed = press->event.xbutton.button;
    Kwbuttonstate |= uint16_t(1u << (pressed - 1));
    auto release = std::find_if(press + 1, queued_.end(), [button](const auto& record) {
        return IsReleaseOf(record.event, button);
    });
    if (release == queued_.end())
        return false;
    Kwbuttonstate &= uint16_t(~(1u << (release->event.xbutton.button - 1)));
    KwPoint at =
        screenToLogicalPoint(KwClampedPoint(release->event.xbutton.x, release->event.xbutton.y));
    if (KwX11WindowHandler* handler = getWindowHandler(release->event.xany.window))
        Kwclickstack = KwObjectHandle(handler->getX11Stack());
    Kwclickx = at.x;
    Kwclicky = at.y;
    // Erasing from a deque invalidates every iterator: the later one goes first, by position.
    size_t press_at = size_t(press - queued_.begin()), release_at = size_t(release - queued_.begin());
    queued_.erase(queued_.begin() + std::ptrdiff_t(release_at));
    queued_.erase(queued_.begin() + std::ptrdiff_t(press_at));
    return true;
}

// The keysyms of the keys held down, in decimal and comma-separated: the shifted symbol while
// Shift is down or caps lock is on.
bool KwX11Display::getKeysDown(KwStringRef& r_list) {
    char keys[32] = {};
    if (display_ == nullptr || !XQueryKeymap(display_, keys))
        return KwStringCreateWithCString("", r_list);
    Kwmodifierstate = queryModifiers();
    int level = (Kwmodifierstate & (0x01 | 0x80)) != 0 ? 1 : 0;
    KwStringRef list = nullptr;
    if (!KwStringCreateMutable(0, list))
        return false;
    for (int code = 0; code < 256; code++) {
        if ((keys[code / 8] & (1 << (code % 8))) == 0)
            continue;
        KeySym keysym = XkbKeycodeToKeysym(display_, KeyCode(code), 0, level);
        if (keysym == NoSymbol && level != 0)
            keysym = XkbKeycodeToKeysym(display_, KeyCode(code), 0, 0);
        if (keysym == NoSymbol)
            continue;
        if (!KwStringAppendFormat(list, KwStringIsEmpty(list) ? "%lu" : ",%lu",
                                  static_cast<unsigned long>(keysym))) {
            KwValueRelease(list);
            return false;
        }
    }
    return KwStringCopyAndRelease(list, r_list);
}
