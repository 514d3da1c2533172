// The status icon's window in the tray: docking, painting, and the clicks on it.
#include "platform/x11/status-icon.h"

#include "base/engine-settings.h"
#include "base/value-helpers.h"
#include "images/image-bitmap.h"
#include "platform/bitmap-conversions.h"
#include "platform/event-context.h"
#include "platform/x11/x11-bitmaps.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

#include <cstdlib>
#include <string>

namespace {
// The tray protocol's request to embed a window, and the embedding protocol's "mapped" flag.
constexpr long kSystemTrayRequestDock = 0;
constexpr unsigned long kXEmbedMapped = 1;
} // namespace

KwX11StatusIcon::~KwX11StatusIcon() {
    remove();
}

void KwX11StatusIcon::remove() {
    if (icon_ != nullptr)
        KwImageBitmapDestroy(icon_);
    icon_ = nullptr;
    if (window_ == None)
        return;
    display_.setWindowHandler(window_, nullptr);
    if (Display* x = display_.getXDisplay()) {
        XDestroyWindow(x, window_);
        XFlush(x);
    }
    window_ = None;
}

void KwX11StatusIcon::set(uint32_t image_id, KwStringRef menu_text, KwStringRef tooltip) {
    Display* x = display_.getXDisplay();
    KwImageBitmap* icon =
        x != nullptr ? KwIconFromImageId(image_id, kIconSize, kIconSize) : nullptr;
    menu_.clear();
    if (icon == nullptr) {
        remove();
        return;
    }
    if (icon_ != nullptr)
        KwImageBitmapDestroy(icon_);
    icon_ = icon;
    image_id_ = image_id;
    if (window_ == None && !createAndDock()) {
        remove();
        return;
    }
    std::string tip = KwStatusTooltipText(tooltip);
    XChangeProperty(x, window_, display_.getAtom("_NET_WM_NAME"), display_.getAtom("UTF8_STRING"),
                    8, PropModeReplace, reinterpret_cast<const unsigned char*>(tip.data()),
                    int(tip.size()));
    XStoreName(x, window_, tip.c_str());
    if (menu_text != nullptr)
        menu_ = KwBuildStatusMenu(KwUTF8TextOf(menu_text));
    XClearArea(x, window_, 0, 0, 0, 0, True);
    XFlush(x);
}

// Where no tray runs the icon has nowhere to be shown, as when the system refuses to add it.
bool KwX11StatusIcon::createAndDock() {
    Display* x = display_.getXDisplay();
    std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(display_.getXScreen());
    Window tray = XGetSelectionOwner(x, display_.getAtom(selection.c_str()));
    if (tray == None)
        return false;
    XSetWindowAttributes attributes{};
    attributes.event_mask =
        ExposureMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    attributes.background_pixmap = ParentRelative;
    window_ =
        XCreateWindow(x, display_.getXRootWindow(), 0, 0, kIconSize, kIconSize, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWEventMask | CWBackPixmap, &attributes);
    if (window_ == None)
        return false;
    display_.setWindowHandler(window_, this);
    unsigned long embed_info[2] = {0, kXEmbedMapped};
    Atom info = display_.getAtom("_XEMBED_INFO");
    XChangeProperty(x, window_, info, info, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(embed_info), 2);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = tray;
    request.xclient.message_type = display_.getAtom("_NET_SYSTEM_TRAY_OPCODE");
    request.xclient.format = 32;
    request.xclient.data.l[0] = CurrentTime;
    request.xclient.data.l[1] = kSystemTrayRequestDock;
    request.xclient.data.l[2] = long(window_);
    XSendEvent(x, tray, False, NoEventMask, &request);
    XSync(x, False);
    return KwX11Display::takeLastError() == 0;
}

