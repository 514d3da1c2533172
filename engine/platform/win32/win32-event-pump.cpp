// The Windows wait: one message (or one queued input message) a pass, the key messages of stack
// windows turned into the character they type first; input that comes while the engine cannot
// take it is queued and replayed; the abort key, flushing, and the keyboard and mouse state.
#include "platform/win32/win32-display.h"

#include "app/event-queue.h"
#include "app/notifications.h"
#include "app/simulated-input.h"
#include "app/system-seam.h"
#include "base/script-run-globals.h"
#include "objects/interface-state.h"
#include "objects/object.h"
#include "platform/abort-key.h"
#include "platform/event-context.h"
#include "platform/screen-coordinates.h"
#include "platform/virtual-keys.h"
#include "platform/win32/win32-stack-window.h"
#include "stacks/stack.h"
#include "system/system-interface.h"

#include <algorithm>

namespace {

constexpr UINT kPeriodKey = 0xBE;

bool IsKeyDown(UINT message) {
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
}

bool IsAbortKey(const MSG& message) {
    return message.message == WM_KEYDOWN &&
           (message.wParam == VK_CANCEL ||
            (message.wParam == kPeriodKey && (GetKeyState(VK_CONTROL) & 0x8000) != 0));
}

bool IsPress(UINT message, uint32_t button) {
    switch (button) {
    case 1:
        return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
    case 2:
        return message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK;
    case 3:
        return message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK;
    default:
        return IsPress(message, 1) || IsPress(message, 2) || IsPress(message, 3);
    }
}

bool IsRelease(UINT message, uint32_t button) {
    switch (button) {
    case 1:
        return message == WM_LBUTTONUP;
    case 2:
        return message == WM_MBUTTONUP;
    case 3:
        return message == WM_RBUTTONUP;
    default:
        return IsRelease(message, 1) || IsRelease(message, 2) || IsRelease(message, 3);
    }
}

// The queued messages a flush of the kind removes: 0 all, 1 presses (double clicks too), 2
// releases, 3 key-downs and characters, 4 key-ups, 7 focus; other kinds none.
bool IsOfKind(UINT message, uint32_t kind) {
    switch (kind) {
    case 0:
        return true;
    case 1:
        return IsPress(message, 0);
    case 2:
        return IsRelease(message, 0);
    case 3:
        return message == WM_KEYDOWN || message == WM_CHAR;
    case 4:
        return message == WM_KEYUP;
    case 7:
        return message == WM_SETFOCUS;
    default:
        return false;
    }
}

} // namespace

void KwWin32Display::routeMessage(MSG& message, bool dispatch) {
    Kweventtime = message.time;
    if (IsAbortKey(message) && KwAbortKeyTakePress())
        Kweventcontext.abortRequested = true;
    KwWin32StackWindow* window = KwWin32StackWindow::fromHandle(message.hwnd);
    bool key = IsKeyDown(message.message) || message.message == WM_KEYUP ||
               message.message == WM_SYSKEYUP;
    message_key_ = key ? uint32_t(message.wParam) : 0;
    if (key) {
        Kweventcontext.keysym = keysymForKey(message.wParam, message.lParam);
        Kweventcontext.keyKind = IsKeyDown(message.message) ? kKwEventKeyDown : kKwEventKeyUp;
    }
    if (key && window != nullptr) {
        // The key's own keysym goes with the character it types, which takes its place.
        TranslateMessage(&message);
        MSG typed;
        bool system = message.message == WM_SYSKEYDOWN || message.message == WM_SYSKEYUP;
        UINT first = system ? WM_SYSCHAR : WM_CHAR, last = system ? WM_SYSDEADCHAR : WM_DEADCHAR;
        if (IsKeyDown(message.message) &&
            PeekMessageW(&typed, message.hwnd, first, last, PM_REMOVE)) {
            typed.time = message.time;
            message = typed;
        }
    }
    if (!dispatch || window == nullptr)
        DispatchMessageW(&message);
    else
        KwWin32WindowProc(message.hwnd, message.message, message.wParam, message.lParam);
}

