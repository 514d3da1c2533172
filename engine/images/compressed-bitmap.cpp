// Compressed bitmap records from bitmaps and back.
#include "images/compressed-bitmap.h"

#include "images/run-length.h"

#include <cstring>
#include <vector>

namespace {

// Builds compressed records from bitmaps and unpacks them again. The layout follows color_count: 0
// means 32-bit pixels run-length coded in data, 1 to 8 one bit plane per colour, 9 to 16 two
// palette indices to a byte, and more a byte for each index. FillFromIndexed and FillTrueColour
// write these forms, and DecodeColours must read them by the same limits. Transparency travels
// apart from the colours, as a mask plane of the pixels to show. The copying and converting
// functions set their result only once it is complete.
bool CopyBlock(const uint8_t* block, uint32_t size, uint8_t*& r_copy) {
    r_copy = nullptr;
    // An absent block is a valid part of a record: it is copied as null and counts as success.
    if (block == nullptr)
        return true;
    void* copy;
    if (!KwMemoryAllocateCopy(block, size == 0 ? 1 : size, copy))
        return false;
    r_copy = static_cast<uint8_t*>(copy);
    return true;
}

uint32_t OpaqueColor(const KwPaletteColor& c) {
    return 0xFF000000 | uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8);
}

// One bit a pixel for which the test holds, in padded plane rows.
template <typename Test>
std::vector<uint8_t> PlaneOf(uint32_t width, uint32_t height, Test test) {
    // The leftmost pixel is the top bit of its byte: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
    // PlaneBitSet and KwCompressedBitmapApplyPlane read by the same rule.
    uint32_t stride = KwCompressedBitmapPlaneStride(width);
    std::vector<uint8_t> plane(size_t(stride) * height, 0);
    for (uint32_t y = 0; y < height; y++)
        for (uint32_t x = 0; x < width; x++)
            if (test(x, y))
                plane[size_t(y) * stride + x / 8] |= uint8_t(0x80 >> (x % 8));
    return plane;
}

bool EncodePlane(const std::vector<uint8_t>& plane, uint32_t width, uint32_t height,
                 uint8_t*& r_block, uint32_t& r_size) {
    return KwRleEncodeRows(plane.data(), KwCompressedBitmapPlaneStride(width), height, r_block, r_size);
}

bool DecodePlane(const uint8_t* block, uint32_t size, uint32_t width, uint32_t height,
                 std::vector<uint8_t>& r_plane) {
    uint32_t stride = KwCompressedBitmapPlaneStride(width);
    r_plane.assign(size_t(stride) * height, 0);
    // A null block is a failure here, so a caller with an optional plane, as the mask is in
    // Decompress, must test for null first.
    return block != nullptr &&
           KwRleDecodeRows(block, size, stride, height, r_plane.data(), uint32_t(r_plane.size()));
}

bool PlaneBitSet(const std::vector<uint8_t>& plane, uint32_t stride, uint32_t x, uint32_t y) {
    return (plane[size_t(y) * stride + x / 8] & (0x80 >> (x % 8))) != 0;
}

bool MakePlanes(KwCompressedBitmap* record, uint32_t count) {
    return KwMemoryNewArray(count, record->planes) && KwMemoryNewArray(count, record->plane_sizes);
}

bool FillFromIndexed(const KwImageIndexedBitmap* indexed, KwCompressedBitmap* record) {
    uint32_t w = indexed->width, h = indexed->height, p = indexed->palette_count;
    bool transparent = KwImageIndexedBitmapHasTransparency(indexed);
    uint32_t t = indexed->transparent_index;
    // c counts only the visible colours. The transparent one is taken out of the index range, so
    // 17 colours with one transparent still fit in nibbles.
    uint32_t c = transparent ? p - 1 : p;
    record->width = w;
    record->height = h;
    record->depth = 8;
    auto index = [indexed](uint32_t x, uint32_t y) { return indexed->data[size_t(y) * indexed->stride + x]; };
    if (transparent && !EncodePlane(PlaneOf(w, h, [&](uint32_t x, uint32_t y) { return index(x, y) != t; }),
                                    w, h, record->mask, record->mask_size))
        return false;
    if (c > 8) {
        bool nibbles = c <= 16;
        uint32_t row_length = nibbles ? (w + 1) / 2 : w;
        std::vector<uint8_t> packed(size_t(row_length) * h, 0);
        for (uint32_t y = 0; y < h; y++)
            for (uint32_t x = 0; x < w; x++) {
                uint32_t i = index(x, y);
                // The last colour takes over the transparent colour's index, matching the palette
                // swap at the end, which keeps the indices below c. With p = 20 and t = 3, pixels
                // of colour 19 are stored as 3; transparent ones also hold 3, but the mask hides
                // them. When the transparent colour is itself the last, its pixels store 0.
                if (transparent && i == p - 1)
                    i = t == p - 1 ? 0 : t;
                uint8_t& out = packed[size_t(y) * row_length + (nibbles ? x / 2 : x)];
                // Even x goes in the low nibble and odd x in the high one; DecodeColours depends
                // on this order.
                out |= nibbles ? uint8_t(i << (x % 2 == 0 ? 0 : 4)) : uint8_t(i);
            }
        if (!KwRleEncodeBytes(packed.data(), uint32_t(packed.size()), record->data, record->data_size))
            return false;
        record->color_count = c;
    } else if (c >= 1) {
        if (!MakePlanes(record, c))
            return false;
        for (uint32_t slot = 0; slot < c; slot++) {
            // The transparent colour's slot takes the last colour, which the palette moves there.
            uint32_t colour = transparent && slot == t ? p - 1 : slot;
            // With p = 5 and t = 1, slots 0 to 3 hold colours 0, 4, 2 and 3.
            if (!EncodePlane(PlaneOf(w, h, [&](uint32_t x, uint32_t y) { return index(x, y) == colour; }),
                             w, h, record->planes[slot], record->plane_sizes[slot]))
                return false;
        }
        record->color_count = c;
    } else {
        // Only the transparent colour: one plane that is the (empty) mask.
        if (!MakePlanes(record, 1) || !CopyBlock(record->mask, record->mask_size, record->planes[0]))
            return false;
        record->plane_sizes[0] = record->mask_size;
        // Not 0, which would make DecodeColours look for true-colour pixels in data.
        record->color_count = 1;
    }
    // The entry beyond color_count is for the transparent colour, which the swap below moves to
    // the end. KwCompressedBitmapCopy reads that many entries even when nothing is transparent.
    if (!KwMemoryNewArray(record->color_count + 1, record->palette))
        return false;
    memcpy(record->palette, indexed->palette, sizeof(KwPaletteColor) * p);
    if (transparent && t != p - 1)
        std::swap(record->palette[t], record->palette[p - 1]);
    return true;
}

