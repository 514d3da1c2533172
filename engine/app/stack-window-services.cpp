// The shell's answers to a stack's window: each operation forwarded to the display connection;
// with no connection (or none for the window) nothing is done.
#include "app/stack-window-services.h"

#include "app/display-base.h"
#include "base/stack-window-services.h"

// Fills the service table with functions that capture nothing and pass each request to the display
// connection. The connection is looked up at each call and not at installation, so this may run
// before a connection exists, and a later change of connection is picked up. Requests that return
// a value answer false, 0 or -1 when there is no connection; the others simply return.
void KwStackWindowInstallServices() {
    Kwstackwindowservices.create = [](KwStackBase* stack, const KwStackWindowSpec& spec,
                                      KwWindowRef& r_window) {
        // Cleared first, so that without a connection the caller gets null and not whatever the
        // variable held before.
        r_window = nullptr;
        // Success takes both a true answer and a window: a connection that answers true but leaves
        // the window null counts as a failure.
        return Kwscreen != nullptr && Kwscreen->createStackWindow(stack, spec, r_window) &&
               r_window != nullptr;
    };
    Kwstackwindowservices.destroy = [](KwWindowRef window) {
        if (Kwscreen != nullptr && window != nullptr)
            Kwscreen->destroyWindow(window);
    };
    Kwstackwindowservices.show = [](KwWindowRef window, bool above_others) {
        if (Kwscreen != nullptr && window != nullptr)
            Kwscreen->showWindow(window, above_others);
    };
    Kwstackwindowservices.hide = [](KwWindowRef window) {
        if (Kwscreen != nullptr && window != nullptr)
            Kwscreen->hideWindow(window);
    };
    Kwstackwindowservices.raise = [](KwWindowRef window) {
        if (Kwscreen != nullptr && window != nullptr)
            Kwscreen->raiseWindow(window);
    };
    Kwstackwindowservices.restack = [](KwWindowRef window) {
        if (Kwscreen != nullptr && window != nullptr)
            Kwscreen->restackWindow(window);
    };
    // Only the window is checked; the title goes on to the connection as it is, null included.
    Kwstackwindowservices.setTitle = [](KwWindowRef window, KwStringRef title) {
        if (Kwscreen != nullptr && window != nullptr)
            Kwscreen->setWindowName(window, title);
    };
    Kwstackwindowservices.setRect = [](KwWindowRef window, KwRectangle rect) {
        if (Kwscreen != nullptr && window != nullptr)
            Kwscreen->setWindowRect(window, rect);
    };
    Kwstackwindowservices.getRect = [](KwWindowRef window, KwRectangle& r_rect) {
        // Without a connection or a window r_rect is not written, so the caller must look at the
        // result before reading it.
        return Kwscreen != nullptr && window != nullptr &&
               Kwscreen->callGetWindowGeometry(window, r_rect);
    };
    // A null owner is not filtered out: it reaches the connection like any other value.
    Kwstackwindowservices.setOwner = [](KwWindowRef window, KwWindowRef owner) {
        if (Kwscreen != nullptr && window != nullptr)
            Kwscreen->setWindowOwner(window, owner);
    };
    Kwstackwindowservices.iconify = [](KwWindowRef window, bool on) {
        if (Kwscreen != nullptr && window != nullptr)
            Kwscreen->iconifyWindow(window, on);
    };
    Kwstackwindowservices.setInputFocus = [](KwWindowRef window) {
        if (Kwscreen != nullptr && window != nullptr)
            Kwscreen->setInputFocus(window);
    };
    Kwstackwindowservices.fitToScreen = [](KwRectangle& x_rect, bool has_title, int32_t mode,
                                           bool resizable) {
        // The request concerns a rectangle and no window, so the connection is the only thing to
        // check. Without one, x_rect keeps the value the caller passed in.
        if (Kwscreen != nullptr)
            Kwscreen->fitWindowToScreen(x_rect, has_title, mode, resizable);
    };
    Kwstackwindowservices.getWorkArea = [](KwRectangle near, KwRectangle& r_area) {
        const KwDisplayInfo* display =
            Kwscreen != nullptr ? Kwscreen->getNearestDisplay(near) : nullptr;
        // Null covers two cases, no connection and no display found for the rectangle. In both,
        // r_area stays as the caller left it.
        if (display == nullptr)
            return false;
        // The area is copied out, so the caller holds no pointer into the connection's display
        // records.
        r_area = display->work_area;
        return true;
    };
    // The window is the only argument checked; a null stack is passed on.
    Kwstackwindowservices.adopt = [](KwWindowRef window, KwStackBase* stack) {
        if (Kwscreen != nullptr && window != nullptr)
            Kwscreen->setWindowStack(window, stack);
    };
    Kwstackwindowservices.modalHidden = [](KwWindowRef window) {
        if (Kwscreen != nullptr && window != nullptr)
            Kwscreen->modalWindowHidden(window);
    };
    Kwstackwindowservices.present = [](KwWindowRef window, KwRectangle area) {
        if (Kwscreen != nullptr && window != nullptr)
            Kwscreen->presentWindow(window, area);
    };
    Kwstackwindowservices.setOpacity = [](KwWindowRef window, uint8_t alpha) {
        if (Kwscreen != nullptr && window != nullptr)
            Kwscreen->setWindowOpacity(window, alpha);
    };
    Kwstackwindowservices.sync = [](KwWindowRef window) {
        if (Kwscreen != nullptr && window != nullptr)
            Kwscreen->sync(window);
    };
    Kwstackwindowservices.setModifiedMark = [](KwWindowRef window, bool modified) {
        if (Kwscreen != nullptr && window != nullptr)
            Kwscreen->setWindowModifiedMark(window, modified);
    };
    Kwstackwindowservices.setIgnoreMouseEvents = [](KwWindowRef window, bool ignore) {
        if (Kwscreen != nullptr && window != nullptr)
            Kwscreen->setWindowIgnoresMouse(window, ignore);
    };
    Kwstackwindowservices.updateIcon = [](KwWindowRef window) {
        if (Kwscreen != nullptr && window != nullptr)
            Kwscreen->updateWindowIcon(window);
    };
    // The return type is spelled out because it would otherwise be deduced from the mix of
    // getWindowId's result and the plain 0.
    Kwstackwindowservices.getId = [](KwWindowRef window) -> uintptr_t {
        return Kwscreen != nullptr && window != nullptr ? Kwscreen->getWindowId(window) : 0;
    };
    Kwstackwindowservices.screenIndex = [](KwRectangle rect) {
        // The answer is -1 and not 0 here, so that a missing connection cannot be taken for the
        // index 0.
        return Kwscreen != nullptr ? Kwscreen->getNearestDisplayIndex(rect) : -1;
    };
}
