// The X11 display connection: connecting, opening and closing, names, scale, coordinates, beep.
#include "platform/x11/x11-display.h"

#include "app/notifications.h"
#include "app/pixel-scale.h"
#include "platform/screen-coordinates.h"
#include "platform/x11/backdrop.h"
#include "platform/x11/status-icon.h"

#include <X11/XKBlib.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <sys/epoll.h>
#include <unistd.h>

KwX11Display* KwX11Display::connect(const char* display_name) {
    Display* display = XOpenDisplay(display_name);
    if (display == nullptr)
        return nullptr;
    auto* connection = new (std::nothrow) KwX11Display(display);
    if (connection == nullptr)
        XCloseDisplay(display);
    return connection;
}

KwX11Display* KwX11Display::current() {
    return dynamic_cast<KwX11Display*>(Kwscreen);
}

KwX11Display::KwX11Display(Display* display)
    : display_(display), screen_(DefaultScreen(display)), root_(RootWindow(display, screen_)) {}

static void ReleaseName(KwNameRef& x_name) {
    if (x_name != nullptr)
        KwValueRelease(x_name);
    x_name = nullptr;
}

KwX11Display::~KwX11Display() {
    close(false);
    ReleaseName(display_name_);
    ReleaseName(vendor_name_);
}

Atom KwX11Display::getAtom(const char* name) {
    auto found = atoms_.find(name);
    if (found != atoms_.end())
        return found->second;
    Atom atom = XInternAtom(display_, name, False);
    atoms_.emplace(name, atom);
    return atom;
}

void KwX11Display::setWindowHandler(Window window, KwX11WindowHandler* handler) {
    if (handler == nullptr)
        handlers_.erase(window);
    else
        handlers_[window] = handler;
}

KwX11WindowHandler* KwX11Display::getWindowHandler(Window window) const {
    auto found = handlers_.find(window);
    return found != handlers_.end() ? found->second : nullptr;
}

// The input method composes with the dead keys and the compose key of the layout, which it reads
// through the character type of the locale: one of UTF-8 is taken when the process has none, so
// that composed text comes as Unicode.
XIM KwX11Display::getInputMethod() {
    if (input_method_tried_ || display_ == nullptr)
        return input_method_;
    input_method_tried_ = true;
    const char* ctype = std::setlocale(LC_CTYPE, nullptr);
    if (ctype == nullptr ||
        (std::strstr(ctype, "UTF-8") == nullptr && std::strstr(ctype, "utf8") == nullptr))
        std::setlocale(LC_CTYPE, "C.UTF-8");
    XSetLocaleModifiers("");
    input_method_ = XOpenIM(display_, nullptr, nullptr, nullptr);
    return input_method_;
}

// The screen's DPI setting is the "Xft.dpi" resource the desktop publishes on the root window;
// without one the screen counts as 96 DPI, a scale of 1.
void KwX11Display::readScreenScale() {
    screen_scale_ = 1.0;
    const char* resources = XResourceManagerString(display_);
    if (resources == nullptr)
        return;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr)
        return;
    char* type = nullptr;
    XrmValue value{};
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
        double dpi = std::strtod(value.addr, nullptr);
        if (dpi > 0 && dpi < 10000)
            screen_scale_ = dpi / 96;
    }
    XrmDestroyDatabase(database);
}

static int s_last_error = 0;

static int RecordError(Display*, XErrorEvent* error) {
    s_last_error = error->error_code;
    return 0;
}

int KwX11Display::takeLastError() {
    return std::exchange(s_last_error, 0);
}

bool KwX11Display::open() {
    if (display_ == nullptr)
        return false;
    XSetErrorHandler(RecordError);
    // The root window tells of work-area changes; RandR of screens that come, go or change.
    XSelectInput(display_, root_, PropertyChangeMask);
    int error_base = 0;
    if (XRRQueryExtension(display_, &randr_event_base_, &error_base))
        XRRSelectInput(display_, root_, RRScreenChangeNotifyMask);
    else
        randr_event_base_ = -1;
    // Key releases of a held key come without the system's repeated release before each press.
    XkbSetDetectableAutoRepeat(display_, True, nullptr);
    readScreenScale();
    if (!makeWaitDescriptor())
        return false;
    clearDisplayInfo();
    const KwDisplayInfo* displays = nullptr;
    getDisplays(false, displays);
    return true;
}

bool KwX11Display::close(bool) {
    // Their windows and the cursors go while the connection is still there.
    freeCursors();
    backdrop_.reset();
    status_icon_.reset();
    if (wait_descriptor_ >= 0)
        ::close(wait_descriptor_);
    wait_descriptor_ = watched_wake_descriptor_ = -1;
    queued_.clear();
    handlers_.clear();
    if (input_method_ != nullptr)
        XCloseIM(input_method_);
    input_method_ = nullptr;
    input_method_tried_ = false;
    atoms_.clear();
    clearDisplayInfo();
    if (display_ != nullptr)
        XCloseDisplay(display_);
    display_ = nullptr;
    return true;
}

