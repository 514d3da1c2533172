// Bitmaps: creation, copies, blits, alpha and premultiplication, raster views and masks.
#include "images/image-bitmap.h"
#include "images/pixel-store.h"

#include <algorithm>
#include <cstring>

// Builds and works on 32-bit bitmaps: it creates, copies and blits them, scales colours by alpha,
// trades alpha with masks, and tells encoded formats apart by their first bytes. Creation gives
// zeroed rows of width * 4 bytes, and plain row copies go through KwImageCopyRows, which takes
// strides in bytes. The flags has_transparency and has_alpha summarise the pixels so that later
// steps can skip opaque bitmaps; code that writes pixels directly must refresh them with
// KwImageBitmapCheckTransparency before relying on them. No field records whether colours are
// premultiplied, so the caller has to keep track.
bool KwImageSizeIsAcceptable(uint64_t width, uint64_t height) {
    // Each side is held to 2^28 before the product is taken, so the product is at most 2^56 and
    // cannot wrap in 64 bits.
    return width != 0 && height != 0 && width <= kKwImageMaxPixels && height <= kKwImageMaxPixels &&
           width * height <= kKwImageMaxPixels;
}

uint32_t KwImagePixelFromBytes(const uint8_t bytes[4], KwImagePixelOrder order) {
    auto pack = [](uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
        return a << 24 | r << 16 | g << 8 | b;
    };
    switch (order) {
    // Memory bytes 11 22 33 FF in BGRA order give the packed pixel 0xFF332211, whatever the byte
    // order of the machine.
    case kKwImagePixelOrderBGRA: return pack(bytes[3], bytes[2], bytes[1], bytes[0]);
    case kKwImagePixelOrderRGBA: return pack(bytes[3], bytes[0], bytes[1], bytes[2]);
    case kKwImagePixelOrderABGR: return pack(bytes[0], bytes[3], bytes[2], bytes[1]);
    case kKwImagePixelOrderARGB: return pack(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    return 0;
}

void KwImagePixelToBytes(uint32_t pixel, KwImagePixelOrder order, uint8_t r_bytes[4]) {
    uint8_t a = uint8_t(pixel >> 24), r = uint8_t(pixel >> 16), g = uint8_t(pixel >> 8),
            b = uint8_t(pixel);
    // The rows stand in the order of the KwImagePixelOrder values, which index them; the mask on
    // the index keeps it within the four rows.
    const uint8_t orders[4][4] = {{b, g, r, a}, {r, g, b, a}, {a, b, g, r}, {a, r, g, b}};
    memcpy(r_bytes, orders[order & 3], 4);
}

// Scales each colour channel by alpha / 255, rounded: 0x80C80000 has red 200 at alpha 128 and
// becomes 0x80640000, red 100. Alpha 0 gives 0, so the colour of a fully transparent pixel is lost
// for good.
uint32_t KwPremultiplyPixel(uint32_t pixel) {
    uint32_t alpha = pixel >> 24;
    if (alpha == 0)
        return 0;
    if (alpha == 255)
        return pixel;
    return alpha << 24 | KwImageMultiplyChannel((pixel >> 16) & 0xFF, alpha) << 16 |
           KwImageMultiplyChannel((pixel >> 8) & 0xFF, alpha) << 8 |
           KwImageMultiplyChannel(pixel & 0xFF, alpha);
}

// Each channel must be no greater than alpha, because the quotient is cut to 8 bits: at alpha 128,
// channel 100 gives 199, but 129 gives 256 and wraps to 0. KwImageBitmapClampToAlpha or
// KwImageBitmapUnpremultiplyChecked deal with pixels that break this rule.
uint32_t KwUnpremultiplyPixel(uint32_t pixel, uint32_t alpha) {
    auto divide = [alpha](uint32_t c) { return ((c * 255) / alpha) & 0xFF; };
    return (pixel & 0xFF000000) | divide((pixel >> 16) & 0xFF) << 16 |
           divide((pixel >> 8) & 0xFF) << 8 | divide(pixel & 0xFF);
}

bool KwImageBitmapCreateRecord(uint32_t width, uint32_t height, KwImageBitmap*& r_bitmap) {
    // Empty bitmaps are allowed here (a GIF screen may be 0 wide); decoders refuse them first.
    if (!(width == 0 || height == 0 || KwImageSizeIsAcceptable(width, height)))
        return false;
    KwImageBitmap* bitmap;
    if (!KwMemoryNew(bitmap))
        return false;
    bitmap->width = width;
    bitmap->height = height;
    // For a size that passed the check the width is at most 2^28, so the stride is at most 2^30
    // and fits its 32 bits.
    bitmap->stride = width * 4;
    r_bitmap = bitmap;
    return true;
}

bool KwImageBitmapCreate(uint32_t width, uint32_t height, KwImageBitmap*& r_bitmap) {
    KwImageBitmap* bitmap;
    if (!KwImageBitmapCreateRecord(width, height, bitmap))
        return false;
    // Zeroed by the allocator, which need not touch large blocks to clear them.
    size_t bytes = size_t(bitmap->stride) * height;
    void* pixels;
    // An empty bitmap still gets a 4-byte block, so a successful creation does not depend on how
    // the allocator treats a size of 0.
    if (!KwMemoryNew(bytes == 0 ? 4 : bytes, pixels)) {
        KwMemoryDelete(bitmap);
        return false;
    }
    bitmap->data = static_cast<uint32_t*>(pixels);
    r_bitmap = bitmap;
    return true;
}

// A bitmap with a store gives back its one reference and leaves the shared block to the store;
// otherwise the pixels are its own and are freed here. The record is freed in both cases, and null
// is accepted.
void KwImageBitmapDestroy(KwImageBitmap* bitmap) {
    if (bitmap == nullptr)
        return;
    if (bitmap->store != nullptr)
        KwImagePixelStoreRelease(bitmap->store);
    else
        KwMemoryDelete(bitmap->data);
    KwMemoryDelete(bitmap);
}

// The copy has a pixel block of its own with tightly packed rows, even when the source lies in a
// shared store or has a wider stride. The alpha flags are carried over, which saves a scan.
bool KwImageBitmapCopy(const KwImageBitmap* bitmap, KwImageBitmap*& r_copy) {
    if (bitmap == nullptr)
        return false;
    KwImageBitmap* copy;
    if (!KwImageBitmapCreate(bitmap->width, bitmap->height, copy))
        return false;
    KwImageCopyRows(copy->data, bitmap->data, bitmap->height, copy->stride, bitmap->stride,
                    bitmap->width);
    copy->has_transparency = bitmap->has_transparency;
    copy->has_alpha = bitmap->has_alpha;
    r_copy = copy;
    return true;
}

bool KwImageBitmapCopyRect(const KwImageBitmap* bitmap, KwRectangle rect, KwImageBitmap*& r_copy) {
    if (bitmap == nullptr)
        return false;
    if (rect.x == 0 && rect.y == 0 && rect.width == bitmap->width && rect.height == bitmap->height)
        return KwImageBitmapCopy(bitmap, r_copy);
    KwImageBitmap* copy;
    if (!KwImageBitmapCreate(rect.width, rect.height, copy))
        return false;
    KwImageBitmapBlit(bitmap, copy, rect.x, rect.y, 0, 0, rect.width, rect.height);
    // The blit rescans only when one of the two bitmaps is flagged transparent, so for an opaque
    // source the flags are set here.
    if (!bitmap->has_transparency)
        copy->has_transparency = copy->has_alpha = false;
    r_copy = copy;
    return true;
}

void KwImageBitmapClear(KwImageBitmap* bitmap) {
    memset(bitmap->data, 0, size_t(bitmap->stride) * bitmap->height);
    bitmap->has_transparency = true;
}

// Nothing is clipped: the rectangle must lie inside the bitmap, or the writes land outside its
// rows.
void KwImageBitmapClearRect(KwImageBitmap* bitmap, KwRectangle rect) {
    for (uint32_t y = 0; y < rect.height; y++)
        memset(KwImageBitmapRow(bitmap, uint32_t(rect.y) + y) + rect.x, 0, size_t(rect.width) * 4);
    bitmap->has_transparency = true;
}

// Sets pixels only and leaves both alpha flags as they were, so a fill that changes the alpha
// needs KwImageBitmapCheckTransparency after it.
void KwImageBitmapFill(KwImageBitmap* bitmap, uint32_t pixel) {
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* row = KwImageBitmapRow(bitmap, y);
        for (uint32_t x = 0; x < bitmap->width; x++)
            row[x] = pixel;
    }
}

// Recomputes both flags from the pixels and returns its argument, null included. Alphas 255, 0,
// 128 set has_transparency at the second pixel and has_alpha at the third, where the scan stops
// because nothing further can change; a bitmap without partial alpha is read to the end.
KwImageBitmap* KwImageBitmapCheckTransparency(KwImageBitmap* bitmap) {
    if (bitmap == nullptr)
        return bitmap;
    bitmap->has_transparency = bitmap->has_alpha = false;
    for (uint32_t y = 0; y < bitmap->height; y++) {
        const uint32_t* row = KwImageBitmapRow(bitmap, y);
        for (uint32_t x = 0; x < bitmap->width; x++) {
            uint32_t alpha = row[x] >> 24;
            if (alpha == 255)
                continue;
            bitmap->has_transparency = true;
            if (alpha != 0) {
                bitmap->has_alpha = true;
                return bitmap;
            }
        }
    }
    return bitmap;
}

bool KwImageBitmapHasTransparency(const KwImageBitmap* bitmap) {
    return bitmap != nullptr && bitmap->has_transparency;
}

// For null the answer is false and r_has_alpha is not written, so the caller should give it a
// value beforehand.
bool KwImageBitmapGetTransparency(const KwImageBitmap* bitmap, bool& r_has_alpha) {
    if (bitmap == nullptr)
        return false;
    r_has_alpha = bitmap->has_alpha;
    return bitmap->has_transparency;
}

// Coordinates outside the bitmap read as 0, a fully transparent pixel. KwImageBitmapSetPixel makes
// no such check and needs coordinates in range.
uint32_t KwImageBitmapGetPixel(const KwImageBitmap* bitmap, int32_t x, int32_t y) {
    if (bitmap == nullptr || x < 0 || y < 0 || uint32_t(x) >= bitmap->width ||
        uint32_t(y) >= bitmap->height)
        return 0;
    return KwImageBitmapRow(bitmap, uint32_t(y))[x];
}

void KwImageBitmapSetPixel(KwImageBitmap* bitmap, uint32_t x, uint32_t y, uint32_t pixel) {
    KwImageBitmapRow(bitmap, y)[x] = pixel;
}

namespace {

// Applies an operation to every pixel of alpha strictly between 0 and 255; alpha 0 becomes 0.
template <typename Operation> void ForPartialPixels(KwImageBitmap* bitmap, Operation operation) {
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* row = KwImageBitmapRow(bitmap, y);
        for (uint32_t x = 0; x < bitmap->width; x++) {
            uint32_t alpha = row[x] >> 24;
            // Settling alpha 0 here keeps KwUnpremultiplyPixel from dividing by 0. Opaque pixels
            // are skipped because they are the same in both forms.
            if (alpha == 0)
                row[x] = 0;
            else if (alpha != 255)
                row[x] = operation(row[x], alpha);
        }
    }
}

// Each colour channel of the pixel through a function of the channel.
template <typename Channel> uint32_t MapChannels(uint32_t pixel, Channel channel) {
    return (pixel & 0xFF000000) | channel((pixel >> 16) & 0xFF) << 16 |
           channel((pixel >> 8) & 0xFF) << 8 | channel(pixel & 0xFF);
}

} // namespace

