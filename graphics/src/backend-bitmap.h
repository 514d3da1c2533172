// The raster back end's bitmaps: a pixel layout over caller, adopted or allocated pixel memory.
#pragma once

#include <cstddef>
#include <cstdint>

enum class KwGBitmapConfig : uint8_t {
    kARGB32, // packed premultiplied 0xAARRGGBB, the same order as cairo's ARGB32
    kA8,     // one coverage byte per pixel
};

// Heap pixel memory shared by the bitmaps that copied one another; given back when the last of
// them lets go.
struct KwGPixelStorage;

// How a taken-over block is given back: the C heap's free when `release` is null, else
// release(context).
struct KwGPixelRelease {
    void (*release)(void* context);
    void* context;
};

// A bitmap is a plain value. Its pixels are either the caller's (storage null: the caller keeps
// them alive) or a share of a KwGPixelStorage. The address never moves, so the back end needs no
// pixel locking. Reset drops the share; a bitmap must be reset before it is forgotten.
struct KwGBitmap {
    KwGBitmapConfig config;
    bool opaque; // the alpha type: opaque or premultiplied
    uint32_t width, height;
    uint32_t row_bytes;
    void* pixels;
    KwGPixelStorage* storage;
};

// False, with the bitmap left empty, when rows of row_bytes cannot hold width pixels or the
// pixels would not fit in memory: such a layout would read and write past its buffer.
[[nodiscard]] bool KwGBitmapConfigure(KwGBitmap& x_bitmap, KwGBitmapConfig config, uint32_t width, uint32_t height,
                                      uint32_t row_bytes, bool opaque);
// The bytes of a row of width pixels packed tight; 0 when that passes 32 bits.
uint32_t KwGBitmapPackedRowBytes(KwGBitmapConfig config, uint32_t width);
// The byte size of the pixels (a configured layout always fits in memory).
size_t KwGBitmapByteSize(const KwGBitmap& bitmap);
void KwGBitmapSetExternalPixels(KwGBitmap& x_bitmap, void* pixels);
// Takes over a block, given back as `release` says; on failure the caller still owns it.
bool KwGBitmapAdoptPixels(KwGBitmap& x_bitmap, void* block, KwGPixelRelease release = {});
bool KwGBitmapAllocatePixels(KwGBitmap& x_bitmap);
// A second bitmap over the same pixels, sharing their storage.
KwGBitmap KwGBitmapCopySharing(const KwGBitmap& bitmap);
void KwGBitmapReset(KwGBitmap& x_bitmap);
// Undoes the take-over of a bitmap that alone holds its block: the block is the caller's again.
void KwGBitmapForgetPixels(KwGBitmap& x_bitmap);

inline uint8_t* KwGBitmapRow(const KwGBitmap& bitmap, uint32_t y) {
    return static_cast<uint8_t*>(bitmap.pixels) + size_t(y) * bitmap.row_bytes;
}
