// The window procedure of the engine's stack, popup and hidden windows: Windows messages as
// engine events. Input that comes while the engine may not dispatch is queued (the pump replays
// it); keys carry the keysyms of the virtual-key tables, characters their own.
#include "platform/win32/win32-display.h"

#include "app/display-changed.h"
#include "app/event-queue.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "platform/abort-key.h"
#include "platform/event-context.h"
#include "platform/screen-coordinates.h"
#include "platform/stack-window-events.h"
#include "platform/win32/win32-relaunch.h"
#include "platform/win32/win32-screen-services.h"
#include "platform/win32/win32-stack-window.h"
#include "platform/win32/win32-status-icon.h"
#include "render/stack-view.h"
#include "stacks/stack.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint32_t kKeysymEscape = 0xFF1B;

bool IsInputMessage(UINT message) {
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_IME_CHAR:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return true;
    default:
        return message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK;
    }
}

// The modifiers of the message's time: the keyboard's while it is handled as it comes, those
// recorded with it while a queued one is replayed.
uint16_t ModifiersOf() {
    return Kweventcontext.live ? KwWin32ModifiersNow() : Kwmodifierstate;
}

bool WasDown(LPARAM lparam) {
    return (lparam & (1 << 30)) != 0;
}

} // namespace

KwPoint KwWin32StackWindow::cardPoint(LPARAM lparam) const {
    KwPoint point = display_.screenToLogicalPoint(KwWin32PointOf(lparam));
    KwStack* owner = stack();
    KwStackView* view = owner != nullptr ? KwStackGetView(*owner) : nullptr;
    return view != nullptr ? view->windowToCardPoint(point.x, point.y) : point;
}

// The keysym the pump found for the message, or (for one the system handed on by itself) the
// keysym routine's.
uint32_t KwWin32StackWindow::keysymOf(WPARAM wparam, LPARAM lparam) {
    return Kweventcontext.keysym != 0 ? Kweventcontext.keysym
                                      : display_.keysymForKey(wparam, lparam);
}

void KwWin32StackWindow::post(bool down, char32_t character, uint32_t keysym,
                              uint16_t modifiers) {
    if (KwStack* owner = stack())
        KwPostStackKey(*owner, down, character, keysym, modifiers);
    Kweventcontext.handled = Kweventcontext.inputDispatched = true;
}

// A key that typed no character: a down for each repetition; a repetition of a key already down
// first ends the press before it, so that the last up comes with the release.
void KwWin32StackWindow::handleKeyDown(UINT, WPARAM wparam, LPARAM lparam) {
    uint32_t keysym = keysymOf(wparam, lparam);
    uint16_t modifiers = Kwmodifierstate;
    if (wparam == VK_CONTROL)
        return;
    dead_key_seen_ = composed_ = false;
    pressed_[wparam & 0xFF] = PressedKey{keysym, 0};
    uint32_t repeats = LOWORD(lparam);
    for (uint32_t i = 0; i < repeats; ++i) {
        if (i > 0 || WasDown(lparam))
            post(false, 0, keysym, modifiers);
        post(true, 0, keysym, modifiers);
    }
}

// A key-up is of the keysym its press had and carries the character the press typed. The dead
// key's own release, and the release of the key it composed with, deliver nothing: the composed
// character came down and up together. Control's presses deliver nothing, nor do its releases.
void KwWin32StackWindow::handleKeyUp(WPARAM wparam, LPARAM lparam) {
    uint32_t keysym = keysymOf(wparam, lparam);
    uint16_t modifiers = Kwmodifierstate;
    PressedKey pressed = std::exchange(pressed_[wparam & 0xFF], PressedKey{});
    if (dead_key_seen_ || composed_) {
        composed_ = false;
        return;
    }
    if (pressed.keysym == 0 && wparam == VK_CONTROL)
        return;
    if (pressed.keysym != 0)
        post(false, pressed.character, pressed.keysym, modifiers);
    else
        post(false, 0, keysym, modifiers);
}

// A character typed, in its key-down's place: a repetition of a key already down first ends
// the press before it. A character composed after a dead key is a down and up at once.
void KwWin32StackWindow::handleCharacter(WPARAM wparam, LPARAM lparam) {
    // A character beyond the first plane comes as two messages; the second stands for the key
    // that sent the first.
    unichar_t unit = unichar_t(wparam);
    if (unit >= 0xD800 && unit < 0xDC00) {
        high_surrogate_ = unit;
        high_surrogate_key_kind_ = Kweventcontext.keyKind;
        return;
    }
    char32_t character = unit;
    if (unit >= 0xDC00 && unit < 0xE000 && high_surrogate_ != 0) {
        character = 0x10000 + ((char32_t(high_surrogate_) - 0xD800) << 10) + (unit - 0xDC00);
        Kweventcontext.keyKind = high_surrogate_key_kind_;
    }
    high_surrogate_ = 0;
    uint16_t modifiers = KwTypedCharacterModifiers(Kwmodifierstate);
    uint32_t keysym = Kweventcontext.keysym;
    bool printable = KwIsPrintableCharacter(character);
    if (printable)
        keysym = KwCharacterKeysym(character);
    else if (keysym == 0)
        keysym = uint32_t(character);
    char32_t text = printable ? character : 0;
    PressedKey& pressed = pressed_[display_.getMessageKey() & 0xFF];
    bool with_key_down = Kweventcontext.keyKind == kKwEventKeyDown;
    if (with_key_down && WasDown(lparam) && pressed.keysym != 0)
        post(false, pressed.character, pressed.keysym, modifiers);
    if (with_key_down || dead_key_seen_) {
        pressed = PressedKey{keysym, text};
        post(true, text, keysym, modifiers);
    }
    if (Kweventcontext.keyKind == kKwEventKeyUp || dead_key_seen_) {
        pressed = PressedKey{};
        post(false, text, keysym, modifiers);
    }
    if (dead_key_seen_) {
        dead_key_seen_ = false;
        composed_ = true;
    }
}