// Trusts has_transparency, so the flag must be current. Running it twice scales twice: a channel
// of 200 at alpha 128 goes to 100, then to 50.
void KwImageBitmapPremultiply(KwImageBitmap* bitmap) {
    if (bitmap->has_transparency)
        ForPartialPixels(bitmap, [](uint32_t p, uint32_t) { return KwPremultiplyPixel(p); });
}

// Truncation makes the round trip inexact: 200 at alpha 128 premultiplies to 100 and comes back as
// 199.
void KwImageBitmapUnpremultiply(KwImageBitmap* bitmap) {
    if (bitmap->has_transparency)
        ForPartialPixels(bitmap, KwUnpremultiplyPixel);
}

// Restores the rule that no channel of a premultiplied pixel exceeds its alpha: 140 at alpha 128
// becomes 128.
void KwImageBitmapClampToAlpha(KwImageBitmap* bitmap) {
    if (bitmap->has_transparency)
        ForPartialPixels(bitmap, [](uint32_t p, uint32_t a) {
            return MapChannels(p, [a](uint32_t c) { return c > a ? a : c; });
        });
}

// Unlike its neighbours it does not consult has_transparency, so it also serves pixels whose flags
// are not yet computed. A channel above alpha becomes 255 instead of wrapping.
void KwImageBitmapUnpremultiplyChecked(KwImageBitmap* bitmap) {
    ForPartialPixels(bitmap, [](uint32_t p, uint32_t a) {
        return MapChannels(p, [a](uint32_t c) { return c > a ? 255u : (c * 255 / a) & 0xFF; });
    });
}

