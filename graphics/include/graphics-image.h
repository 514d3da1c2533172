// Immutable, atomically reference-counted raster images.
#pragma once

#include "graphics-geometry.h"

extern "C" {

// Creation: copy the raster's pixels, refer to them (the caller keeps them alive and unchanged
// for the image's life), take over the raster's C-heap buffer, or take them over with a release of
// the caller's, called once with its context when the last holder of the pixels lets go (pixels
// that lie in a block the caller shares out among several images). An unpremultiplied raster is
// premultiplied: into a copy when referred to, in place when taken over. False, with the
// out-parameter untouched and the release not called, when memory runs out.
typedef void (*KwGPixelReleaseCallback)(void* context);
bool KwGImageCreateWithRaster(const KwGRaster& raster, KwGImageRef& r_image);
bool KwGImageCreateWithRasterNoCopy(const KwGRaster& raster, KwGImageRef& r_image);
bool KwGImageCreateWithRasterAndRelease(const KwGRaster& raster, KwGImageRef& r_image);
bool KwGImageCreateWithRasterAndReleaseCallback(const KwGRaster& raster, KwGPixelReleaseCallback release,
                                                void* context, KwGImageRef& r_image);

KwGImageRef KwGImageRetain(KwGImageRef image);
void KwGImageRelease(KwGImageRef image);

bool KwGImageIsValid(KwGImageRef image);
uint32_t KwGImageGetWidth(KwGImageRef image);  // the image must not be null
uint32_t KwGImageGetHeight(KwGImageRef image); // the image must not be null
KwGSize KwGImageGetSize(KwGImageRef image);
bool KwGImageIsOpaque(KwGImageRef image);
// True when some pixel's alpha lies strictly between 0 and 255 (always for an 8-bit alpha image).
bool KwGImageHasPartialTransparency(KwGImageRef image);
// Describes the image's own pixels: format 0 (opaque), 1 (premultiplied) or 3 (8-bit alpha).
bool KwGImageGetRaster(KwGImageRef image, KwGRaster& r_raster);
// The packed pixel, or the alpha byte of an 8-bit alpha image.
bool KwGImageGetPixel(KwGImageRef image, uint32_t x, uint32_t y, uint32_t& r_value);
}
