// The backdrop window: made when a use first shows it, kept below the stacks, painted from the
// colour and the pattern's picture, and telling the default stack's card of clicks on it.
#include "platform/x11/backdrop.h"

#include "base/mode-hooks.h"
#include "images/image-bitmap.h"
#include "platform/backdrop-picture.h"
#include "platform/event-context.h"
#include "platform/x11/x11-bitmaps.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

KwX11Backdrop::~KwX11Backdrop() {
    destroyWindow();
}

// Safe to call with no window. The handler goes first, so that an event still queued for the
// window no longer reaches this object. With the connection gone the id is merely forgotten.
void KwX11Backdrop::destroyWindow() {
    if (window_ == None)
        return;
    display_.setWindowHandler(window_, nullptr);
    if (Display* x = display_.getXDisplay())
        XDestroyWindow(x, window_);
    window_ = None;
}

// In the screen's own units, which the X calls take. When no display is listed, the whole screen
// from its origin stands in for the work area.
KwRectangle KwX11Backdrop::workArea() {
    const KwDisplayInfo* displays = nullptr;
    KwRectangle area{0, 0, display_.getWidth(), display_.getHeight()};
    if (display_.getDisplays(false, displays) > 0)
        area = displays[0].work_area;
    return display_.logicalToScreenRect(area);
}

void KwX11Backdrop::show(uint32_t use) {
    Display* x = display_.getXDisplay();
    if (x == nullptr || use > 1 || shown_[use] || !Kwmodehooks.hasLocalDisplay())
        return;
    shown_[use] = true;
    // A window left from an earlier showing, or made for the other use, is replaced rather than
    // reused: there is never more than one, and it has the work area's present size.
    destroyWindow();
    KwRectangle area = workArea();
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask;
    attributes.background_pixmap = None; // painted whole on every exposure
    // X refuses a window of zero width or height, hence the minimum of 1.
    window_ = XCreateWindow(x, display_.getXRootWindow(), area.x, area.y,
                            std::max<unsigned>(area.width, 1), std::max<unsigned>(area.height, 1),
                            0, CopyFromParent, InputOutput, CopyFromParent,
                            CWEventMask | CWBackPixmap, &attributes);
    if (window_ == None) {
        shown_[use] = false;
        return;
    }
    // A desktop window: a window manager keeps it undecorated, below every other window and out
    // of the task list.
    Atom desktop = display_.getAtom("_NET_WM_WINDOW_TYPE_DESKTOP");
    XChangeProperty(x, window_, display_.getAtom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&desktop), 1);
    Atom below[3] = {display_.getAtom("_NET_WM_STATE_BELOW"),
                     display_.getAtom("_NET_WM_STATE_SKIP_TASKBAR"),
                     display_.getAtom("_NET_WM_STATE_SKIP_PAGER")};
    // Set before the window is mapped, while the property can still be written directly; a window
    // manager takes later changes as messages.
    XChangeProperty(x, window_, display_.getAtom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(below), 3);
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    XSetWMNormalHints(x, window_, &hints);
    // Registered before the mapping, so that the first Expose finds its handler and paints.
    display_.setWindowHandler(window_, this);
    XMapWindow(x, window_);
    XLowerWindow(x, window_);
    XFlush(x);
}

void KwX11Backdrop::hide(uint32_t use) {
    Display* x = display_.getXDisplay();
    if (x == nullptr || use > 1 || !shown_[use] || !Kwmodehooks.hasLocalDisplay())
        return;
    // Cleared before isShown() is asked, which then tells of the other use. With both shown,
    // hide(0) leaves the window up and repaints it; hide(1) after that unmaps it. The unmapped
    // window lives on until the next show or the destructor.
    shown_[use] = false;
    if (window_ == None)
        return;
    // Zero width and height reach to the window's edges, and True asks for an Expose, which brings
    // the painting through handleX11Event.
    if (isShown())
        XClearArea(x, window_, 0, 0, 0, 0, True);
    else
        XUnmapWindow(x, window_);
    XFlush(x);
}

void KwX11Backdrop::configure(const KwColor& color, uint32_t pattern,
                              const KwImageBitmap* picture) {
    if (!look_.update(color, pattern, picture))
        return;
    // While hidden only the look is kept; the next show paints with it.
    if (window_ != None && isShown() && display_.getXDisplay() != nullptr) {
        XClearArea(display_.getXDisplay(), window_, 0, 0, 0, 0, True);
        XFlush(display_.getXDisplay());
    }
}

void KwX11Backdrop::fitToWorkArea() {
    Display* x = display_.getXDisplay();
    // A hidden window needs no fitting, since show measures the work area again.
    if (x == nullptr || window_ == None || !isShown())
        return;
    KwRectangle area = workArea();
    XMoveResizeWindow(x, window_, area.x, area.y, std::max<unsigned>(area.width, 1),
                      std::max<unsigned>(area.height, 1));
    XFlush(x);
}

// The colour, with the pattern's picture tiled over it from the window's corner.
void KwX11Backdrop::paint() {
    Display* x = display_.getXDisplay();
    XWindowAttributes attributes{};
    // The window's actual size and depth are asked of the server, since a window manager may have
    // given it another size than the one requested.
    if (x == nullptr || !XGetWindowAttributes(x, window_, &attributes))
        return;
    KwImageBitmap* canvas =
        look_.canvas(uint32_t(attributes.width), uint32_t(attributes.height));
    if (canvas == nullptr)
        return;
    KwX11PutBitmap(x, window_, DefaultGC(x, display_.getXScreen()), attributes.depth, canvas, 0, 0);
    // The canvas belongs to this call and is released after each painting.
    KwImageBitmapDestroy(canvas);
}

void KwX11Backdrop::handleX11Event(XEvent& event) {
    switch (event.type) {
    case Expose:
        // The count says how many Expose events still follow: of three coming with 2, 1 and 0,
        // only the last paints, and it paints the whole window.
        if (event.xexpose.count == 0)
            paint();
        Kweventcontext.handled = true;
        break;
    case ButtonPress:
    case ButtonRelease: {
        // The wheel's buttons are no clicks.
        if (event.xbutton.button > Button3)
            break;
        // The first argument tells a press from a release, the second the first button from the
        // second and third.
        KwBackdropClicked(event.type == ButtonPress, event.xbutton.button == Button1);
        Kweventcontext.handled = Kweventcontext.inputDispatched = true;
        break;
    }
    default:
        break;
    }
}