void KwImageCopyRows(void* dst, const void* src, uint32_t row_count, uint32_t dst_stride,
                     uint32_t src_stride, uint32_t pixels_per_row) {
    auto* out = static_cast<uint8_t*>(dst);
    auto* in = static_cast<const uint8_t*>(src);
    size_t row_bytes = size_t(pixels_per_row) * 4;
    // Rows without gaps on either side form one block and go in a single copy. Otherwise, say 10
    // pixels with strides of 48, each row copies 40 bytes and the 8 bytes of padding in the
    // destination stay untouched. Source and destination must not overlap, since memcpy does not
    // allow it.
    if (dst_stride == src_stride && row_bytes == dst_stride) {
        memcpy(out, in, row_bytes * row_count);
        return;
    }
    for (uint32_t y = 0; y < row_count; y++)
        memcpy(out + size_t(y) * dst_stride, in + size_t(y) * src_stride, row_bytes);
}

KwImageBitmap* KwImageBitmapBlit(const KwImageBitmap* src, KwImageBitmap* dst, int32_t src_x,
                                 int32_t src_y, int32_t dst_x, int32_t dst_y, uint32_t width,
                                 uint32_t height) {
    src_x = src_x < 0 ? 0 : src_x;
    src_y = src_y < 0 ? 0 : src_y;
    dst_x = dst_x < 0 ? 0 : dst_x;
    dst_y = dst_y < 0 ? 0 : dst_y;
    // In 64 bits a large unsigned size stays positive, and an origin beyond the far edge gives a
    // negative extent that the test below turns into no copy.
    int64_t w = width, h = height;
    // With width 80, a source 100 wide read from 30 and a destination 50 wide written at 10, the
    // least of 80, 70 and 40 is copied: 40 pixels.
    w = std::min({w, int64_t(src->width) - src_x, int64_t(dst->width) - dst_x});
    h = std::min({h, int64_t(src->height) - src_y, int64_t(dst->height) - dst_y});
    if (w > 0 && h > 0)
        KwImageCopyRows(KwImageBitmapRow(dst, uint32_t(dst_y)) + dst_x,
                        KwImageBitmapRow(src, uint32_t(src_y)) + src_x, uint32_t(h), dst->stride,
                        src->stride, uint32_t(w));
    // The whole destination is rescanned, not just the copied area, because the copy may have
    // covered its last transparent pixel. When both are flagged opaque the result is opaque and
    // the scan is saved.
    if (src->has_transparency || dst->has_transparency)
        KwImageBitmapCheckTransparency(dst);
    return dst;
}