// The icon over white where it is partly transparent; where it is clear the window is cut away,
// so the tray shows through.
void KwX11StatusIcon::paint() {
    Display* x = display_.getXDisplay();
    XWindowAttributes attributes{};
    if (x == nullptr || icon_ == nullptr || !XGetWindowAttributes(x, window_, &attributes) ||
        attributes.width <= 0 || attributes.height <= 0)
        return;
    uint32_t width = uint32_t(attributes.width), height = uint32_t(attributes.height);
    if (icon_->width != width || icon_->height != height)
        if (KwImageBitmap* resized = KwIconFromImageId(image_id_, width, height)) {
            KwImageBitmapDestroy(icon_);
            icon_ = resized;
        }
    KwImageBitmap* shown = nullptr;
    if (!KwImageBitmapCopy(icon_, shown))
        return;
    std::string mask = KwShapeMaskBits(shown, 128);
    KwFlattenBitmapOntoWhite(shown);
    int shape_events = 0, shape_errors = 0;
    Pixmap shape = XShapeQueryExtension(x, &shape_events, &shape_errors)
                       ? XCreateBitmapFromData(x, window_, mask.data(), shown->width, shown->height)
                       : None;
    if (shape != None) {
        XShapeCombineMask(x, window_, ShapeBounding, 0, 0, shape, ShapeSet);
        XFreePixmap(x, shape);
    }
    KwX11PutBitmap(x, window_, DefaultGC(x, display_.getXScreen()), attributes.depth, shown, 0, 0);
    KwImageBitmapDestroy(shown);
}

void KwX11StatusIcon::send(const KwStatusIconMessage& message) {
    KwStatusIconSend(message);
}

namespace {
// X's middle and right buttons are the icon's 3 and 2.
KwStatusIconButton IconButton(unsigned x_button) {
    return x_button == Button1   ? kKwStatusIconLeft
           : x_button == Button3 ? kKwStatusIconRight
                                 : kKwStatusIconMiddle;
}
} // namespace

// A second press of the same button soon enough and near enough is a double click; a right
// press otherwise opens the menu when there is one.
void KwX11StatusIcon::pressed(XButtonEvent& event) {
    bool double_click = event.button == last_press_button_ &&
                        event.time - last_press_time_ <= Kwdoubleclickinterval &&
                        std::abs(event.x_root - last_press_x_) <= Kwclickdelta &&
                        std::abs(event.y_root - last_press_y_) <= Kwclickdelta;
    if (double_click) {
        last_press_button_ = 0;
        send(clicks_.doubleClicked(IconButton(event.button)));
        return;
    }
    last_press_button_ = event.button;
    last_press_time_ = event.time;
    last_press_x_ = event.x_root;
    last_press_y_ = event.y_root;
    if (event.button != Button3 || menu_.empty())
        return;
    KwStatusIconSendMenuOpening();
    // The handler may have changed the menu: track a copy of what is there now.
    std::vector<KwStatusMenuItem> menu = menu_;
    uint32_t chosen = KwX11TrackStatusMenu(display_, menu, event.x_root, event.y_root);
    // The press's own release belongs to the menu, also when it came before the menu took the
    // pointer: it is no click on the icon.
    XEvent release;
    if (window_ != None &&
        XCheckTypedWindowEvent(display_.getXDisplay(), window_, ButtonRelease, &release) &&
        release.xbutton.button != Button3)
        XPutBackEvent(display_.getXDisplay(), &release);
    if (chosen != 0)
        KwStatusIconSendMenuPick(KwStatusMenuPath(menu, chosen));
}

void KwX11StatusIcon::handleX11Event(XEvent& event) {
    switch (event.type) {
    case Expose:
        if (event.xexpose.count == 0)
            paint();
        Kweventcontext.handled = true;
        break;
    case ButtonPress:
        if (event.xbutton.button <= Button3) {
            pressed(event.xbutton);
            Kweventcontext.handled = Kweventcontext.inputDispatched = true;
        }
        break;
    case ButtonRelease:
        if (event.xbutton.button <= Button3) {
            send(clicks_.released(IconButton(event.xbutton.button)));
            Kweventcontext.handled = Kweventcontext.inputDispatched = true;
        }
        break;
    case DestroyNotify:
        // The tray went away with the window it had taken in.
        if (event.xdestroywindow.window == window_) {
            display_.setWindowHandler(window_, nullptr);
            window_ = None;
        }
        break;
    default:
        break;
    }
}