bool FillTrueColour(const KwImageBitmap* bitmap, KwCompressedBitmap* record) {
    record->width = bitmap->width;
    record->height = bitmap->height;
    record->depth = 32;
    if (!KwRleEncode(bitmap->data, bitmap->stride * bitmap->height, record->data, record->data_size))
        return false;
    // The mask knows only shown and hidden: a pixel of any alpha above 0 is in it, and Decompress
    // makes that pixel fully opaque.
    return !bitmap->has_transparency ||
           EncodePlane(PlaneOf(bitmap->width, bitmap->height,
                               [bitmap](uint32_t x, uint32_t y) {
                                   return (KwImageBitmapRow(bitmap, y)[x] >> 24) > 0;
                               }),
                       bitmap->width, bitmap->height, record->mask, record->mask_size);
}

bool DecodeColours(const KwCompressedBitmap* record, KwImageBitmap* bitmap) {
    uint32_t w = record->width, h = record->height, c = record->color_count;
    if (c == 0)
        return record->data != nullptr &&
               KwRleDecode(record->data, record->data_size, bitmap->data, bitmap->stride * h);
    if (record->palette == nullptr)
        return false;
    if (c > 8) {
        bool nibbles = c <= 16;
        uint32_t row_length = nibbles ? (w + 1) / 2 : w;
        std::vector<uint8_t> packed(size_t(row_length) * h, 0);
        if (record->data == nullptr ||
            !KwRleDecodeBytes(record->data, record->data_size, packed.data(), uint32_t(packed.size())))
            return false;
        for (uint32_t y = 0; y < h; y++) {
            uint32_t* row = KwImageBitmapRow(bitmap, y);
            for (uint32_t x = 0; x < w; x++) {
                uint8_t byte = packed[size_t(y) * row_length + (nibbles ? x / 2 : x)];
                uint32_t i = nibbles ? (x % 2 == 0 ? byte & 0x0F : byte >> 4) : byte;
                // A nibble or byte can name more colours than the record has, so an index of c or
                // more becomes 0.
                row[x] = i < c ? OpaqueColor(record->palette[i]) : 0;
            }
        }
        return true;
    }
    if (record->planes == nullptr || record->plane_sizes == nullptr)
        return false;
    std::vector<uint8_t> plane;
    for (uint32_t i = 0; i < c; i++) {
        if (!DecodePlane(record->planes[i], record->plane_sizes[i], w, h, plane))
            return false;
        // Planes are laid over one another in slot order, so where two share a pixel the later one
        // wins, and a pixel in no plane is left as it was.
        KwCompressedBitmapApplyPlane(bitmap, plane.data(), KwCompressedBitmapPlaneStride(w),
                                     OpaqueColor(record->palette[i]));
    }
    return true;
}

bool Decompress(const KwCompressedBitmap* record, KwImageBitmap* bitmap) {
    if (!DecodeColours(record, bitmap))
        return false;
    std::vector<uint8_t> mask;
    if (record->mask != nullptr &&
        !DecodePlane(record->mask, record->mask_size, record->width, record->height, mask))
        return false;
    uint32_t stride = KwCompressedBitmapPlaneStride(record->width);
    // Without a mask every pixel is made opaque. With one, a clear bit wipes the pixel to 0
    // whatever colour it was given, so this pass must follow the colours.
    for (uint32_t y = 0; y < record->height; y++) {
        uint32_t* row = KwImageBitmapRow(bitmap, y);
        for (uint32_t x = 0; x < record->width; x++)
            row[x] = mask.empty() || PlaneBitSet(mask, stride, x, y) ? row[x] | 0xFF000000 : 0;
    }
    if (!mask.empty())
        KwImageBitmapCheckTransparency(bitmap);
    return true;
}

} // namespace

