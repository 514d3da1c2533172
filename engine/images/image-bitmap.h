// Decoded pictures: 32-bit packed bitmaps with a summary of their alpha, 8-bit paletted bitmaps,
// the pixel operations on them and the sniffers of encoded image data.
#pragma once

#include "base/rectangle.h"
#include "foundation.h"
#include "graphics.h"

#include <cstdint>

struct KwImagePixelStore;

// Pixels are packed words 0xAARRGGBB; bitmaps hold unpremultiplied pixels unless the holder says
// otherwise.
struct KwImageBitmap {
    uint32_t width;
    uint32_t height;
    uint32_t stride; // bytes from one row to the next
    uint32_t* data;
    bool has_transparency; // some alpha is not 255
    bool has_alpha;        // some alpha is neither 0 nor 255
    // Null when `data` is a block of the bitmap's own; else the shared block it lies in (the
    // frames of an animation, pixel-store.h), of which the bitmap holds a reference.
    KwImagePixelStore* store;
};

// One colour of a palette: 16-bit channels (an 8-bit value v is v * 257).
struct KwPaletteColor {
    uint16_t red, green, blue;
};

constexpr uint32_t kKwImageNoTransparentIndex = 256;

struct KwImageIndexedBitmap {
    uint32_t width;
    uint32_t height;
    uint32_t stride; // equal to width
    uint8_t* data;
    uint32_t palette_count;
    uint32_t transparent_index; // kKwImageNoTransparentIndex when there is none
    KwPaletteColor* palette;
};

// The largest picture any format may make: sizes come from outside bytes, so a bitmap of more
// pixels than this (or a zero-width or zero-height one from a decoder) is refused before anything
// is allocated.
constexpr uint64_t kKwImageMaxPixels = uint64_t(1) << 28;
bool KwImageSizeIsAcceptable(uint64_t width, uint64_t height);

// The four byte orders of outside 32-bit pixel data, as the bytes lie in memory.
enum KwImagePixelOrder : uint32_t {
    kKwImagePixelOrderBGRA = 0,
    kKwImagePixelOrderRGBA = 1,
    kKwImagePixelOrderABGR = 2,
    kKwImagePixelOrderARGB = 3,
};
// The packed pixel of four bytes in the given order; and the bytes of a pixel in that order.
uint32_t KwImagePixelFromBytes(const uint8_t bytes[4], KwImagePixelOrder order);
void KwImagePixelToBytes(uint32_t pixel, KwImagePixelOrder order, uint8_t r_bytes[4]);

inline uint32_t KwImagePixelAlpha(uint32_t pixel) { return pixel >> 24; }
// Division by 255 rounded to nearest, without dividing.
inline uint32_t KwImageMultiplyChannel(uint32_t channel, uint32_t alpha) {
    uint32_t t = channel * alpha + 128;
    return (t + (t >> 8)) >> 8;
}
uint32_t KwPremultiplyPixel(uint32_t pixel);
// The colour channels of a premultiplied pixel divided by alpha (not 0), truncated.
uint32_t KwUnpremultiplyPixel(uint32_t pixel, uint32_t alpha);

// The record alone, its size set and no pixels yet (false for a size refused), for a caller that
// places the pixels itself.
bool KwImageBitmapCreateRecord(uint32_t width, uint32_t height, KwImageBitmap*& r_bitmap);
// Creation clears the pixels (every format relies on it for what its data never reaches).
bool KwImageBitmapCreate(uint32_t width, uint32_t height, KwImageBitmap*& r_bitmap);
void KwImageBitmapDestroy(KwImageBitmap* bitmap);
bool KwImageBitmapCopy(const KwImageBitmap* bitmap, KwImageBitmap*& r_copy);
bool KwImageBitmapCopyRect(const KwImageBitmap* bitmap, KwRectangle rect, KwImageBitmap*& r_copy);

inline uint32_t* KwImageBitmapRow(const KwImageBitmap* bitmap, uint32_t y) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(bitmap->data) +
                                       size_t(y) * bitmap->stride);
}

void KwImageBitmapClear(KwImageBitmap* bitmap);
void KwImageBitmapClearRect(KwImageBitmap* bitmap, KwRectangle rect);
void KwImageBitmapFill(KwImageBitmap* bitmap, uint32_t pixel);
KwImageBitmap* KwImageBitmapCheckTransparency(KwImageBitmap* bitmap);
bool KwImageBitmapHasTransparency(const KwImageBitmap* bitmap);
bool KwImageBitmapGetTransparency(const KwImageBitmap* bitmap, bool& r_has_alpha);
uint32_t KwImageBitmapGetPixel(const KwImageBitmap* bitmap, int32_t x, int32_t y);
void KwImageBitmapSetPixel(KwImageBitmap* bitmap, uint32_t x, uint32_t y, uint32_t pixel);

