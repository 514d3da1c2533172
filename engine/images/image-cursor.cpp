// An image's picture as a mouse cursor, fitted to what the display's cursors can
// show, and as a fill pattern.
#include "images/image.h"

#include "base/engine-settings.h"
#include "images/image-scale.h"
#include "images/palette.h"
#include "render/pattern.h"

#include <algorithm>

// Turns an image's picture into a bitmap the display can show as a cursor, or into a fill pattern.
// makeCursorBitmap copies the picture, then shrinks, dithers and reduces that copy to two colours
// as the capabilities demand. makeCursor hands the result to the display service, and
// setGlobalCursor passes the cursor on. makePattern stands apart and works on the locked picture
// itself. Both makeCursorBitmap and makePattern close the representation they opened before they
// return.
KwCursorCapabilities Kwcursorcapabilities;

bool KwImage::makeCursorBitmap(const KwCursorCapabilities& display, KwImageBitmap*& r_bitmap,
                               int32_t& r_hot_x, int32_t& r_hot_y) {
    // The setting is global, so its old value is put back before the result of the copy is looked
    // at; a failed copy restores it too.
    bool buffered = Kwbufferhiddenimages;
    Kwbufferhiddenimages = true;
    openRep();
    KwImageBitmap* copy = nullptr;
    bool copied = copyBitmap(display.colour && display.partial_alpha, copy);
    closeRep();
    Kwbufferhiddenimages = buffered;
    if (!copied)
        return false;
    int32_t hot_x = x_hot_, hot_y = y_hot_;
    // Both sides shrink by one factor, taken from the longer side: with s at 32, a 64 by 48 copy
    // becomes 32 by 24 and a hot spot at 10, 20 moves to 5, 10. A limit of 0 means no scaling, and
    // smaller pictures are not enlarged.
    uint32_t largest = std::max(copy->width, copy->height), s = display.largest_size;
    if (largest > s && s != 0) {
        KwBitmapFrame scaled{};
        bool made = KwImageBitmapScale(copy, uint32_t(uint64_t(copy->width) * s / largest),
                                       uint32_t(uint64_t(copy->height) * s / largest),
                                       kKwImageScaleNearestAlso, scaled);
        KwImageBitmapDestroy(copy);
        if (!made)
            return false;
        copy = scaled.bitmap;
        hot_x = int32_t(int64_t(hot_x) * s / largest);
        hot_y = int32_t(int64_t(hot_y) * s / largest);
    }
    bool ok = true;
    if (copy->has_alpha && !display.partial_alpha)
        ok = KwImageDitherAlpha(copy);
    if (ok && !display.colour) {
        // Two colours: black and white when the display asks for exactly those.
        KwPaletteColor two[2] = {{0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}};
        KwPaletteColor* palette = two;
        bool generated = !display.black_and_white;
        if (generated) {
            palette = nullptr;
            ok = KwImageGeneratePalette(copy, 2, palette);
        }
        KwImageIndexedBitmap* indexed = nullptr;
        KwImageBitmap* reduced = nullptr;
        ok = ok && KwImageMapToPalette(copy, palette, 2, true, true, indexed) &&
             KwImageConvertIndexedToBitmap(indexed, reduced);
        if (indexed != nullptr)
            KwImageIndexedBitmapDestroy(indexed);
        // Only a generated palette is freed; otherwise the pointer refers to the array on the
        // stack.
        if (generated)
            KwMemoryDeleteArray(palette);
        if (ok) {
            KwImageBitmapDestroy(copy);
            copy = reduced;
        }
    }
    if (!ok) {
        KwImageBitmapDestroy(copy);
        return false;
    }
    r_bitmap = copy;
    r_hot_x = hot_x;
    r_hot_y = hot_y;
    return true;
}

bool KwImage::makePattern(KwPatternRef& r_pattern) {
    openRep();
    bool made;
    KwImageBitmap* bitmap = nullptr;
    if (rep_ != nullptr && lockBitmap(bitmap, true, true)) {
        KwGRaster raster;
        KwImageBitmapGetRaster(bitmap, true, raster);
        made = KwPatternCreateWithRaster(raster, 1, getFilter(), r_pattern);
        unlockBitmap(bitmap);
    } else {
        // Without a picture to lock, the pattern is made from a temporary bitmap of the control's
        // size, with each side at least 1.
        KwRectangle r = getRect();
        made = KwImageBitmapCreate(std::max<uint32_t>(r.width, 1), std::max<uint32_t>(r.height, 1),
                                   bitmap);
        if (made) {
            KwGRaster raster;
            KwImageBitmapGetRaster(bitmap, true, raster);
            made = KwPatternCreateWithRaster(raster, 1, getFilter(), r_pattern);
            KwImageBitmapDestroy(bitmap);
        }
    }
    closeRep();
    return made;
}

KwCursorRef KwImage::makeCursor() {
    KwImageBitmap* bitmap = nullptr;
    int32_t hot_x = 0, hot_y = 0;
    if (Kwdisplayservices.createCursor == nullptr ||
        !makeCursorBitmap(Kwcursorcapabilities, bitmap, hot_x, hot_y))
        return nullptr;
    KwCursorRef cursor =
        Kwdisplayservices.createCursor(bitmap, KwPoint{int16_t(hot_x), int16_t(hot_y)});
    KwImageBitmapDestroy(bitmap);
    return cursor;
}

void KwImage::setGlobalCursor(uint32_t which) {
    if (Kwdisplayservices.setGlobalCursor != nullptr)
        Kwdisplayservices.setGlobalCursor(which, makeCursor());
}