void KwWin32StackWindow::handleButton(UINT message, LPARAM lparam) {
    KwStack* owner = stack();
    if (owner == nullptr)
        return;
    uint16_t button = message <= WM_LBUTTONDBLCLK   ? 1
                      : message <= WM_RBUTTONDBLCLK ? 3
                                                    : 2;
    bool press = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK ||
                 message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK ||
                 message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK;
    uint16_t modifiers = ModifiersOf();
    uint32_t time = Kweventtime;
    // The window holds the pointer while a button is down, so that the release comes here.
    if (Kweventcontext.live && !display_.isPointerGrabbed()) {
        if (press)
            SetCapture(window_);
        else
            ReleaseCapture();
    }
    if (press) {
        KwPoint point = cardPoint(lparam);
        if (!Kwmousestack.refersTo(owner))
            KwEventQueuePostMouseFocus(owner, time, true);
        KwEventQueuePostMousePosition(owner, time, modifiers, point.x, point.y);
        KwEventQueuePostMousePress(owner, time, modifiers, kKwMouseButtonDown,
                                   uint16_t(button - 1));
    } else {
        KwEventQueuePostMousePress(owner, time, modifiers, kKwMouseButtonUp, uint16_t(button - 1));
    }
    Kweventcontext.handled = Kweventcontext.inputDispatched = true;
}

// The event queue starts a drag when a held press has moved the drag distance.
void KwWin32StackWindow::handleMotion(LPARAM lparam) {
    KwStack* owner = stack();
    if (owner == nullptr)
        return;
    KwPoint point = cardPoint(lparam);
    if (point.x == last_pointer_.x && point.y == last_pointer_.y)
        return;
    last_pointer_ = point;
    if (!tracking_leave_) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window_, 0};
        tracking_leave_ = TrackMouseEvent(&track) != FALSE;
    }
    if (!Kwmousestack.refersTo(owner))
        KwEventQueuePostMouseFocus(owner, Kweventtime, true);
    KwEventQueuePostMousePosition(owner, Kweventtime, ModifiersOf(), point.x, point.y);
    Kweventcontext.handled = true;
}

// The wheel turns at the stack under the mouse, whichever window has the focus; the queue sends
// its key to the control under the mouse.
void KwWin32StackWindow::handleWheel(UINT message, WPARAM wparam) {
    auto* under = static_cast<KwStack*>(Kwmousestack.getObject());
    KwStack* target = under != nullptr ? under : stack();
    if (target == nullptr)
        return;
    int32_t distance = int16_t(HIWORD(wparam));
    int32_t delta = distance >= 0 ? 1 : -1;
    bool horizontal = message == WM_MOUSEHWHEEL;
    KwEventQueuePostMouseWheel(target, Kweventtime, ModifiersOf(), horizontal ? delta : 0,
                               horizontal ? 0 : delta);
    Kweventcontext.handled = true;
}

// A move or resize by the user: the stack follows; a minimise iconifies it and a restore
// brings it back. The engine's own moves (setRect) change nothing.
void KwWin32StackWindow::handleMoveOrSize() {
    KwStack* owner = stack();
    if (owner == nullptr || moving_)
        return;
    if (IsIconic(window_)) {
        if (!owner->isIconic())
            owner->iconify();
        return;
    }
    if (owner->isIconic())
        owner->uniconify();
    KwRectangle now = {0, 0, 0, 0};
    if (getRect(now) && KwStackFollowWindow(*owner, now, last_rect_))
        Kweventcontext.handled = true;
}