// Cuts the rectangle to the bitmap in place. With a limit of 10, origin -5 and size 20 become 0
// and 10; origin 12 and size 5 keep the origin but get size 0. The sums are taken in 64 bits so
// that origin plus size cannot overflow.
void KwImageBitmapClipRect(const KwImageBitmap* bitmap, int32_t& x_x, int32_t& x_y,
                           int32_t& x_width, int32_t& x_height) {
    auto clip = [](int32_t& origin, int32_t& size, int32_t limit) {
        int64_t start = std::max<int64_t>(origin, 0);
        int64_t end = std::min<int64_t>(int64_t(origin) + size, limit);
        origin = int32_t(start);
        size = int32_t(std::max<int64_t>(end - start, 0));
    };
    clip(x_x, x_width, int32_t(bitmap->width));
    clip(x_y, x_height, int32_t(bitmap->height));
}

// The rectangle is not clipped and must fit the bitmap. The source pixels may hold any alpha,
// hence the full rescan.
void KwImageBitmapWritePixels(KwImageBitmap* bitmap, KwRectangle rect, const void* pixels,
                              uint32_t pixel_stride) {
    KwImageCopyRows(KwImageBitmapRow(bitmap, uint32_t(rect.y)) + rect.x, pixels, rect.height,
                    bitmap->stride, pixel_stride, rect.width);
    KwImageBitmapCheckTransparency(bitmap);
}

void KwImageBitmapReadPixels(const KwImageBitmap* bitmap, uint32_t x, uint32_t y, uint32_t width,
                             uint32_t height, void* r_buffer, uint32_t buffer_stride) {
    KwImageCopyRows(r_buffer, KwImageBitmapRow(bitmap, y) + x, height, buffer_stride,
                    bitmap->stride, width);
}

