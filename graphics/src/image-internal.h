// The image record and the two steps, shared with drawing contexts, that make images from rasters and bitmaps.
#pragma once

#include "backend-bitmap.h"
#include "graphics-image.h"

// Immutable once made. The bitmap may share its pixels with the caller (refer mode) or with other
// bitmaps (snapshots); the count changes only atomically, so images travel between threads.
struct __KwGImage {
    KwGBitmap bitmap;
    bool valid;
    uint32_t references;
};

enum class KwGRasterMode : uint32_t {
    kRefer = 0, // the bitmap uses the caller's pixels
    kAdopt = 1, // the bitmap takes over the caller's buffer (C heap, or the caller's release)
    kCopy = 2,  // the bitmap owns a copy
};

// Sets up a bitmap (value-initialised by the caller) over a raster in a mode; unpremultiplied
// rasters are premultiplied, referred ones into a copy. On failure the bitmap holds nothing and,
// in adopt mode, the caller still owns the buffer.
bool KwGRasterToBitmap(const KwGRaster& raster, KwGRasterMode mode, KwGBitmap& r_bitmap,
                       KwGPixelRelease release = {});
// An image over its own copy of the bitmap object (sharing the pixels), held once.
bool KwGImageCreateWithBitmap(const KwGBitmap& bitmap, KwGImageRef& r_image);
