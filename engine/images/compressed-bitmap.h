// Compressed bitmap records: the pixels of a painted or imported picture packed by colour
// structure (true colour, packed palette indices, or one bit plane a colour, with a transparency
// mask) and run-length coded, as stack files keep them.
#pragma once

#include "images/image-bitmap.h"

struct KwCompressedBitmap {
    uint32_t compression; // 0: the engine's run-length record
    uint8_t* data;        // the main block, or none in the plane layout
    uint32_t data_size;
    uint32_t width, height;
    uint32_t depth;          // 32 true colour, 8 paletted
    // color_count + 1 entries: the opaque colours, then the transparent one (or an unused entry);
    // none for true colour.
    KwPaletteColor* palette;
    uint32_t color_count;    // 0 true colour, else the opaque colours (the planes, 1 to 8 of them)
    uint8_t* mask;           // 1-bit transparency, or none
    uint32_t mask_size;
    uint8_t** planes; // plane layout: color_count blocks
    uint32_t* plane_sizes;
};

bool KwCompressedBitmapCreate(uint32_t compression, KwCompressedBitmap*& r_record);
bool KwCompressedBitmapCopy(const KwCompressedBitmap* record, KwCompressedBitmap*& r_copy);
void KwCompressedBitmapDestroy(KwCompressedBitmap* record);

bool KwCompressedBitmapFromBitmap(const KwImageBitmap* bitmap, KwCompressedBitmap*& r_record);
bool KwCompressedBitmapFromIndexed(const KwImageIndexedBitmap* indexed, KwCompressedBitmap*& r_record);
bool KwCompressedBitmapToBitmap(const KwCompressedBitmap* record, KwImageBitmap*& r_bitmap);
// Every pixel whose bit is set in the plane rows takes the pixel value.
void KwCompressedBitmapApplyPlane(KwImageBitmap* bitmap, const uint8_t* plane, uint32_t plane_stride,
                                  uint32_t pixel);
// Bytes of a mask or plane row: one bit a pixel, padded to a multiple of 4 bytes.
inline uint32_t KwCompressedBitmapPlaneStride(uint32_t width) { return ((width + 7) / 8 + 3) & ~3u; }