void KwImageBitmapReadPixelsPremultiplied(const KwImageBitmap* bitmap, int32_t x, int32_t y,
                                          int32_t width, int32_t height, uint32_t buffer_stride,
                                          void* r_buffer) {
    int32_t cx = x, cy = y, cw = width, ch = height;
    KwImageBitmapClipRect(bitmap, cx, cy, cw, ch);
    if (cw <= 0 || ch <= 0)
        return;
    // The buffer's corner stands for (x, y) even when that lies outside the bitmap: with x at -2,
    // output starts 8 bytes into each row. Buffer pixels with no bitmap pixel behind them are not
    // written, so the caller must clear them if they matter.
    auto* out = static_cast<uint8_t*>(r_buffer) + size_t(cy - y) * buffer_stride +
                size_t(cx - x) * 4;
    for (int32_t row = 0; row < ch; row++) {
        const uint32_t* in = KwImageBitmapRow(bitmap, uint32_t(cy + row)) + cx;
        auto* line = reinterpret_cast<uint32_t*>(out + size_t(row) * buffer_stride);
        for (int32_t column = 0; column < cw; column++)
            line[column] = KwPremultiplyPixel(in[column]);
    }
}

// The premultiplied argument only labels the pixels as they already are; nothing is converted. The
// raster points into the bitmap and is usable only as long as its pixels live.
void KwImageBitmapGetRaster(const KwImageBitmap* bitmap, bool premultiplied, KwGRaster& r_raster) {
    r_raster.format = !bitmap->has_transparency ? kKwGRasterFormatxRGB
                      : premultiplied           ? kKwGRasterFormatPremultipliedARGB
                                                : kKwGRasterFormatUnpremultipliedARGB;
    r_raster.width = bitmap->width;
    r_raster.height = bitmap->height;
    r_raster.stride = bitmap->stride;
    r_raster.pixels = bitmap->data;
}

void KwImageBitmapInitWithRaster(KwImageBitmap& r_bitmap, const KwGRaster& raster) {
    r_bitmap.width = raster.width;
    r_bitmap.height = raster.height;
    r_bitmap.stride = raster.stride;
    r_bitmap.data = static_cast<uint32_t*>(raster.pixels);
    // Any format with alpha is assumed to hold partial alpha without looking at the pixels, which
    // costs later steps some work but skips none.
    r_bitmap.has_transparency = r_bitmap.has_alpha = raster.format != kKwGRasterFormatxRGB;
    // A null store looks like owned pixels to KwImageBitmapDestroy, so this view must not be
    // passed to it while the raster's pixels belong to someone else.
    r_bitmap.store = nullptr;
}

bool KwImageBitmapCopyAsGImage(const KwImageBitmap* bitmap, bool premultiplied,
                               KwGImageRef& r_image) {
    KwGRaster raster;
    KwImageBitmapGetRaster(bitmap, premultiplied, raster);
    return KwGImageCreateWithRaster(raster, r_image);
}

// A set bit makes the pixel opaque with its colour kept, and a clear bit makes it 0. The mask may
// begin inside a byte: first_bit 6 and width 3 use the last two bits of the first byte, then the
// top bit of the next.
void KwImageBitmapApplyMask(uint32_t* pixels, uint32_t pixel_stride, const uint8_t* mask,
                            uint32_t mask_stride, uint32_t first_bit, uint32_t width,
                            uint32_t height) {
    for (uint32_t y = 0; y < height; y++) {
        auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) +
                                                size_t(y) * pixel_stride);
        const uint8_t* bits = mask + size_t(y) * mask_stride;
        uint32_t bit = first_bit & 7;
        uint8_t byte = *bits;
        for (uint32_t x = 0; x < width; x++) {
            if ((byte & (0x80 >> bit)) != 0)
                row[x] |= 0xFF000000;
            else
                row[x] = 0;
            // The next byte is fetched only if a pixel still needs it. A row of 8 starting at bit
            // 0 ends exactly with its byte, and reading on could pass the end of the mask.
            if (++bit == 8 && x + 1 < width) {
                bit = 0;
                byte = *++bits;
            }
        }
    }
}

