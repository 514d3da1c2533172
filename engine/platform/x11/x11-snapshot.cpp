// The screen snapshot: an area of the screen, a window's inside, or an area the person drags out
// over the whole screen, read back from the root window.
#include "platform/x11/x11-display.h"

#include "images/image-bitmap.h"
#include "images/image-scale.h"
#include "platform/snapshot-selection.h"
#include "platform/x11/x11-bitmaps.h"

#include <X11/cursorfont.h>
#include <X11/keysym.h>

namespace {

// What the caller passes for "no rectangle".
constexpr int16_t kNoRectangle = -32768;

// The area the person drags out: a pointer and keyboard grab on an input-only window over the
// screen, the band drawn inverted on the root so that drawing it again erases it. Empty when
// Escape ends it, the drag was a click, or the grab could not be had.
class DragSelection {
  public:
    DragSelection(Display* display, Window root, KwRectangle area)
        : display_(display), root_(root) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        cross_ = XCreateFontCursor(display, XC_crosshair);
        attributes.cursor = cross_;
        attributes.event_mask =
            ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;
        overlay_ =
            XCreateWindow(display, root, area.x, area.y, area.width, area.height, 0, 0, InputOnly,
                          CopyFromParent, CWOverrideRedirect | CWCursor | CWEventMask, &attributes);
        XGCValues values{};
        values.function = GXinvert;
        values.subwindow_mode = IncludeInferiors;
        band_gc_ = XCreateGC(display, root, GCFunction | GCSubwindowMode, &values);
    }
    ~DragSelection() {
        XUngrabPointer(display_, CurrentTime);
        XUngrabKeyboard(display_, CurrentTime);
        XFreeGC(display_, band_gc_);
        XDestroyWindow(display_, overlay_);
        XFreeCursor(display_, cross_);
        XFlush(display_);
    }

    KwRectangle run() {
        XMapRaised(display_, overlay_);
        XSync(display_, False);
        if (XGrabPointer(display_, overlay_, False,
                         ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                         GrabModeAsync, None, cross_, CurrentTime) != GrabSuccess)
            return {};
        XGrabKeyboard(display_, overlay_, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        bool dragging = false;
        KwPoint start{}, current{};
        for (;;) {
            XEvent event;
            XIfEvent(display_, &event, IsOverlayEvent, reinterpret_cast<XPointer>(&overlay_));
            if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_Escape) {
                if (dragging)
                    drawBand(start, current);
                return {};
            }
            if (event.type == ButtonPress && event.xbutton.button == Button1 && !dragging) {
                start = current = PointOf(event.xbutton.x_root, event.xbutton.y_root);
                drawBand(start, current);
                dragging = true;
            } else if (event.type == MotionNotify && dragging) {
                drawBand(start, current);
                current = PointOf(event.xmotion.x_root, event.xmotion.y_root);
                drawBand(start, current);
            } else if (event.type == ButtonRelease && event.xbutton.button == Button1 && dragging) {
                drawBand(start, current);
                return KwSnapshotSelection(start,
                                           PointOf(event.xbutton.x_root, event.xbutton.y_root));
            }
        }
    }

  private:
    static Bool IsOverlayEvent(Display*, XEvent* event, XPointer overlay) {
        return event->xany.window == *reinterpret_cast<Window*>(overlay);
    }
    static KwPoint PointOf(int x, int y) { return KwPoint{int16_t(x), int16_t(y)}; }
    void drawBand(KwPoint a, KwPoint b) {
        KwRectangle band = KwRectangleFromPoints(std::min(a.x, b.x), std::min(a.y, b.y),
                                                 std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
        XDrawRectangle(display_, root_, band_gc_, band.x, band.y, band.width - 1u,
                       band.height - 1u);
        XFlush(display_);
    }

    Display* display_;
    Window root_;
    Window overlay_ = None;
    Cursor cross_ = None;
    GC band_gc_ = nullptr;
};

} // namespace

// Screen pixels throughout; the result's size is logical, as the scripts measure.
KwImageBitmap* KwX11Display::snapshot(KwRectangle rect, uintptr_t window, KwNameRef,
                                      const KwPoint* size) {
    if (display_ == nullptr)
        return nullptr;
    pumpMessages();
    KwRectangle area{0, 0, uint16_t(DisplayWidth(display_, screen_)),
                     uint16_t(DisplayHeight(display_, screen_))};
    bool given = rect.x != kNoRectangle;
    if (!given)
        rect = KwRectangle{0, 0, 0, 0};

    KwRectangle source{};
    if (window == 0 && !given) {
        source = DragSelection(display_, root_, area).run();
    } else if (window == 0 && rect.width != 0 && rect.height != 0) {
        source = logicalToScreenRect(rect);
    } else {
        Window target = Window(window);
        if (window == 0) {
            // A point, not an area: the top-level window under it.
            KwRectangle point = logicalToScreenRect(rect);
            rect = KwRectangle{0, 0, 0, 0};
            int x = 0, y = 0;
            if (!XTranslateCoordinates(display_, root_, root_, point.x, point.y, &x, &y, &target))
                target = None;
        }
        // The window's inside, or the given area of it.
        XWindowAttributes attributes{};
        int x = 0, y = 0;
        Window child = None;
        if (target == None || !XGetWindowAttributes(display_, target, &attributes) ||
            !XTranslateCoordinates(display_, target, root_, 0, 0, &x, &y, &child)) {
            takeLastError();
            return nullptr;
        }
        source = rect.width != 0 && rect.height != 0
                     ? KwRectangleOffset(logicalToScreenRect(rect), x, y)
                     : KwRectangleMake(x, y, attributes.width, attributes.height);
    }
    source = KwRectangleIntersect(source, area);
    if (source.width == 0 || source.height == 0)
        return nullptr;
    KwRectangle logical = screenToLogicalRect(source);
    uint32_t width = size != nullptr ? uint32_t(uint16_t(size->x)) : logical.width;
    uint32_t height = size != nullptr ? uint32_t(uint16_t(size->y)) : logical.height;
    if (width == 0 || height == 0)
        return nullptr;
    KwImageBitmap* pixels =
        KwX11ReadBitmap(display_, root_, source.x, source.y, source.width, source.height);
    if (pixels == nullptr || (pixels->width == width && pixels->height == height))
        return pixels;
    // A requested size stretches the area, row and column picking as a plain blit does, so that
    // the snapshot stays opaque.
    KwBitmapFrame scaled{};
    bool made = KwImageBitmapScale(pixels, width, height, kKwImageScaleNearest, scaled);
    KwImageBitmapDestroy(pixels);
    return made ? scaled.bitmap : nullptr;
}