// The epoll set holds the X connection and the notification wake event; the wake event is
// watched anew when the notifications were started again with another one.
bool KwX11Display::makeWaitDescriptor() {
    if (wait_descriptor_ < 0) {
        wait_descriptor_ = epoll_create1(EPOLL_CLOEXEC);
        if (wait_descriptor_ < 0)
            return false;
        epoll_event connection{};
        connection.events = EPOLLIN;
        connection.data.fd = ConnectionNumber(display_);
        if (epoll_ctl(wait_descriptor_, EPOLL_CTL_ADD, connection.data.fd, &connection) != 0)
            return false;
    }
    int wake = KwNotifyGetWakeDescriptor();
    if (wake == watched_wake_descriptor_)
        return true;
    if (watched_wake_descriptor_ >= 0)
        epoll_ctl(wait_descriptor_, EPOLL_CTL_DEL, watched_wake_descriptor_, nullptr);
    watched_wake_descriptor_ = -1;
    if (wake < 0)
        return true;
    epoll_event notification{};
    notification.events = EPOLLIN;
    notification.data.fd = wake;
    if (epoll_ctl(wait_descriptor_, EPOLL_CTL_ADD, wake, &notification) != 0)
        return false;
    watched_wake_descriptor_ = wake;
    return true;
}

static KwNameRef NameOf(const char* text, KwNameRef& x_cache) {
    if (x_cache == nullptr) {
        KwStringRef string = nullptr;
        if (text == nullptr || !KwStringCreateWithCString(text, string) ||
            !KwNameCreateAndRelease(string, x_cache))
            return kKwEmptyName;
    }
    return x_cache;
}

KwNameRef KwX11Display::getDisplayName() {
    return display_ != nullptr ? NameOf(DisplayString(display_), display_name_) : kKwEmptyName;
}

KwNameRef KwX11Display::getVendorName() {
    return display_ != nullptr ? NameOf(ServerVendor(display_), vendor_name_) : kKwEmptyName;
}

// 0: the screen keeps colour cursors with alpha; 1 to 3: the system's file, colour and print
// dialogs are offered.
bool KwX11Display::hasFeature(uint32_t feature) {
    return feature <= 3;
}

uint16_t KwX11Display::getWidthMM() {
    return uint16_t(DisplayWidthMM(display_, screen_));
}

uint16_t KwX11Display::getHeightMM() {
    return uint16_t(DisplayHeightMM(display_, screen_));
}

uint16_t KwX11Display::getVisualClass() {
    return uint16_t(DefaultVisual(display_, screen_)->c_class);
}

uint16_t KwX11Display::getDepth() {
    return uint16_t(DefaultDepth(display_, screen_));
}

double KwX11Display::getScale() const {
    return KwPixelScaleIsEnabled() ? screen_scale_ : 1.0;
}

KwPoint KwX11Display::logicalToScreenPoint(KwPoint point) {
    return KwScaleScreenPoint(point, getScale());
}

KwPoint KwX11Display::screenToLogicalPoint(KwPoint point) {
    return KwScaleScreenPoint(point, 1 / getScale());
}

KwRectangle KwX11Display::logicalToScreenRect(KwRectangle rect) {
    return KwScaleScreenRect(rect, getScale(), false);
}

KwRectangle KwX11Display::screenToLogicalRect(KwRectangle rect) {
    return KwScaleScreenRect(rect, 1 / getScale(), true);
}

void KwX11Display::queryMouse(int16_t& r_x, int16_t& r_y) {
    Window root, child;
    int root_x = 0, root_y = 0, window_x, window_y;
    unsigned int mask;
    if (!XQueryPointer(display_, root_, &root, &child, &root_x, &root_y, &window_x, &window_y,
                       &mask)) {
        r_x = r_y = 0;
        return;
    }
    KwPoint logical = screenToLogicalPoint(KwClampedPoint(root_x, root_y));
    r_x = logical.x;
    r_y = logical.y;
}

void KwX11Display::setMouse(int16_t x, int16_t y) {
    KwPoint device = logicalToScreenPoint(KwPoint{x, y});
    XWarpPointer(display_, None, root_, 0, 0, 0, 0, device.x, device.y);
    // A round trip, not a flush: the pointer has moved for every client once the call returns.
    XSync(display_, False);
}

// The "internal" beep sounds the display's own pitch and duration; any other the server's bell as
// the user set it.
void KwX11Display::beep() {
    if (!KwBeepSoundIsInternal()) {
        XBell(display_, 0);
        XFlush(display_);
        return;
    }
    XKeyboardState saved{};
    XGetKeyboardControl(display_, &saved);
    XKeyboardControl tone{};
    tone.bell_pitch = beep_.pitch();
    tone.bell_duration = beep_.duration();
    XChangeKeyboardControl(display_, KBBellPitch | KBBellDuration, &tone);
    XBell(display_, 0);
    tone.bell_pitch = int(saved.bell_pitch);
    tone.bell_duration = int(saved.bell_duration);
    XChangeKeyboardControl(display_, KBBellPitch | KBBellDuration, &tone);
    XFlush(display_);
}

void KwX11Display::getBeepAttribute(KwNameRef name, int32_t& r_value) {
    r_value = beep_.get(name);
}

void KwX11Display::setBeepAttribute(KwNameRef name, int32_t value) {
    beep_.set(name, value);
}

uint16_t KwX11ModifiersFromState(unsigned int state) {
    return uint16_t(((state & ShiftMask) ? 0x01 : 0) | ((state & ControlMask) ? 0x02 : 0) |
                    ((state & Mod1Mask) ? 0x04 : 0) | ((state & LockMask) ? 0x80 : 0));
}
