// A stack's X window: its making from the stack's description, what the window manager is told,
// the pixels it shows, and its X events as engine events.
#include "platform/x11/stack-window.h"

#include "app/dispatcher.h"
#include "app/event-queue.h"
#include "base/engine-settings.h"
#include "base/value-helpers.h"
#include "images/image-bitmap.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "platform/bitmap-conversions.h"
#include "platform/event-context.h"
#include "platform/screen-coordinates.h"
#include "platform/stack-window-events.h"
#include "platform/x11/window-traits.h"
#include "platform/x11/xdnd.h"
#include "render/stack-view.h"
#include "stacks/stack.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

namespace {

// The base set of events the window asks for. openInputContext selects again with this mask plus
// the input method's, because XSelectInput replaces the whole selection. handleX11Event has a case
// for each kind of event these bits bring in, except for events it lets fall to its default.
constexpr long kEventMask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                            LeaveWindowMask | FocusChangeMask | StructureNotifyMask;

// The first code point of UTF-8 text, 0 for none or a malformed start.
char32_t FirstCodePoint(const char* text, int length) {
    if (length <= 0)
        return 0;
    auto byte = [text](int i) { return uint8_t(text[i]); };
    uint8_t lead = byte(0);
    // The number of continuation bytes the lead announces. A byte from 0x80 to 0xBF can't start a
    // character and gives -1, which the next test turns into 0. That test also catches text cut
    // off before its last byte.
    int count = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (count < 0 || count >= length)
        return 0;
    // The shift trims the mask to the payload bits of the lead: 0x1F, 0x0F and 0x07 for one, two
    // and three continuation bytes. For E2 82 AC the count is 2 and the lead gives 2; the loop
    // then makes 0x82 and at last 0x20AC, the euro sign.
    char32_t code = count == 0 ? lead : char32_t(lead & (0x3F >> count));
    for (int i = 1; i <= count; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    return code;
}

} // namespace

// Takes charge of an X window that exists already, and the destructor destroys it. Properties,
// title, shape and input context are set by create, which is the one caller.
KwX11StackWindow::KwX11StackWindow(KwX11Display& display, KwStack& stack, Window window)
    : display_(display), stack_(&stack), window_(window) {}

// Makes the X window, wraps it, then sets all its properties while it is still unmapped, so that
// the window manager finds them complete at the first map. Null comes back without a connection,
// without a window or without memory, and in the last case the X window is destroyed first.
KwX11StackWindow* KwX11StackWindow::create(KwX11Display& display, KwStack& stack,
                                           const KwStackWindowSpec& spec) {
    Display* x_display = display.getXDisplay();
    if (x_display == nullptr)
        return nullptr;
    // The traits are needed here just for override-redirect, which is given at creation;
    // applyTraits works them out again from the same fields for the rest.
    KwX11WindowTraits traits =
        KwX11WindowTraitsFor(spec.mode, spec.decorations_set, spec.decorations, spec.resizable);
    // The stack's rectangle is logical; the window and the view's surface are device pixels.
    KwRectangle device = display.logicalToScreenRect(spec.rect);
    if (KwStackView* view = KwStackGetView(stack))
        view->setContentScale(float(display.getScale()));
    XSetWindowAttributes attributes{};
    attributes.override_redirect = traits.override_redirect ? True : False;
    // With no background the server paints nothing into newly exposed areas, so they don't flash
    // before present fills them. The north-west gravity below keeps the old pixels at the top left
    // through a resize instead of discarding them.
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = kEventMask;
    Window window = XCreateWindow(
        x_display, display.getXRootWindow(), device.x, device.y,
        std::max<unsigned>(device.width, 1), std::max<unsigned>(device.height, 1), 0,
        CopyFromParent, InputOutput, CopyFromParent,
        CWOverrideRedirect | CWBackPixmap | CWBitGravity | CWEventMask, &attributes);
    if (window == 0)
        return nullptr;
    auto* result = new (std::nothrow) KwX11StackWindow(display, stack, window);
    if (result == nullptr) {
        XDestroyWindow(x_display, window);
        return nullptr;
    }
    result->last_rect_ = spec.rect;
    result->applyTraits(spec);
    result->applyShape();
    // Set directly and before setTitle, so that the first title is written once with its mark.
    // setModifiedMark would write a title that isn't known yet.
    result->modified_ = (stack.getFlags2() & kKwStackFlag2ModifiedMark) != 0;
    result->setTitle(spec.title);
    if ((stack.getFlags2() & kKwStackFlag2IgnoreMouseEvents) != 0)
        result->setIgnoreMouse(true);
    result->applyIcon();
    result->openInputContext();
    // Registered last, so events are handed to the object only once it is fully set up.
    display.setWindowHandler(window, result);
    return result;
}

// The handler is unregistered before anything is destroyed, so the display no longer leads to this
// object. The input context goes before the window because it was made with that window as its
// client and focus window.
KwX11StackWindow::~KwX11StackWindow() {
    display_.setWindowHandler(window_, nullptr);
    // Stacks still open at shutdown are destroyed after the connection closed, which took their
    // windows and input contexts with it.
    if (Display* x_display = display_.getXDisplay()) {
        if (input_context_ != nullptr)
            XDestroyIC(input_context_);
        XDestroyWindow(x_display, window_);
    }
}

// Null when the handle no longer leads to an object, which is why the event handlers test the
// result before they post anything. The cast holds because the constructor and setStack put
// nothing but a KwStack in the handle.
KwStack* KwX11StackWindow::stack() const {
    return static_cast<KwStack*>(stack_.getObject());
}

// The window keeps its title until the new stack sets its own, but its mark, its pass-through and
// its icon are the new stack's at once.
void KwX11StackWindow::setStack(KwStack& stack) {
    // The handle changes first, since applyIcon below reads the icon through stack().
    stack_.setObject(&stack);
    setModifiedMark((stack.getFlags2() & kKwStackFlag2ModifiedMark) != 0);
    setIgnoreMouse((stack.getFlags2() & kKwStackFlag2IgnoreMouseEvents) != 0);
    applyIcon();
}

KwStackBase* KwX11StackWindow::getX11Stack() {
    return stack();
}

// Replaces the whole property. The count is in elements, not bytes, and Xlib reads format 32 data
// as an array of long even where long has 64 bits, so callers must pass longs or Atoms there, not
// 32-bit integers.
void KwX11StackWindow::setProperty(const char* name, const char* type, int format,
                                   const void* data, int count) {
    XChangeProperty(display_.getXDisplay(), window_, display_.getAtom(name),
                    display_.getAtom(type), format, PropModeReplace,
                    static_cast<const unsigned char*>(data), count);
}

// Everything the window manager reads before the window is first mapped: the protocols, the
// class, the type, the frame, the state, the size limits and the owner.
void KwX11StackWindow::applyTraits(const KwStackWindowSpec& spec) {
    Display* x_display = display_.getXDisplay();
    KwX11WindowTraits traits =
        KwX11WindowTraitsFor(spec.mode, spec.decorations_set, spec.decorations, spec.resizable);
    // Having announced this protocol, the client gets a message when the user closes the window
    // and may decide for itself; handleClientMessage picks it up. Without it a window manager
    // would typically cut the connection.
    Atom protocols[] = {display_.getAtom("WM_DELETE_WINDOW")};
    XSetWMProtocols(x_display, window_, protocols, 1);
    KwXdndMarkAware(display_, window_);
    // Xlib declares these fields as plain char pointers but just reads them here, so the casts let
    // literals serve.
    XClassHint class_hint{const_cast<char*>("orvane"), const_cast<char*>("Orvane")};
    XSetClassHint(x_display, window_, &class_hint);
    XWMHints wm_hints{};
    wm_hints.flags = InputHint | StateHint;
    // A tooltip tells the window manager not to give it the keyboard focus, so that showing one
    // doesn't take typing away from the window in use.
    wm_hints.input = KwStackWindowKindForMode(spec.mode) == KwStackWindowKind::kTooltip ? False
                                                                                       : True;
    wm_hints.initial_state = NormalState;
    XSetWMHints(x_display, window_, &wm_hints);

    Atom type = display_.getAtom(traits.type);
    setProperty("_NET_WM_WINDOW_TYPE", "ATOM", 32, &type, 1);
    // Five longs in the order the Motif hints expect: flags, functions, decorations, input mode,
    // status. The flags mark the second and third as valid, so the two zeros are ignored.
    long motif[5] = {long(kKwMotifHintsFunctions | kKwMotifHintsDecorations),
                     long(traits.functions), long(traits.decorations), 0, 0};
    setProperty("_MOTIF_WM_HINTS", "_MOTIF_WM_HINTS", 32, motif, 5);
    // Three places suffice because each of the three tests below adds at most one atom. With none
    // added the property is written empty, and nothing is read from the array.
    Atom states[3];
    int state_count = 0;
    if (traits.above)
        states[state_count++] = display_.getAtom("_NET_WM_STATE_ABOVE");
    if (traits.modal)
        states[state_count++] = display_.getAtom("_NET_WM_STATE_MODAL");
    if (traits.skip_taskbar)
        states[state_count++] = display_.getAtom("_NET_WM_STATE_SKIP_TASKBAR");
    setProperty("_NET_WM_STATE", "ATOM", 32, states, state_count);

    KwX11SizeLimits limits = KwX11SizeLimitsFor(spec, display_.getScale());
    KwRectangle device = display_.logicalToScreenRect(spec.rect);
    XSizeHints size_hints{};
    // The US flags present position and size as the user's choice, which window managers tend to
    // honour rather than placing the window themselves. The values are device pixels, like those
    // given to XCreateWindow.
    size_hints.flags = USPosition | USSize | PMinSize | PMaxSize;
    size_hints.x = device.x;
    size_hints.y = device.y;
    size_hints.width = device.width;
    size_hints.height = device.height;
    size_hints.min_width = limits.min_width;
    size_hints.min_height = limits.min_height;
    size_hints.max_width = limits.max_width;
    size_hints.max_height = limits.max_height;
    XSetWMNormalHints(x_display, window_, &size_hints);
    // The owner's handle is turned back into its window object, so it must be a window of this
    // class that still exists.
    if (traits.transient && spec.owner != nullptr)
        XSetTransientForHint(x_display, window_, from(spec.owner)->getXWindow());
}

// Gives the window an input context for composed text. On any early return input_context_ stays
// null, and handleKey falls back to XLookupString.
void KwX11StackWindow::openInputContext() {
    XIM method = display_.getInputMethod();
    if (method == nullptr)
        return;
    input_context_ = XCreateIC(method, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                               XNClientWindow, window_, XNFocusWindow, window_, nullptr);
    if (input_context_ == nullptr)
        return;
    long filter = 0;
    // XGetICValues returns null on success. The input method may need events of its own to work,
    // and they are added to the base mask since a selection replaces the one before.
    if (XGetICValues(input_context_, XNFilterEvents, &filter, nullptr) == nullptr)
        XSelectInput(display_.getXDisplay(), window_, kEventMask | filter);
}

void KwX11StackWindow::show() {
    XMapRaised(display_.getXDisplay(), window_);
}

void KwX11StackWindow::hide() {
    // Marks the coming UnmapNotify as the engine's own; otherwise handleX11Event would take it for
    // the user minimising the window and iconify the stack.
    hiding_ = true;
    // Withdrawing, unlike a plain unmap, also tells the window manager to drop a window that is
    // iconified at the moment.
    XWithdrawWindow(display_.getXDisplay(), window_, display_.getXScreen());
}

void KwX11StackWindow::raise() {
    XRaiseWindow(display_.getXDisplay(), window_);
}

void KwX11StackWindow::setTitle(KwStringRef title) {
    // A null title counts as empty. The text is kept without the mark, so setModifiedMark can add
    // or remove the "*" later without asking for the title again.
    title_ = title != nullptr ? KwUTF8TextOf(title) : std::string();
    writeTitle();
}

// The desktop's mark of a document with changes not saved is a "*" before its title.
void KwX11StackWindow::writeTitle() {
    std::string text = modified_ ? "*" + title_ : title_;
    // The same UTF-8 bytes go to the newer names and the old WM_NAME, so window managers that read
    // just one of them agree. Properties carry their length, so no closing zero is sent.
    for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME", "WM_NAME"})
        setProperty(name, "UTF8_STRING", 8, text.data(), int(text.size()));
}

void KwX11StackWindow::setModifiedMark(bool modified) {
    if (modified == modified_)
        return;
    modified_ = modified;
    writeTitle();
}

// Input shapes came with version 1.1 of the shape extension; without them the window keeps
// taking the pointer.
void KwX11StackWindow::setIgnoreMouse(bool ignore) {
    Display* x = display_.getXDisplay();
    int major = 0, minor = 0;
    if (!XShapeQueryVersion(x, &major, &minor) || (major == 1 && minor < 1))
        return;
    // An empty list of rectangles makes an empty input region, so the pointer reaches what lies
    // below. A mask of None removes the region again, and the whole window takes input as by
    // default.
    if (ignore)
        XShapeCombineRectangles(x, window_, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    else
        XShapeCombineMask(x, window_, ShapeInput, 0, 0, None, ShapeSet);
}

// _NET_WM_ICON: the width, the height, then each pixel as unpremultiplied ARGB, each in a long.
// An image above the largest icon size is scaled down to it first.
void KwX11StackWindow::applyIcon() {
    constexpr uint32_t kLargestIcon = 256;
    Display* x = display_.getXDisplay();
    KwStack* owner = stack();
    KwImageBitmap* picture = owner != nullptr ? KwPictureOfImageId(owner, owner->getIconId()) : nullptr;
    if (picture != nullptr && (picture->width > kLargestIcon || picture->height > kLargestIcon))
        picture = KwPictureAtScale(picture,
                                   double(kLargestIcon) / std::max(picture->width, picture->height));
    Atom icon = display_.getAtom("_NET_WM_ICON");
    // Tested after the scaling, so a stack without an icon and a scaling that gave nothing both
    // end here. The old icon is removed rather than left standing, which matters when setStack
    // brings in a stack without one.
    if (picture == nullptr) {
        XDeleteProperty(x, window_, icon);
        return;
    }
    // The element is unsigned long because Xlib takes format 32 data as longs; a vector of
    // uint32_t would be misread where long has 64 bits.
    std::vector<unsigned long> data;
    data.reserve(2 + size_t(picture->width) * picture->height);
    data.push_back(picture->width);
    data.push_back(picture->height);
    for (uint32_t row = 0; row < picture->height; row++) {
        // Rows are found by the stride in bytes, as a row may be longer than its visible pixels.
        const auto* pixels = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const uint8_t*>(picture->data) + size_t(row) * picture->stride);
        for (uint32_t column = 0; column < picture->width; column++) {
            uint32_t alpha = pixels[column] >> 24;
            // A wholly clear pixel has no colour to recover, since unpremultiplying divides by
            // alpha, so it is written as 0.
            data.push_back(alpha == 0 ? 0 : KwUnpremultiplyPixel(pixels[column], alpha));
        }
    }
    KwImageBitmapDestroy(picture);
    XChangeProperty(x, window_, icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
}

void KwX11StackWindow::setRect(KwRectangle rect) {
    // Kept in logical units and before the request goes out, so that handleConfigure can compare
    // the window's new place with what the stack asked for.
    last_rect_ = rect;
    KwRectangle device = display_.logicalToScreenRect(rect);
    XMoveResizeWindow(display_.getXDisplay(), window_, device.x, device.y,
                      std::max<unsigned>(device.width, 1), std::max<unsigned>(device.height, 1));
}

// Asks the server for the content's current rectangle. A window manager may put the window inside
// a frame, and then the attributes' own x and y are relative to that frame, so the origin is
// translated to the root window instead. On false the caller's rectangle is untouched.
bool KwX11StackWindow::getRect(KwRectangle& r_rect) {
    Display* x_display = display_.getXDisplay();
    XWindowAttributes attributes{};
    int x = 0, y = 0;
    Window child = 0;
    if (!XGetWindowAttributes(x_display, window_, &attributes) ||
        !XTranslateCoordinates(x_display, window_, display_.getXRootWindow(), 0, 0, &x, &y,
                               &child))
        return false;
    r_rect = display_.screenToLogicalRect(KwClampedRect(x, y, attributes.width, attributes.height));
    return true;
}

void KwX11StackWindow::setOwner(KwX11StackWindow* owner) {
    Display* x_display = display_.getXDisplay();
    if (owner != nullptr)
        XSetTransientForHint(x_display, window_, owner->getXWindow());
    else
        XDeleteProperty(x_display, window_, display_.getAtom("WM_TRANSIENT_FOR"));
}

void KwX11StackWindow::iconify(bool on) {
    if (on) {
        // The icon is written anew before the window is minimised, so the desktop shows the
        // stack's current one.
        applyIcon();
        XIconifyWindow(display_.getXDisplay(), window_, display_.getXScreen());
    } else {
        XMapRaised(display_.getXDisplay(), window_);
    }
}

void KwX11StackWindow::focus() {
    // X accepts the focus just for a viewable window and answers with an error otherwise, so the
    // window must be mapped by then. If it later goes away, the focus reverts to its parent.
    XSetInputFocus(display_.getXDisplay(), window_, RevertToParent, CurrentTime);
}

void KwX11StackWindow::setOpacity(uint8_t alpha) {
    uint32_t opacity = 0;
    // False means that this alpha needs no property, and the property is then removed so that an
    // earlier opacity doesn't linger.
    if (!KwX11OpacityForAlpha(alpha, opacity)) {
        XDeleteProperty(display_.getXDisplay(), window_,
                        display_.getAtom("_NET_WM_WINDOW_OPACITY"));
        return;
    }
    // Widened to long because setProperty passes format 32 data on as longs.
    long value = long(opacity);
    setProperty("_NET_WM_WINDOW_OPACITY", "CARDINAL", 32, &value, 1);
}

// The view's surface holds the window's pixels, 32 bits each in the order of a 24- or 32-bit
// true-colour visual: they go to the window as they are, only inside the area asked. (cairo's
// Xlib surfaces would do the same through XRender, but keep an allocation past the connection.)
void KwX11StackWindow::applyShape() {
    Display* x = display_.getXDisplay();
    int shape_events = 0, shape_errors = 0;
    KwStack* shaped = stack();
    uint32_t image_id = shaped != nullptr ? shaped->getWindowShape() : 0;
    // An image id of 0 stands for a stack without a shape, and the window then keeps its plain
    // rectangle.
    if (image_id == 0 || !XShapeQueryExtension(x, &shape_events, &shape_errors))
        return;
    KwImageBitmap* picture =
        KwPictureAtScale(KwPictureOfImageId(shaped, image_id), display_.getScale());
    if (picture == nullptr)
        return;
    std::string mask = KwShapeMaskBits(picture, 1);
    Pixmap shape = XCreateBitmapFromData(x, window_, mask.data(), picture->width, picture->height);
    if (shape != None) {
        XShapeCombineMask(x, window_, ShapeBounding, 0, 0, shape, ShapeSet);
        // The server has made its own region from the mask, so the pixmap can go at once.
        XFreePixmap(x, shape);
    }
    KwImageBitmapDestroy(picture);
}

bool KwX11StackWindow::shapeRounded(KwRectangle rect, int radius) {
    Display* x = display_.getXDisplay();
    int shape_events = 0, shape_errors = 0;
    if (!XShapeQueryExtension(x, &shape_events, &shape_errors))
        return false;
    double scale = display_.getScale();
    int width = int(std::lround(rect.width * scale)), height = int(std::lround(rect.height * scale));
    // The radius is held to half of each side, so opposite corners never overlap and no row gets a
    // negative width.
    int r = std::min({int(std::lround(radius * scale)), width / 2, height / 2});
    if (width <= 0 || height <= 0)
        return false;
    // Each row of a corner is as wide as the circle is there, measured at the row's middle.
    std::vector<XRectangle> rows;
    auto row = [&](int y, int inset) {
        rows.push_back({short(inset), short(y), static_cast<unsigned short>(width - 2 * inset), 1});
    };
    // How far row y starts from the edge. With a radius of 4, row 0 has dy 3.5 and 4 - sqrt(16 -
    // 12.25) is about 2.06, so 2; the next rows give 1, 0 and 0. In a window 100 wide those rows
    // are 96, 98, 100 and 100 pixels.
    auto inset = [&](int y) {
        double dy = r - y - 0.5;
        return int(std::lround(r - std::sqrt(std::max(0.0, double(r) * r - dy * dy))));
    };
    for (int y = 0; y < r; y++)
        row(y, inset(y));
    if (height > 2 * r)
        rows.push_back({0, short(r), static_cast<unsigned short>(width),
                        static_cast<unsigned short>(height - 2 * r)});
    // Counts down so that the rows themselves still run from top to bottom. YXBanded promises the
    // server sorted rectangles that don't overlap, and a wrong order would break that promise.
    for (int y = r - 1; y >= 0; y--)
        row(height - 1 - y, inset(y));
    XShapeCombineRectangles(x, window_, ShapeBounding, 0, 0, rows.data(), int(rows.size()),
                            ShapeSet, YXBanded);
    return true;
}

// Clips the area to the surface and copies that part to the same place in the window. Without a
// stack, a view or pixels it does nothing, as it does when the clipped area is empty or the depth
// isn't 24 or 32.
void KwX11StackWindow::present(KwRectangle area) {
    KwStack* owner = stack();
    KwStackView* view = owner != nullptr ? KwStackGetView(*owner) : nullptr;
    if (view == nullptr)
        return;
    const KwGRaster& raster = view->getSurfacePixels();
    Display* x_display = display_.getXDisplay();
    int screen = display_.getXScreen();
    int depth = DefaultDepth(x_display, screen);
    // For an area at x -10 and 50 wide, left becomes 0 and right 40. Xlib must not be asked to
    // read outside the image, and areas from callers may reach past the surface.
    int left = std::max<int>(area.x, 0), top = std::max<int>(area.y, 0);
    int right = std::min<int>(area.x + area.width, int(raster.width));
    int bottom = std::min<int>(area.y + area.height, int(raster.height));
    if (raster.pixels == nullptr || left >= right || top >= bottom || (depth != 24 && depth != 32))
        return;
    // The image describes the view's memory in place, without a copy.
    XImage* image = XCreateImage(x_display, DefaultVisual(x_display, screen), unsigned(depth),
                                 ZPixmap, 0, static_cast<char*>(raster.pixels), raster.width,
                                 raster.height, 32, int(raster.stride));
    if (image == nullptr)
        return;
    XPutImage(x_display, window_, DefaultGC(x_display, screen), image, left, top, left, top,
              unsigned(right - left), unsigned(bottom - top));
    // XDestroyImage frees the data it points to, so the pointer is taken out first; otherwise the
    // view's surface would be freed beneath it.
    image->data = nullptr; // the view's
    XDestroyImage(image);
}

// A window point: the connection's logical coordinates, then the card's through the view.
KwPoint KwX11StackWindow::logicalPoint(int x, int y) const {
    KwPoint point = display_.screenToLogicalPoint(KwClampedPoint(x, y));
    KwStack* owner = stack();
    KwStackView* view = owner != nullptr ? KwStackGetView(*owner) : nullptr;
    return view != nullptr ? view->windowToCardPoint(point.x, point.y) : point;
}

static uint16_t ModifiersOf(unsigned state) {
    // A replayed event keeps the modifiers recorded when it came.
    return Kweventcontext.live ? KwX11ModifiersFromState(state) : Kwmodifierstate;
}

void KwX11StackWindow::handleKey(XKeyEvent& event) {
    KwStack* owner = stack();
    if (owner == nullptr)
        return;
    char text[64];
    KeySym keysym = NoSymbol;
    int length = 0;
    char32_t typed = 0;
    if (event.type == KeyPress && input_context_ != nullptr) {
        Status status = 0;
        length = Xutf8LookupString(input_context_, &event, text, sizeof text, &keysym, &status);
        // On a buffer overflow Xlib returns the length it would need and leaves the text
        // unwritten, so a length without characters in the status must not be used. The key symbol
        // is likewise valid just for the two statuses below.
        if (status != XLookupChars && status != XLookupBoth)
            length = 0;
        if (status != XLookupKeySym && status != XLookupBoth)
            keysym = NoSymbol;
        typed = FirstCodePoint(text, length);
    } else if (event.type == KeyPress) {
        // Without an input method the text is Latin-1.
        length = XLookupString(&event, text, sizeof text, &keysym, nullptr);
        typed = length > 0 ? char32_t(uint8_t(text[0])) : 0;
    }
    uint16_t modifiers = ModifiersOf(event.state);
    uint8_t keycode = uint8_t(event.keycode);
    // A release passes only its keycode and modifiers, as text is looked up for presses alone;
    // what goes up must come from what keys_ was told at the press. One X event may give no step
    // or several, posted in their order.
    KwX11KeySteps steps =
        event.type == KeyPress
            ? keys_.press(keycode, KwX11TranslateKey(uint32_t(keysym), typed, modifiers))
            : keys_.release(keycode, modifiers);
    for (uint32_t i = 0; i < steps.count; ++i) {
        const KwX11KeyStep& step = steps.steps[i];
        KwPostStackKey(*owner, step.down, step.key.character, step.key.keysym,
                       step.key.modifiers);
    }
    // An event that gave no step is left unmarked.
    if (steps.count != 0)
        Kweventcontext.handled = Kweventcontext.inputDispatched = true;
}

void KwX11StackWindow::handleButton(XButtonEvent& event) {
    KwStack* owner = stack();
    KwX11Button button = KwX11ButtonFromX(event.button);
    if (owner == nullptr || button.kind == KwX11Button::Kind::kNone)
        return;
    uint16_t modifiers = ModifiersOf(event.state);
    bool press = event.type == ButtonPress;
    if (button.kind == KwX11Button::Kind::kWheel) {
        // The wheel's release carries nothing.
        if (press) {
            KwWheelDeltas deltas = KwX11WheelDeltas(button.keysym);
            KwEventQueuePostMouseWheel(owner, uint32_t(event.time), modifiers, deltas.horizontal,
                                       deltas.vertical);
            Kweventcontext.handled = true;
        }
        return;
    }
    KwPoint point = logicalPoint(event.x, event.y);
    // X counts buttons from 1 and the queue from 0, so button 1 is posted as 0.
    uint16_t queue_button = uint16_t(button.button - 1);
    if (press) {
        // A press can arrive before the engine counts the pointer as being in this stack. The
        // focus is posted first, then the position, then the press, so the press finds both its
        // stack and its place.
        if (!Kwmousestack.refersTo(owner))
            KwEventQueuePostMouseFocus(owner, uint32_t(event.time), true);
        KwEventQueuePostMousePosition(owner, uint32_t(event.time), modifiers, point.x, point.y);
        KwEventQueuePostMousePress(owner, uint32_t(event.time), modifiers, kKwMouseButtonDown,
                                   queue_button);
    } else {
        KwEventQueuePostMousePress(owner, uint32_t(event.time), modifiers, kKwMouseButtonUp,
                                   queue_button);
        display_.endGrabOfRelease(); // a grab lasts while the button is held, or is held on
        // The pointer left while the button held it: it leaves now.
        if (left_while_held_) {
            left_while_held_ = false;
            KwEventQueuePostMouseFocus(owner, uint32_t(event.time), false);
        }
    }
    Kweventcontext.handled = Kweventcontext.inputDispatched = true;
}

void KwX11StackWindow::handleMotion(XMotionEvent& event) {
    KwStack* owner = stack();
    if (owner == nullptr)
        return;
    KwPoint point = logicalPoint(event.x, event.y);
    // Device pixels can fall on the same logical point, and such moves are dropped here.
    // last_pointer_ starts at -32768 in both directions, far from ordinary positions, so the first
    // motion gets through.
    if (point.x == last_pointer_.x && point.y == last_pointer_.y)
        return;
    last_pointer_ = point;
    // The event queue starts a drag when a held press has moved the drag distance.
    KwEventQueuePostMousePosition(owner, uint32_t(event.time), ModifiersOf(event.state), point.x,
                                  point.y);
    Kweventcontext.handled = true;
}

// A move or resize of the window, by the user or the window manager: the stack follows. The
// engine's own (setRect) leaves the rectangle as the stack has it and changes nothing.
void KwX11StackWindow::handleConfigure(XConfigureEvent&) {
    KwStack* owner = stack();
    KwRectangle now = {0, 0, 0, 0};
    // The event's own numbers are ignored, since under a window manager's frame they may be
    // relative to that frame; getRect reads the place on the screen instead.
    if (owner != nullptr && getRect(now) && KwStackFollowWindow(*owner, now, last_rect_))
        Kweventcontext.handled = true;
}

// Passes the user's wish to the stack and destroys nothing here; the window goes when the engine
// calls destroyWindow.
void KwX11StackWindow::requestClose() {
    if (KwRequestStackClose(stack()))
        Kweventcontext.handled = true;
}

void KwX11StackWindow::handleClientMessage(XClientMessageEvent& event) {
    if (event.message_type == display_.getAtom("WM_PROTOCOLS") && event.format == 32 &&
        Atom(event.data.l[0]) == display_.getAtom("WM_DELETE_WINDOW"))
        requestClose();
    else
        KwXdndHandleClientMessage(display_, window_, stack(), event);
}

void KwX11StackWindow::handleX11Event(XEvent& event) {
    KwStack* owner = stack();
    switch (event.type) {
    case Expose:
        // Each exposed rectangle is copied as it comes, from the pixels the view already has,
        // without a redraw of the stack.
        present(KwRectangle{int16_t(event.xexpose.x), int16_t(event.xexpose.y),
                            uint16_t(event.xexpose.width), uint16_t(event.xexpose.height)});
        break;
    case KeyPress:
    case KeyRelease:
        handleKey(event.xkey);
        break;
    case ButtonPress:
    case ButtonRelease:
        handleButton(event.xbutton);
        break;
    case MotionNotify:
        handleMotion(event.xmotion);
        break;
    case EnterNotify:
        // Crossings caused by a grab starting or ending have other modes and are skipped, as the
        // pointer hasn't really moved. A return with the button still held clears the pending
        // leave, so the release won't post one.
        if (owner != nullptr && event.xcrossing.mode == NotifyNormal) {
            left_while_held_ = false;
            KwEventQueuePostMouseFocus(owner, uint32_t(event.xcrossing.time), true);
            Kweventcontext.handled = true;
        }
        break;
    case LeaveNotify:
        if (owner != nullptr && event.xcrossing.mode == NotifyNormal) {
            constexpr unsigned kButtons = Button1Mask | Button2Mask | Button3Mask;
            if ((event.xcrossing.state & kButtons) != 0)
                left_while_held_ = true;
            else
                KwEventQueuePostMouseFocus(owner, uint32_t(event.xcrossing.time), false);
            Kweventcontext.handled = true;
        }
        break;
    case FocusIn:
    case FocusOut:
        // NotifyPointer tells of focus that merely follows the pointer's place, and the grab modes
        // of a keyboard borrowed for a moment, such as for a window manager's shortcut. Neither
        // changes which window the user works in.
        if (owner != nullptr && event.xfocus.detail != NotifyPointer &&
            event.xfocus.mode != NotifyGrab && event.xfocus.mode != NotifyUngrab) {
            if (input_context_ != nullptr)
                (event.type == FocusIn ? XSetICFocus : XUnsetICFocus)(input_context_);
            KwEventQueuePostKeyFocus(owner, event.type == FocusIn);
            Kweventcontext.handled = true;
        }
        break;
    case ConfigureNotify:
        handleConfigure(event.xconfigure);
        break;
    case UnmapNotify:
        // Unmapped by the window manager, not by the engine: the user minimised it.
        if (owner != nullptr && !hiding_ && !owner->isIconic())
            owner->iconify();
        // Cleared by a map as well, because hiding a window that is already unmapped brings no
        // UnmapNotify, and a mark left over would swallow the user's next minimise.
        hiding_ = false;
        break;
    case MapNotify:
        hiding_ = false;
        // The window came back by the desktop's doing while the stack still counts as iconic, so
        // the stack is brought into line. After the engine's own uniconify the stack may already
        // agree, and nothing happens.
        if (owner != nullptr && owner->isIconic())
            owner->uniconify();
        break;
    case ClientMessage:
        handleClientMessage(event.xclient);
        break;
    default:
        break;
    }
}

// --- the display connection's stack-window operations ---

bool KwX11Display::createStackWindow(KwStackBase* stack, const KwStackWindowSpec& spec,
                                     KwWindowRef& r_window) {
    KwX11StackWindow* window =
        stack != nullptr ? KwX11StackWindow::create(*this, *static_cast<KwStack*>(stack), spec)
                         : nullptr;
    // On failure the caller's handle is set to null as well, so it never keeps an older value.
    r_window = window != nullptr ? window->asRef() : nullptr;
    return window != nullptr;
}

void* KwX11Display::getNativeView(KwStackBase* stack) {
    KwWindowRef window = stack != nullptr ? static_cast<KwStack*>(stack)->getWindowRef() : nullptr;
    // The result is the X window's number carried in a pointer type, not an address, and must not
    // be dereferenced. Null stands for a stack without a window.
    return window != nullptr
               ? reinterpret_cast<void*>(uintptr_t(KwX11StackWindow::from(window)->getXWindow()))
               : nullptr;
}

void KwX11Display::destroyWindow(KwWindowRef window) {
    // The destructor does the rest, unregistering the handler and destroying the X window; the
    // handle is dead afterwards. Deleting null does nothing.
    delete KwX11StackWindow::from(window);
}

// Menus and tooltips bypass the window manager and so are above the others once raised.
void KwX11Display::showWindow(KwWindowRef window, bool) {
    // The handle is used without a null test, here and in the other plain forwarders below, so
    // callers must pass a window that exists.
    KwX11StackWindow::from(window)->show();
}

void KwX11Display::hideWindow(KwWindowRef window) {
    KwX11StackWindow::from(window)->hide();
}

void KwX11Display::raiseWindow(KwWindowRef window) {
    KwX11StackWindow::from(window)->raise();
}

void KwX11Display::setWindowName(KwWindowRef window, KwStringRef title) {
    KwX11StackWindow::from(window)->setTitle(title);
}

void KwX11Display::setWindowRect(KwWindowRef window, KwRectangle rect) {
    KwX11StackWindow::from(window)->setRect(rect);
}

bool KwX11Display::getWindowGeometry(KwWindowRef window, KwRectangle& r_rect) {
    return window != nullptr && KwX11StackWindow::from(window)->getRect(r_rect);
}

void KwX11Display::setWindowOwner(KwWindowRef window, KwWindowRef owner) {
    // A null owner comes through the cast as null, and setOwner then removes the hint.
    KwX11StackWindow::from(window)->setOwner(KwX11StackWindow::from(owner));
}

void KwX11Display::iconifyWindow(KwWindowRef window, bool on) {
    KwX11StackWindow::from(window)->iconify(on);
}

uintptr_t KwX11Display::getWindowId(KwWindowRef window) {
    // 0 is never the number of a real X window, so it can stand for no window.
    return window != nullptr ? uintptr_t(KwX11StackWindow::from(window)->getXWindow()) : 0;
}

void KwX11Display::setInputFocus(KwWindowRef window) {
    if (window != nullptr)
        KwX11StackWindow::from(window)->focus();
}

void KwX11Display::presentWindow(KwWindowRef window, KwRectangle area) {
    KwX11StackWindow::from(window)->present(area);
}

void KwX11Display::setWindowOpacity(KwWindowRef window, uint8_t alpha) {
    KwX11StackWindow::from(window)->setOpacity(alpha);
}

void KwX11Display::setWindowModifiedMark(KwWindowRef window, bool modified) {
    KwX11StackWindow::from(window)->setModifiedMark(modified);
}

void KwX11Display::setWindowIgnoresMouse(KwWindowRef window, bool ignore) {
    KwX11StackWindow::from(window)->setIgnoreMouse(ignore);
}

void KwX11Display::updateWindowIcon(KwWindowRef window) {
    KwX11StackWindow::from(window)->applyIcon();
}

void KwX11Display::setWindowStack(KwWindowRef window, KwStackBase* stack) {
    // The X window itself stays as it is, with its place and its mapping; just the stack behind it
    // changes.
    if (window != nullptr && stack != nullptr)
        KwX11StackWindow::from(window)->setStack(*static_cast<KwStack*>(stack));
}
