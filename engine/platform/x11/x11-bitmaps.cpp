// Bitmaps through XImage, and ARGB cursors through RENDER.
#include "platform/x11/x11-bitmaps.h"

#include "images/image-bitmap.h"
#include "platform/x11/x11-display.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include <algorithm>
#include <bit>

// Moves pixels between the engine's 32-bit bitmaps and X drawables. Drawing lends the bitmap's
// memory to an XImage without converting it, so only depths 24 and 32 are accepted; reading goes
// the other way and rebuilds each pixel from the image's colour masks. A cursor is made by drawing
// a premultiplied copy into a 32-bit pixmap and handing that to RENDER. Reading and cursor making
// sync with the server before they take the last error, and the bitmap or cursor they return is
// the caller's to free.
bool KwX11PutBitmap(Display* display, Drawable drawable, GC gc, int depth,
                    const KwImageBitmap* bitmap, int x, int y) {
    if ((depth != 24 && depth != 32) || bitmap == nullptr || bitmap->data == nullptr)
        return false;
    Visual* visual = DefaultVisual(display, DefaultScreen(display));
    XImage* image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(bitmap->data), bitmap->width,
                                 bitmap->height, 32, int(bitmap->stride));
    if (image == nullptr)
        return false;
    XPutImage(display, drawable, gc, image, 0, 0, x, y, bitmap->width, bitmap->height);
    // XDestroyImage frees whatever data points to, so the pointer is cleared first.
    image->data = nullptr; // the bitmap's
    XDestroyImage(image);
    return true;
}

namespace {
// A colour channel of an X pixel scaled to 8 bits through its mask.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
    // An empty mask has no lowest set bit, and shifting by the full word width would be undefined.
    if (mask == 0)
        return 0;
    // For mask 0xF800 the shift is 11 and the top value 31, so a field of 31 gives 255 and one of
    // 16 gives 131.
    int shift = std::countr_zero(mask);
    unsigned long top = mask >> shift;
    return uint32_t(((pixel & mask) >> shift) * 255 / top);
}
} // namespace

KwImageBitmap* KwX11ReadBitmap(Display* display, Drawable drawable, int x, int y, uint32_t width,
                               uint32_t height) {
    if (width == 0 || height == 0)
        return nullptr;
    XImage* image = XGetImage(display, drawable, x, y, width, height, AllPlanes, ZPixmap);
    XSync(display, False);
    // The error number is dropped because the null image below already tells of the failure.
    KwX11Display::takeLastError();
    if (image == nullptr)
        return nullptr;
    KwImageBitmap* bitmap = nullptr;
    if (KwImageBitmapCreate(width, height, bitmap)) {
        for (uint32_t row = 0; row < height; row++) {
            uint32_t* out = KwImageBitmapRow(bitmap, row);
            for (uint32_t column = 0; column < width; column++) {
                unsigned long pixel = XGetPixel(image, int(column), int(row));
                // Alpha is forced to opaque, which agrees with the two flags cleared after the
                // loop.
                out[column] = 0xFF000000u | Channel(pixel, image->red_mask) << 16 |
                              Channel(pixel, image->green_mask) << 8 |
                              Channel(pixel, image->blue_mask);
            }
        }
        bitmap->has_transparency = bitmap->has_alpha = false;
    }
    XDestroyImage(image);
    return bitmap;
}

Cursor KwX11CursorFromBitmap(Display* display, const KwImageBitmap* bitmap, KwPoint hot_spot) {
    int event_base = 0, error_base = 0;
    if (bitmap == nullptr || bitmap->width == 0 || bitmap->height == 0 ||
        !XRenderQueryExtension(display, &event_base, &error_base))
        return None;
    XRenderPictFormat* format = XRenderFindStandardFormat(display, PictStandardARGB32);
    if (format == nullptr)
        return None;
    // RENDER's ARGB32 format expects colours already multiplied by their alpha, so the cursor is
    // built from a converted copy and the caller's bitmap is left alone.
    KwImageBitmap* premultiplied = nullptr;
    if (!KwImageBitmapCreate(bitmap->width, bitmap->height, premultiplied))
        return None;
    for (uint32_t y = 0; y < bitmap->height; y++) {
        const uint32_t* in = KwImageBitmapRow(bitmap, y);
        uint32_t* out = KwImageBitmapRow(premultiplied, y);
        for (uint32_t x = 0; x < bitmap->width; x++)
            out[x] = KwPremultiplyPixel(in[x]);
    }
    Window root = DefaultRootWindow(display);
    Pixmap pixmap = XCreatePixmap(display, root, bitmap->width, bitmap->height, 32);
    // Made for the pixmap, not the root, because a graphics context works only with drawables of
    // its own depth.
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    Cursor cursor = None;
    if (KwX11PutBitmap(display, pixmap, gc, 32, premultiplied, 0, 0)) {
        Picture picture = XRenderCreatePicture(display, pixmap, format, 0, nullptr);
        // The hot spot must lie inside the image: for a width of 32, -3 becomes 0 and 40 becomes
        // 31.
        unsigned hot_x = unsigned(std::clamp<int>(hot_spot.x, 0, int(bitmap->width) - 1));
        unsigned hot_y = unsigned(std::clamp<int>(hot_spot.y, 0, int(bitmap->height) - 1));
        cursor = XRenderCreateCursor(display, picture, hot_x, hot_y);
        XRenderFreePicture(display, picture);
    }
    XFreeGC(display, gc);
    XFreePixmap(display, pixmap);
    KwImageBitmapDestroy(premultiplied);
    XSync(display, False);
    // Xlib hands out a cursor id before the server has accepted the request, so only the sync and
    // this check show whether it really exists.
    if (KwX11Display::takeLastError() != 0) {
        if (cursor != None)
            XFreeCursor(display, cursor);
        return None;
    }
    return cursor;
}