bool KwWin32Display::handleHostEvent(bool dispatch, bool& r_abort) {
    KwEventContextScope scope(dispatch);
    pass_dispatches_ = dispatch;
    if (dispatch && !queued_.empty()) {
        KwWin32QueuedEvent record = queued_.front();
        queued_.pop_front();
        Kwmodifierstate = record.modifiers;
        Kweventtime = record.message.time;
        Kweventcontext.live = false;
        Kweventcontext.keyKind = record.key_kind;
        Kweventcontext.keysym = record.keysym;
        message_key_ = record.key;
        KwWin32WindowProc(record.message.hwnd, record.message.message, record.message.wParam,
                          record.message.lParam);
        Kweventcontext.live = true;
    } else {
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                Kwquitting = true;
            else
                routeMessage(message, dispatch);
        }
    }
    r_abort = Kweventcontext.abortRequested;
    return Kweventcontext.handled;
}

// The system's message wait over the notification event: any new message or a notification ends
// it; queued input only keeps a dispatching pass from sleeping, as only such a pass replays it (a
// wait that dispatches nothing sleeps on until new input or its time). Sockets are served on each
// pass first; their readiness does not end the message wait, so while one is open the wait looks
// again after a short while.
bool KwWin32Display::sleepUntilWoken(double timeout) {
    constexpr double kSocketLook = 0.01;
    bool woken = Kwruntimesystem.pollSockets(0, -1);
    MSG look;
    if (woken || (pass_dispatches_ && !queued_.empty()) ||
        PeekMessageW(&look, nullptr, 0, 0, PM_NOREMOVE))
        timeout = 0;
    else if (Kwruntimesystem.countOpenSockets != nullptr && Kwruntimesystem.countOpenSockets() > 0)
        timeout = std::min(timeout, kSocketLook);
    int wake = KwNotifyGetWakeDescriptor();
    HANDLE handle = reinterpret_cast<HANDLE>(intptr_t(wake));
    double milliseconds = std::clamp(timeout * 1000, 0.0, double(INFINITE - 1));
    DWORD result = MsgWaitForMultipleObjects(wake != -1 ? 1 : 0, &handle, FALSE,
                                             DWORD(milliseconds), QS_ALLINPUT);
    if (wake != -1 && result == WAIT_OBJECT_0) {
        KwNotifyTakeWake();
        return true;
    }
    return woken || result == WAIT_OBJECT_0 + (wake != -1 ? 1 : 0);
}

bool KwWin32Display::pumpWithoutDispatch(UINT first, UINT last) {
    KwEventContextScope scope(false);
    MSG message;
    while (PeekMessageW(&message, nullptr, first, last, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            Kwquitting = true;
            break;
        }
        routeMessage(message, false);
    }
    return Kweventcontext.abortRequested;
}

void KwWin32Display::flushEvents(uint32_t kind) {
    pumpWithoutDispatch(0, 0);
    std::erase_if(queued_, [kind](const KwWin32QueuedEvent& record) {
        return IsOfKind(record.message.message, kind);
    });
}

void KwWin32Display::pumpMessages() {
    pumpWithoutDispatch(WM_PAINT, WM_PAINT);
}

// The keyboard is looked at only when the alarm has rung since the last look, so that a script
// pays nothing for the check in between.
bool KwWin32Display::abortKeyPressed() {
    if (Kwabortflag)
        return true;
    if (!KwSystemTakeAlarm())
        return false;
    // A press that comes now is taken as it is pumped (Control-Break types a character, which
    // takes its place in the queue); one queued before is taken from the queue.
    bool pressed_now = pumpWithoutDispatch(WM_KEYDOWN, WM_KEYDOWN);
    size_t removed = std::erase_if(queued_, [](const KwWin32QueuedEvent& record) {
        return IsAbortKey(record.message);
    });
    return pressed_now || (removed > 0 && KwAbortKeyTakePress());
}

