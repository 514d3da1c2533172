// The display's backdrop and status icon operations, over their windows, cursors from images and
// the standard shapes of the cursor font, and the pointer grab.
#include "platform/standard-cursors.h"
#include "platform/x11/backdrop.h"
#include "platform/x11/stack-window.h"
#include "platform/x11/status-icon.h"
#include "platform/x11/x11-bitmaps.h"
#include "platform/x11/x11-display.h"

#include <X11/cursorfont.h>

#include <new>
#include <utility>

// Cursors pass through the engine as X ids cast to pointers, so creating, setting and freeing must
// all cast the same way, and an id of None comes out as a null reference. The pointer grab is
// tracked by two flags, one for a grab in force and one for a grab that outlasts the button's
// release. The backdrop and the status icon are objects made at first need and kept by the
// display, which passes later calls on to them.
KwCursorRef KwX11Display::createCursor(KwImageBitmap* bitmap, KwPoint hot_spot, uint32_t) {
    if (display_ == nullptr)
        return nullptr;
    Cursor cursor = KwX11CursorFromBitmap(display_, bitmap, hot_spot);
    return reinterpret_cast<KwCursorRef>(uintptr_t(cursor));
}

KwCursorRef KwX11Display::createStandardCursor(uint32_t number) {
    unsigned shape = XC_left_ptr;
    switch (KwStandardCursorShapeOf(number)) {
    case KwStandardCursorShape::kNone:
        return nullptr;
    case KwStandardCursorShape::kArrow:
        shape = XC_left_ptr;
        break;
    case KwStandardCursorShape::kText:
        shape = XC_xterm;
        break;
    case KwStandardCursorShape::kWait:
        shape = XC_watch;
        break;
    case KwStandardCursorShape::kCross:
        shape = XC_crosshair;
        break;
    case KwStandardCursorShape::kHelp:
        shape = XC_question_arrow;
        break;
    case KwStandardCursorShape::kSize:
        shape = XC_fleur;
        break;
    }
    if (display_ == nullptr)
        return nullptr;
    // Each call makes a new cursor on the server, which lasts until freeCursor or the end of the
    // connection.
    return reinterpret_cast<KwCursorRef>(uintptr_t(XCreateFontCursor(display_, shape)));
}

// A window that still has the cursor defined goes on showing it: the server drops the id now and
// the cursor with its last use.
void KwX11Display::freeCursor(KwCursorRef cursor) {
    if (display_ != nullptr && cursor != nullptr)
        XFreeCursor(display_, Cursor(reinterpret_cast<uintptr_t>(cursor)));
}

void KwX11Display::setCursor(KwWindowRef window, KwCursorRef cursor) {
    if (display_ == nullptr || window == nullptr)
        return;
    Window x_window = KwX11StackWindow::from(window)->getXWindow();
    // With its own cursor undefined, the window shows its parent's.
    if (cursor != nullptr)
        XDefineCursor(display_, x_window, Cursor(reinterpret_cast<uintptr_t>(cursor)));
    else
        XUndefineCursor(display_, x_window);
}

void KwX11Display::grabPointer(KwWindowRef window) {
    if (display_ == nullptr || window == nullptr)
        return;
    constexpr unsigned kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    // With owner events off (False), these pointer events are reported to this window even while
    // the pointer is over another. The server may refuse the grab, for instance while another
    // client has one, and the flag then stays false.
    pointer_grabbed_ =
        XGrabPointer(display_, KwX11StackWindow::from(window)->getXWindow(), False,
                     kPointerEvents, GrabModeAsync, GrabModeAsync, None, None,
                     CurrentTime) == GrabSuccess;
}

void KwX11Display::holdPointer(KwWindowRef window) {
    grabPointer(window);
    // Set from the result, so a refused grab does not count as held.
    pointer_held_ = pointer_grabbed_;
}

void KwX11Display::ungrabPointer() {
    pointer_held_ = false;
    // The flag is cleared as it is read, so a second call sends no request.
    if (display_ != nullptr && std::exchange(pointer_grabbed_, false))
        XUngrabPointer(display_, CurrentTime);
}

// After grabPointer alone this ends the grab; after a successful holdPointer it does nothing, and
// only ungrabPointer ends it.
void KwX11Display::endGrabOfRelease() {
    if (!pointer_held_)
        ungrabPointer();
}

void KwX11Display::enableBackdrop(bool use) {
    if (display_ == nullptr)
        return;
    // If the allocation fails the pointer stays null, this call does nothing more, and the next
    // one tries again.
    if (backdrop_ == nullptr)
        backdrop_.reset(new (std::nothrow) KwX11Backdrop(*this));
    if (backdrop_ != nullptr)
        backdrop_->show(use ? 1 : 0);
}

void KwX11Display::disableBackdrop(bool use) {
    // Hiding never makes a backdrop.
    if (backdrop_ != nullptr)
        backdrop_->hide(use ? 1 : 0);
}

void KwX11Display::configureBackdrop(const KwColor& color, uint32_t pattern,
                                     KwImageBitmap* picture) {
    if (display_ == nullptr)
        return;
    // Made here too, so the backdrop can be configured before it is first enabled.
    if (backdrop_ == nullptr)
        backdrop_.reset(new (std::nothrow) KwX11Backdrop(*this));
    if (backdrop_ != nullptr)
        backdrop_->configure(color, pattern, picture);
}

void KwX11Display::screensChanged() {
    if (backdrop_ != nullptr)
        backdrop_->fitToWorkArea();
}

void KwX11Display::setStatusIcon(uint32_t image_id, KwStringRef menu, KwStringRef tooltip) {
    if (display_ == nullptr)
        return;
    if (status_icon_ == nullptr)
        status_icon_.reset(new (std::nothrow) KwX11StatusIcon(*this));
    if (status_icon_ != nullptr)
        status_icon_->set(image_id, menu, tooltip);
}