void KwImageBitmapPremultiply(KwImageBitmap* bitmap);
void KwImageBitmapUnpremultiply(KwImageBitmap* bitmap);
void KwImageBitmapClampToAlpha(KwImageBitmap* bitmap);
void KwImageBitmapUnpremultiplyChecked(KwImageBitmap* bitmap);

KwImageBitmap* KwImageBitmapBlit(const KwImageBitmap* src, KwImageBitmap* dst, int32_t src_x,
                                 int32_t src_y, int32_t dst_x, int32_t dst_y, uint32_t width,
                                 uint32_t height);
void KwImageBitmapClipRect(const KwImageBitmap* bitmap, int32_t& x_x, int32_t& x_y,
                           int32_t& x_width, int32_t& x_height);
void KwImageBitmapWritePixels(KwImageBitmap* bitmap, KwRectangle rect, const void* pixels,
                              uint32_t pixel_stride);
void KwImageBitmapReadPixels(const KwImageBitmap* bitmap, uint32_t x, uint32_t y, uint32_t width,
                             uint32_t height, void* r_buffer, uint32_t buffer_stride);
void KwImageBitmapReadPixelsPremultiplied(const KwImageBitmap* bitmap, int32_t x, int32_t y,
                                          int32_t width, int32_t height, uint32_t buffer_stride,
                                          void* r_buffer);
void KwImageCopyRows(void* dst, const void* src, uint32_t row_count, uint32_t dst_stride,
                     uint32_t src_stride, uint32_t pixels_per_row);

// The bitmap as a graphics-library raster (no pixels copied), the reverse view (not owned), and a
// graphics image holding a copy.
void KwImageBitmapGetRaster(const KwImageBitmap* bitmap, bool premultiplied, KwGRaster& r_raster);
void KwImageBitmapInitWithRaster(KwImageBitmap& r_bitmap, const KwGRaster& raster);
bool KwImageBitmapCopyAsGImage(const KwImageBitmap* bitmap, bool premultiplied,
                               KwGImageRef& r_image);

// Masks: rows start on byte boundaries, bits from the most significant bit of each byte.
void KwImageBitmapApplyMask(uint32_t* pixels, uint32_t pixel_stride, const uint8_t* mask,
                            uint32_t mask_stride, uint32_t first_bit, uint32_t width,
                            uint32_t height);
void KwImageBitmapSetAlphaFromMask(KwImageBitmap* bitmap, const uint8_t* mask,
                                   uint32_t mask_stride);
void KwImageBitmapToMask(const uint32_t* pixels, uint32_t pixel_stride, uint8_t* r_mask,
                         uint32_t mask_stride, uint32_t width, uint32_t height, uint8_t threshold);
void KwImageBitmapExtractMask(const KwImageBitmap* bitmap, uint8_t* r_mask, uint32_t mask_stride,
                              uint8_t threshold);
void KwImageBitmapApplyAlpha(uint32_t* pixels, uint32_t pixel_stride, const uint8_t* alpha,
                             uint32_t alpha_stride, uint32_t width, uint32_t height);
void KwImageBitmapExtractAlpha(const uint32_t* pixels, uint32_t pixel_stride, uint8_t* r_alpha,
                               uint32_t alpha_stride, uint32_t width, uint32_t height);

bool KwImageIndexedBitmapCreate(uint32_t width, uint32_t height, KwImageIndexedBitmap*& r_indexed);
void KwImageIndexedBitmapDestroy(KwImageIndexedBitmap* indexed);
bool KwImageIndexedBitmapHasTransparency(const KwImageIndexedBitmap* indexed);
bool KwImageIndexedBitmapAddTransparentIndex(KwImageIndexedBitmap* indexed);
// At most 256 colours and no partial alpha; palette entries in the order of first meeting.
bool KwImageBitmapToIndexedExact(const KwImageBitmap* bitmap, bool transparent_as_zero,
                                 KwImageIndexedBitmap*& r_indexed);
bool KwImageConvertIndexedToBitmap(const KwImageIndexedBitmap* indexed, KwImageBitmap*& r_bitmap);

bool KwImageDataIsJPEG(KwDataRef data);
bool KwImageDataIsPNG(KwDataRef data);
bool KwImageDataIsGIF(KwDataRef data);
bool KwImageDataIsBMP(KwDataRef data);