uint16_t KwWin32Display::queryModifiers() {
    if (Kwsimulatedinput > 0)
        return Kwmodifierstate;
    auto down = [](int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; };
    return uint16_t((down(VK_SHIFT) ? kKwModifierShift : 0) |
                    (down(VK_CONTROL) ? kKwModifierControl : 0) |
                    (down(VK_MENU) ? kKwModifierAlt : 0) |
                    ((GetKeyState(VK_CAPITAL) & 1) ? kKwModifierCapsLock : 0));
}

// A script polling the buttons in a tight loop is held to one poll each 9 ms, and the engine's
// waiting work runs in between. Button 1 is the primary button, whichever physical one it is.
bool KwWin32Display::getMouseButtonState(uint16_t button, bool& r_abort) {
    r_abort = false;
    double now = Kwruntimesystem.currentTime();
    if (now - last_button_poll_ < 0.009 && wait(0.009, false, false)) {
        r_abort = true;
        return false;
    }
    last_button_poll_ = Kwruntimesystem.currentTime();
    bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    int primary = swapped ? VK_RBUTTON : VK_LBUTTON, secondary = swapped ? VK_LBUTTON : VK_RBUTTON;
    auto down = [](int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; };
    switch (button) {
    case 1:
        return down(primary);
    case 2:
        return down(VK_MBUTTON);
    case 3:
        return down(secondary);
    default:
        return down(primary) || down(VK_MBUTTON) || down(secondary);
    }
}

// A press of the button and its release among the queued input: both go, the click is recorded
// on the stack of the release's window. A press without its release yet stays queued.
bool KwWin32Display::waitForClick(uint32_t button, bool& r_abort) {
    r_abort = pumpWithoutDispatch(WM_MOUSEFIRST, WM_MOUSELAST);
    if (r_abort)
        return false;
    auto press = std::find_if(queued_.begin(), queued_.end(), [button](const auto& record) {
        return IsPress(record.message.message, button);
    });
    if (press == queued_.end())
        return false;
    auto bit = [](UINT message) {
        return IsPress(message, 1) || IsRelease(message, 1)   ? 1u
               : IsPress(message, 2) || IsRelease(message, 2) ? 2u
                                                              : 4u;
    };
    Kwbuttonstate |= uint16_t(bit(press->message.message));
    auto release = std::find_if(press + 1, queued_.end(), [button](const auto& record) {
        return IsRelease(record.message.message, button);
    });
    if (release == queued_.end())
        return false;
    Kwbuttonstate &= uint16_t(~bit(release->message.message));
    KwPoint at = screenToLogicalPoint(KwWin32PointOf(release->message.lParam));
    if (KwWin32StackWindow* window = KwWin32StackWindow::fromHandle(release->message.hwnd))
        Kwclickstack = KwObjectHandle(window->stack());
    Kwclickx = at.x;
    Kwclicky = at.y;
    // Erasing from a deque invalidates every iterator: the later one goes first, by position.
    size_t press_at = size_t(press - queued_.begin()), release_at = size_t(release - queued_.begin());
    queued_.erase(queued_.begin() + std::ptrdiff_t(release_at));
    queued_.erase(queued_.begin() + std::ptrdiff_t(press_at));
    return true;
}

// The keysyms of the keys held down, in decimal and comma-separated: the shifted table while
// Shift is down or caps lock is on.
bool KwWin32Display::getKeysDown(KwStringRef& r_list) {
    BYTE keys[256] = {};
    if (!GetKeyboardState(keys))
        return KwStringCreateWithCString("", r_list);
    Kwmodifierstate = queryModifiers();
    bool shifted = (Kwmodifierstate & (kKwModifierShift | kKwModifierCapsLock)) != 0;
    KwStringRef list = nullptr;
    if (!KwStringCreateMutable(0, list))
        return false;
    for (uint32_t key = 0; key < 256; key++) {
        uint32_t keysym = (keys[key] & 0x80) != 0 ? KwVirtualKeyKeysym(key, shifted) : 0;
        if (keysym == 0)
            continue;
        if (!KwStringAppendFormat(list, KwStringIsEmpty(list) ? "%u" : ",%u", unsigned(keysym))) {
            KwValueRelease(list);
            return false;
        }
    }
    return KwStringCopyAndRelease(list, r_list);
}