bool KwWin32StackWindow::handleMessage(UINT message, WPARAM wparam, LPARAM lparam,
                                       LRESULT& r_result) {
    r_result = 0;
    if (!Kweventcontext.dispatching && IsInputMessage(message)) {
        MSG queued{window_, message, wparam, lparam, DWORD(Kweventtime), {}};
        display_.queueMessage(queued);
        return true;
    }
    KwStack* owner = stack();
    switch (message) {
    case WM_PAINT:
        paint();
        return true;
    case WM_ERASEBKGND:
        r_result = 1; // the paint covers the whole update region
        return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        handleKeyDown(message, wparam, lparam);
        // Alt-F4 still closes and Alt-Space opens the window menu; Alt alone enters no menu.
        return message == WM_KEYDOWN || (wparam != VK_F4 && wparam != VK_SPACE);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        handleKeyUp(wparam, lparam);
        return true;
    case WM_CHAR:
    case WM_SYSCHAR:
        handleCharacter(wparam, lparam);
        return true;
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
        dead_key_seen_ = true;
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        handleButton(message, lparam);
        return true;
    case WM_MOUSEMOVE:
        handleMotion(lparam);
        return true;
    case WM_SETCURSOR:
        // The frame keeps the system's cursors; the content shows the stack's.
        if (LOWORD(lparam) != HTCLIENT)
            return false;
        SetCursor(cursor_ != nullptr ? cursor_ : LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
        r_result = TRUE;
        return true;
    case WM_MOUSELEAVE:
        tracking_leave_ = false;
        last_pointer_ = KwPoint{-32768, -32768};
        if (owner != nullptr && GetCapture() != window_) {
            KwEventQueuePostMouseFocus(owner, Kweventtime, false);
            Kweventcontext.handled = true;
        }
        return true;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        handleWheel(message, wparam);
        return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (owner != nullptr)
            KwEventQueuePostKeyFocus(owner, message == WM_SETFOCUS);
        Kweventcontext.handled = true;
        return true;
    case WM_MOVE:
    case WM_SIZE:
        handleMoveOrSize();
        return true;
    case WM_CLOSE:
        if (KwRequestStackClose(owner))
            Kweventcontext.handled = true;
        return true;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        // The system took the pointer from a grab: the grab ends as an Escape would end it.
        if (display_.isPointerGrabbed() && (message == WM_CANCELMODE || Kweventcontext.live)) {
            post(true, 0, kKeysymEscape, 0);
            post(false, 0, kKeysymEscape, 0);
            display_.ungrabPointer();
            return true;
        }
        return false;
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_NOTIFY:
        return handleInputMethod(message, wparam, lparam);
    case WM_GETMINMAXINFO: {
        // The stack's limits plus the frame, each at most 32767.
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        RECT frame{0, 0, 0, 0};
        AdjustWindowRectEx(&frame, DWORD(GetWindowLongW(window_, GWL_STYLE)), FALSE,
                           DWORD(GetWindowLongW(window_, GWL_EXSTYLE)));
        double scale = display_.getScale();
        auto limit = [scale](uint16_t size, LONG extra) {
            return LONG(std::min<double>(size * scale + extra, 32767));
        };
        LONG extra_width = frame.right - frame.left, extra_height = frame.bottom - frame.top;
        info->ptMinTrackSize = POINT{limit(spec_.min_width, extra_width),
                                     limit(spec_.min_height, extra_height)};
        info->ptMaxTrackSize = POINT{limit(spec_.max_width, extra_width),
                                     limit(spec_.max_height, extra_height)};
        return true;
    }
    default:
        return false;
    }
}

LRESULT KwWin32Display::handleHiddenWindowMessage(HWND window, UINT message, WPARAM wparam,
                                                  LPARAM lparam) {
    switch (message) {
    case WM_SETTINGCHANGE:
        // Of the settings only the working area is the screens'.
        if (wparam == SPI_SETWORKAREA)
            KwHandleDisplayChanged();
        return 0;
    case WM_DISPLAYCHANGE:
        KwHandleDisplayChanged();
        return 0;
    case WM_COPYDATA:
        return KwWin32ReceiveRelaunch(reinterpret_cast<const COPYDATASTRUCT*>(lparam));
    case kKwStatusIconMessage:
        if (status_icon_ != nullptr)
            status_icon_->notify(UINT(lparam));
        return 0;
    case WM_ACTIVATEAPP:
        // Every top-level window of the engine hears of it; the first tells the engine. Another
        // program's turn: a taskbar the engine hid shows meanwhile, and hides again with the
        // engine's.
        if ((wparam != FALSE) == application_active_)
            return 0;
        application_active_ = wparam != FALSE;
        if (application_active_) {
            KwEventQueuePostResume();
            if (taskbar_hidden_)
                showTaskbarWindows(false);
        } else {
            KwEventQueuePostSuspend();
            if (taskbar_hidden_)
                showTaskbarWindows(true);
        }
        return 0;
    case WM_POWERBROADCAST:
        return TRUE;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

LRESULT CALLBACK KwWin32WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Windows that outlive the connection (stacks destroyed at shutdown) are the system's alone.
    KwWin32Display* display = KwWin32Display::current();
    if (display == nullptr)
        return DefWindowProcW(window, message, wparam, lparam);
    if (window == display->getHiddenWindow())
        return display->handleHiddenWindowMessage(window, message, wparam, lparam);
    // The application's activation comes to every top-level window; the hidden one answers it.
    if (message == WM_ACTIVATEAPP)
        display->handleHiddenWindowMessage(display->getHiddenWindow(), message, wparam, lparam);
    LRESULT result = 0;
    KwWin32StackWindow* stack_window = KwWin32StackWindow::fromHandle(window);
    if (stack_window != nullptr && stack_window->handleMessage(message, wparam, lparam, result))
        return result;
    return DefWindowProcW(window, message, wparam, lparam);
}
