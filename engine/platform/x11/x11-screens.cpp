// The screens of the X11 connection: RandR's monitors, the window manager's work area, bounds.
#include "platform/x11/x11-display.h"

#include "platform/screen-coordinates.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <new>

// The work area of the current desktop in device pixels, from the window manager's
// _NET_WORKAREA (four numbers a desktop) and _NET_CURRENT_DESKTOP; false when it publishes none.
static bool ReadWorkArea(KwX11Display& display, KwRectangle& r_area) {
    Display* x = display.getXDisplay();
    auto read = [&](const char* property, unsigned long& r_count) -> long* {
        Atom type;
        int format;
        unsigned long after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x, display.getXRootWindow(), display.getAtom(property), 0, 1024,
                               False, XA_CARDINAL, &type, &format, &r_count, &after,
                               &data) != Success ||
            type != XA_CARDINAL || format != 32) {
            if (data != nullptr)
                XFree(data);
            r_count = 0;
            return nullptr;
        }
        return reinterpret_cast<long*>(data); // format 32 comes as longs
    };
    unsigned long count = 0, desktops = 0;
    long* current = read("_NET_CURRENT_DESKTOP", desktops);
    unsigned long desktop = current != nullptr && desktops > 0 ? unsigned(current[0]) : 0;
    if (current != nullptr)
        XFree(current);
    long* areas = read("_NET_WORKAREA", count);
    if (areas == nullptr)
        return false;
    if (desktop * 4 + 4 > count)
        desktop = 0;
    bool found = count >= 4;
    if (found)
        r_area = KwClampedRect(areas[desktop * 4], areas[desktop * 4 + 1], areas[desktop * 4 + 2],
                            areas[desktop * 4 + 3]);
    XFree(areas);
    return found;
}

// A monitor's working area: its part of the desktop's work area, which spans every monitor.
static KwRectangle MonitorWorkArea(KwRectangle monitor, bool has_work_area, KwRectangle work_area) {
    if (!has_work_area)
        return monitor;
    KwRectangle shared = KwRectangleIntersect(monitor, work_area);
    return KwRectangleIsEmpty(shared) ? monitor : shared;
}

// The primary monitor is screen 0, the others follow in RandR's order. Without RandR's monitors
// the whole X screen is the one screen.
bool KwX11Display::listDisplays(bool, KwDisplayInfo*& r_displays, uint32_t& r_count) {
    r_displays = nullptr;
    r_count = 0;
    if (display_ == nullptr)
        return false;
    KwRectangle work_area{};
    bool has_work_area = ReadWorkArea(*this, work_area);
    int monitor_count = 0;
    XRRMonitorInfo* monitors =
        randr_event_base_ >= 0 ? XRRGetMonitors(display_, root_, True, &monitor_count) : nullptr;
    uint32_t count = monitors != nullptr && monitor_count > 0 ? uint32_t(monitor_count) : 1;
    auto* displays = new (std::nothrow) KwDisplayInfo[count];
    if (displays == nullptr) {
        if (monitors != nullptr)
            XRRFreeMonitors(monitors);
        return false;
    }
    auto fill = [&](KwDisplayInfo& info, uint32_t index, KwRectangle area) {
        info.index = index;
        info.screen = screenToLogicalRect(area);
        info.work_area = screenToLogicalRect(MonitorWorkArea(area, has_work_area, work_area));
        info.pixel_scale = float(screen_scale_);
    };
    if (monitors == nullptr || monitor_count <= 0) {
        fill(displays[0], 0,
             KwClampedRect(0, 0, DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)));
    } else {
        // The primary goes first wherever RandR lists it; none marked primary leaves the order.
        int primary = 0;
        for (int i = 0; i < monitor_count; i++)
            if (monitors[i].primary) {
                primary = i;
                break;
            }
        uint32_t next = 1;
        for (int i = 0; i < monitor_count; i++) {
            uint32_t slot = i == primary ? 0 : next++;
            fill(displays[slot], slot,
                 KwClampedRect(monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height));
        }
        XRRFreeMonitors(monitors);
    }
    r_displays = displays;
    r_count = count;
    return true;
}

// The primary screen's size in logical pixels.
uint16_t KwX11Display::getWidth() {
    const KwDisplayInfo* displays = nullptr;
    return getDisplays(false, displays) > 0 ? displays[0].screen.width : 0;
}

uint16_t KwX11Display::getHeight() {
    const KwDisplayInfo* displays = nullptr;
    return getDisplays(false, displays) > 0 ? displays[0].screen.height : 0;
}

void KwX11Display::fitWindowToScreen(KwRectangle& x_rect, bool title, int32_t mode, bool) {
    KwFitWindowToScreen(*this, x_rect, title, mode);
}