// Unlike KwImageBitmapApplyMask it keeps the colour under clear bits and replaces any earlier
// alpha. Alpha ends up 0 or 255 only, so has_alpha is false and both flags are known without a
// scan.
void KwImageBitmapSetAlphaFromMask(KwImageBitmap* bitmap, const uint8_t* mask,
                                   uint32_t mask_stride) {
    bool any_clear = false;
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* row = KwImageBitmapRow(bitmap, y);
        const uint8_t* bits = mask + size_t(y) * mask_stride;
        for (uint32_t x = 0; x < bitmap->width; x++) {
            // Pixel 10 is found in byte 1 under the bit 0x20.
            bool set = (bits[x >> 3] & (0x80 >> (x & 7))) != 0;
            row[x] = (row[x] & 0x00FFFFFF) | (set ? 0xFF000000 : 0);
            any_clear = any_clear || !set;
        }
    }
    bitmap->has_transparency = any_clear;
    bitmap->has_alpha = false;
}

// A bit is set for alpha strictly above the threshold: 0 marks every pixel that is not fully
// transparent, 127 marks alpha from 128 up, and 255 marks none.
void KwImageBitmapToMask(const uint32_t* pixels, uint32_t pixel_stride, uint8_t* r_mask,
                         uint32_t mask_stride, uint32_t width, uint32_t height, uint8_t threshold) {
    for (uint32_t y = 0; y < height; y++) {
        auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                      size_t(y) * pixel_stride);
        uint8_t* bits = r_mask + size_t(y) * mask_stride;
        // Bits are only ever added below, so the row must start cleared. Width 10 clears 2 bytes,
        // leaving the 6 spare bits 0; bytes from there to the stride are not touched.
        memset(bits, 0, (width + 7) / 8);
        for (uint32_t x = 0; x < width; x++)
            if ((row[x] >> 24) > threshold)
                bits[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
}

void KwImageBitmapExtractMask(const KwImageBitmap* bitmap, uint8_t* r_mask, uint32_t mask_stride,
                              uint8_t threshold) {
    KwImageBitmapToMask(bitmap->data, bitmap->stride, r_mask, mask_stride, bitmap->width,
                        bitmap->height, threshold);
}

// The pixel's own alpha is thrown away for the one in the plane, then its colours are
// premultiplied: 0x00C80000 with alpha 128 becomes 0x80640000. The colours must therefore come in
// unpremultiplied.
void KwImageBitmapApplyAlpha(uint32_t* pixels, uint32_t pixel_stride, const uint8_t* alpha,
                             uint32_t alpha_stride, uint32_t width, uint32_t height) {
    for (uint32_t y = 0; y < height; y++) {
        auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) +
                                                size_t(y) * pixel_stride);
        const uint8_t* values = alpha + size_t(y) * alpha_stride;
        for (uint32_t x = 0; x < width; x++)
            row[x] = KwPremultiplyPixel((row[x] & 0x00FFFFFF) | uint32_t(values[x]) << 24);
    }
}

void KwImageBitmapExtractAlpha(const uint32_t* pixels, uint32_t pixel_stride, uint8_t* r_alpha,
                               uint32_t alpha_stride, uint32_t width, uint32_t height) {
    for (uint32_t y = 0; y < height; y++) {
        auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                      size_t(y) * pixel_stride);
        for (uint32_t x = 0; x < width; x++)
            r_alpha[size_t(y) * alpha_stride + x] = uint8_t(row[x] >> 24);
    }
}

namespace {

// least must be no smaller than prefix_length, since the length test is what keeps the comparison
// within the data. Null data answers false.
bool DataBegins(KwDataRef data, uindex_t least, const char* prefix, size_t prefix_length) {
    return data != nullptr && KwDataGetLength(data) >= least &&
           memcmp(KwDataGetBytePtr(data), prefix, prefix_length) == 0;
}

} // namespace

bool KwImageDataIsJPEG(KwDataRef data) {
    if (!DataBegins(data, 9, "\xFF\xD8\xFF", 3))
        return false;
    // The fourth byte can be read because at least 9 bytes were required above. It must open a
    // quantization table or a JFIF segment; other values answer false.
    uint8_t marker = KwDataGetBytePtr(data)[3];
    return marker == 0xDB || marker == 0xE0;
}

bool KwImageDataIsPNG(KwDataRef data) { return DataBegins(data, 8, "\x89PNG\r\n\x1A\n", 8); }

bool KwImageDataIsGIF(KwDataRef data) {
    // The four shared bytes turn other data away with one comparison before the two versions are
    // tried.
    return DataBegins(data, 6, "GIF8", 4) && (DataBegins(data, 6, "GIF87a", 6) ||
                                              DataBegins(data, 6, "GIF89a", 6));
}

// Two bytes are the whole test, so a true answer says nothing about whether the header behind them
// can be decoded.
bool KwImageDataIsBMP(KwDataRef data) { return DataBegins(data, 2, "BM", 2); }
