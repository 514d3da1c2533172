// The backdrop window: made when a use first shows it, kept below the stacks, painted from the
// colour and the pattern's picture, and telling the default stack's card of clicks on it.
#include "platform/x11/backdrop.h"

#include "base/mode-hooks.h"
#include "base/name-constants.h"
#include "images/image-bitmap.h"
#include "objects/object-globals.h"
#include "objects/stack-base.h"
#include "platform/event-context.h"
#include "platform/x11/x11-bitmaps.h"
#include "stacks/stack-list.h"
#include "stacks/stack.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

KwX11Backdrop::~KwX11Backdrop() {
    destroyWindow();
    if (picture_ != nullptr)
        KwImageBitmapDestroy(picture_);
}

void KwX11Backdrop::destroyWindow() {
    if (window_ == None)
        return;
    display_.setWindowHandler(window_, nullptr);
    if (Display* x = display_.getXDisplay())
        XDestroyWindow(x, window_);
    window_ = None;
}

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
    destroyWindow();
    KwRectangle area = workArea();
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask;
    attributes.background_pixmap = None; // painted whole on every exposure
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
    XChangeProperty(x, window_, display_.getAtom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(below), 3);
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    XSetWMNormalHints(x, window_, &hints);
    display_.setWindowHandler(window_, this);
    XMapWindow(x, window_);
    XLowerWindow(x, window_);
    XFlush(x);
}

void KwX11Backdrop::hide(uint32_t use) {
    Display* x = display_.getXDisplay();
    if (x == nullptr || use > 1 || !shown_[use] || !Kwmodehooks.hasLocalDisplay())
        return;
    shown_[use] = false;
    if (window_ == None)
        return;
    if (isShown())
        XClearArea(x, window_, 0, 0, 0, 0, True);
    else
        XUnmapWindow(x, window_);
    XFlush(x);
}

void KwX11Backdrop::configure(const KwColor& color, uint32_t pattern,
                              const KwImageBitmap* picture) {
    bool same_color =
        color.red == color_.red && color.green == color_.green && color.blue == color_.blue;
    if (same_color && pattern == pattern_ && picture == nullptr && picture_ == nullptr)
        return;
    color_ = color;
    pattern_ = pattern;
    if (picture_ != nullptr)
        KwImageBitmapDestroy(picture_);
    picture_ = nullptr;
    if (picture != nullptr && KwImageBitmapCopy(picture, picture_))
        for (uint32_t y = 0; y < picture_->height; y++) {
            uint32_t* row = KwImageBitmapRow(picture_, y);
            for (uint32_t column = 0; column < picture_->width; column++)
                row[column] = KwPremultiplyPixel(row[column]);
        }
    if (window_ != None && isShown() && display_.getXDisplay() != nullptr) {
        XClearArea(display_.getXDisplay(), window_, 0, 0, 0, 0, True);
        XFlush(display_.getXDisplay());
    }
}

void KwX11Backdrop::fitToWorkArea() {
    Display* x = display_.getXDisplay();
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
    if (x == nullptr || !XGetWindowAttributes(x, window_, &attributes))
        return;
    KwImageBitmap* canvas = nullptr;
    if (!KwImageBitmapCreate(uint32_t(attributes.width), uint32_t(attributes.height), canvas))
        return;
    uint32_t background = 0xFF000000u | uint32_t(color_.red >> 8) << 16 |
                          uint32_t(color_.green >> 8) << 8 | uint32_t(color_.blue >> 8);
    for (uint32_t y = 0; y < canvas->height; y++) {
        uint32_t* row = KwImageBitmapRow(canvas, y);
        const uint32_t* tile = picture_ != nullptr && picture_->width > 0 && picture_->height > 0
                                   ? KwImageBitmapRow(picture_, y % picture_->height)
                                   : nullptr;
        for (uint32_t column = 0; column < canvas->width; column++) {
            if (tile == nullptr) {
                row[column] = background;
                continue;
            }
            uint32_t over = tile[column % picture_->width];
            uint32_t transparency = 255 - (over >> 24);
            uint32_t pixel = 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8)
                pixel |=
                    std::min<uint32_t>(
                        255, ((over >> shift) & 0xFF) +
                                 KwImageMultiplyChannel((background >> shift) & 0xFF, transparency))
                    << shift;
            row[column] = pixel;
        }
    }
    KwX11PutBitmap(x, window_, DefaultGC(x, display_.getXScreen()), attributes.depth, canvas, 0, 0);
    KwImageBitmapDestroy(canvas);
}

namespace {
// The stack a click on the backdrop brings forward: the top stack while it shows, else the
// frontmost stack that shows.
KwStack* StackToActivate() {
    auto shows = [](KwStack* stack) {
        return stack != nullptr && stack->getWindow() != nullptr && stack->isVisible(false);
    };
    if (auto* top = static_cast<KwStack*>(Kwtopstack.getObject()); shows(top))
        return top;
    for (uint32_t n = 1; Kwstacks != nullptr && n <= Kwstacks->count(); n++)
        if (KwStack* stack = Kwstacks->stackAt(n); shows(stack))
            return stack;
    return nullptr;
}
} // namespace

void KwX11Backdrop::handleX11Event(XEvent& event) {
    switch (event.type) {
    case Expose:
        if (event.xexpose.count == 0)
            paint();
        Kweventcontext.handled = true;
        break;
    case ButtonPress:
    case ButtonRelease: {
        // The wheel's buttons are no clicks.
        if (event.xbutton.button > Button3)
            break;
        if (KwStack* front = event.type == ButtonPress ? StackToActivate() : nullptr) {
            display_.raiseWindow(front->getWindow());
            display_.setInputFocus(front->getWindow());
        }
        auto* stack = static_cast<KwStackBase*>(Kwdefaultstack.getObject());
        KwObject* card = stack != nullptr ? stack->getCurrentCard() : nullptr;
        if (card != nullptr)
            card->messageWithNumber(event.type == ButtonPress ? KwN_mouseDownInBackdrop
                                                              : KwN_mouseUpInBackdrop,
                                    event.xbutton.button == Button1 ? 1 : 2);
        Kweventcontext.handled = Kweventcontext.inputDispatched = true;
        break;
    }
    default:
        break;
    }
}