bool KwCompressedBitmapCreate(uint32_t compression, KwCompressedBitmap*& r_record) {
    if (!KwMemoryNew(r_record))
        return false;
    r_record->compression = compression;
    return true;
}

void KwCompressedBitmapDestroy(KwCompressedBitmap* record) {
    if (record == nullptr)
        return;
    KwMemoryDeallocate(record->data);
    KwMemoryDeallocate(record->mask);
    KwMemoryDeleteArray(record->palette);
    if (record->planes != nullptr) {
        for (uint32_t i = 0; i < record->color_count; i++)
            KwMemoryDeallocate(record->planes[i]);
        KwMemoryDeleteArray(record->planes);
    }
    KwMemoryDeleteArray(record->plane_sizes);
    KwMemoryDelete(record);
}

bool KwCompressedBitmapCopy(const KwCompressedBitmap* record, KwCompressedBitmap*& r_copy) {
    KwCompressedBitmap* copy;
    if (!KwCompressedBitmapCreate(record->compression, copy))
        return false;
    *copy = *record;
    // The assignment above copied the source's pointers. They are cleared before anything can
    // fail, or destroying a half-made copy would free blocks the source still owns.
    copy->data = copy->mask = nullptr;
    copy->palette = nullptr;
    copy->planes = nullptr;
    copy->plane_sizes = nullptr;
    bool ok = CopyBlock(record->data, record->data_size, copy->data) &&
              CopyBlock(record->mask, record->mask_size, copy->mask);
    uint32_t entries = record->color_count + 1; // the transparent colour, when there is one
    if (ok && record->palette != nullptr)
        ok = KwMemoryNewArray(entries, copy->palette) &&
             (memcpy(copy->palette, record->palette, sizeof(KwPaletteColor) * entries), true);
    if (ok && record->planes != nullptr) {
        ok = MakePlanes(copy, record->color_count);
        for (uint32_t i = 0; ok && i < record->color_count; i++) {
            ok = CopyBlock(record->planes[i], record->plane_sizes[i], copy->planes[i]);
            copy->plane_sizes[i] = record->plane_sizes[i];
        }
    }
    if (!ok) {
        KwCompressedBitmapDestroy(copy);
        return false;
    }
    r_copy = copy;
    return true;
}

bool KwCompressedBitmapFromIndexed(const KwImageIndexedBitmap* indexed, KwCompressedBitmap*& r_record) {
    KwCompressedBitmap* record;
    if (!KwCompressedBitmapCreate(0, record))
        return false;
    if (!FillFromIndexed(indexed, record)) {
        KwCompressedBitmapDestroy(record);
        return false;
    }
    r_record = record;
    return true;
}

bool KwCompressedBitmapFromBitmap(const KwImageBitmap* bitmap, KwCompressedBitmap*& r_record) {
    KwImageIndexedBitmap* indexed;
    // The palette form is tried first and settles the matter: if no record can be built from it,
    // there is no second attempt as true colour. indexed is read and released on this path alone.
    if (KwImageBitmapToIndexedExact(bitmap, false, indexed)) {
        bool made = KwCompressedBitmapFromIndexed(indexed, r_record);
        KwImageIndexedBitmapDestroy(indexed);
        return made;
    }
    KwCompressedBitmap* record;
    if (!KwCompressedBitmapCreate(0, record))
        return false;
    if (!FillTrueColour(bitmap, record)) {
        KwCompressedBitmapDestroy(record);
        return false;
    }
    r_record = record;
    return true;
}

bool KwCompressedBitmapToBitmap(const KwCompressedBitmap* record, KwImageBitmap*& r_bitmap) {
    // Checked before any memory is taken, because the bitmap and the decoders' buffers are sized
    // from these dimensions.
    if (!KwImageSizeIsAcceptable(record->width, record->height))
        return false;
    KwImageBitmap* bitmap;
    if (!KwImageBitmapCreate(record->width, record->height, bitmap))
        return false;
    if (!Decompress(record, bitmap)) {
        KwImageBitmapDestroy(bitmap);
        return false;
    }
    r_bitmap = bitmap;
    return true;
}

// Writes pixel where the plane has a set bit and leaves the others alone, which lets DecodeColours
// build a picture plane by plane. The plane must hold plane_stride bytes for each row of the
// bitmap, and plane_stride must cover its width at one bit a pixel.
void KwCompressedBitmapApplyPlane(KwImageBitmap* bitmap, const uint8_t* plane, uint32_t plane_stride,
                                  uint32_t pixel) {
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* row = KwImageBitmapRow(bitmap, y);
        const uint8_t* bits = plane + size_t(y) * plane_stride;
        for (uint32_t x = 0; x < bitmap->width; x++)
            if ((bits[x / 8] & (0x80 >> (x % 8))) != 0)
                row[x] = pixel;
    }
}
