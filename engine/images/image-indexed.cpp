// Paletted bitmaps and the exact conversions between them and 32-bit bitmaps.
#include "images/image-bitmap.h"

#include <cstring>

// Creates, frees and converts pictures that hold one palette index per pixel.
// KwImageBitmapToIndexedExact succeeds only when the palette can hold each colour unchanged:
// MapExactly walks the pixels, looks up each opaque one in a ColorTable and appends new colours to
// the palette as they appear. KwImageConvertIndexedToBitmap goes the other way through a table of
// ready-made pixels. Both directions share the rule that a transparent index counts only while it
// lies below palette_count.
bool KwImageIndexedBitmapCreate(uint32_t width, uint32_t height, KwImageIndexedBitmap*& r_indexed) {
    // Empty pictures skip the size check and are still given a one-byte block below, so a width or
    // height of 0 is not an error.
    if (!(width == 0 || height == 0 || KwImageSizeIsAcceptable(width, height)))
        return false;
    KwImageIndexedBitmap* indexed;
    if (!KwMemoryNew(indexed))
        return false;
    size_t bytes = size_t(width) * height;
    void* data = nullptr;
    // Room for all 256 entries is taken at once, so colours can be appended without growing the
    // block while pixels are mapped.
    if (!KwMemoryNewArray(256, indexed->palette) || !KwMemoryAllocate(bytes == 0 ? 1 : bytes, data)) {
        KwMemoryDeleteArray(indexed->palette);
        KwMemoryDelete(indexed);
        return false;
    }
    memset(data, 0, bytes == 0 ? 1 : bytes);
    indexed->data = static_cast<uint8_t*>(data);
    indexed->width = width;
    indexed->height = height;
    indexed->stride = width;
    indexed->transparent_index = kKwImageNoTransparentIndex;
    r_indexed = indexed;
    return true;
}

void KwImageIndexedBitmapDestroy(KwImageIndexedBitmap* indexed) {
    if (indexed == nullptr)
        return;
    KwMemoryDeleteArray(indexed->palette);
    KwMemoryDeallocate(indexed->data);
    KwMemoryDelete(indexed);
}

bool KwImageIndexedBitmapHasTransparency(const KwImageIndexedBitmap* indexed) {
    return indexed->transparent_index < indexed->palette_count;
}

bool KwImageIndexedBitmapAddTransparentIndex(KwImageIndexedBitmap* indexed) {
    if (KwImageIndexedBitmapHasTransparency(indexed))
        return true;
    if (indexed->palette_count >= 256)
        return false;
    indexed->palette[indexed->palette_count] = {0xFFFF, 0xFFFF, 0xFFFF};
    // The old count becomes the index and the raised count makes it valid: with 5 colours present,
    // the transparent entry is number 5 and the count becomes 6.
    indexed->transparent_index = indexed->palette_count++;
    return true;
}

namespace {

// The colours met so far, hashed by their pixel value.
class ColorTable {
  public:
    // Zeroed buckets mean empty chains. The nodes need no clearing, as only those already added
    // are reachable.
    ColorTable() { memset(buckets_, 0, sizeof(buckets_)); }
    // The index of an opaque pixel, or -1 when it is new.
    int32_t find(uint32_t pixel) const {
        for (int32_t node = buckets_[pixel % kBuckets]; node != 0; node = nodes_[node - 1].next)
            if (nodes_[node - 1].pixel == pixel)
                return nodes_[node - 1].index;
        return -1;
    }
    // The new node goes to the front of its chain. There is no bounds check: the caller may add at
    // most 256 pixels, which MapExactly ensures by testing palette_count first.
    void add(uint32_t pixel, uint8_t index) {
        Node& node = nodes_[count_++];
        node = {pixel, index, buckets_[pixel % kBuckets]};
        buckets_[pixel % kBuckets] = int16_t(count_);
    }

  private:
    static constexpr uint32_t kBuckets = 719;
    struct Node {
        uint32_t pixel;
        // Stored separately because it can differ from the node's position: after two colours and
        // a transparent entry, the third colour has palette index 3 but sits in nodes_[2].
        uint8_t index;
        int16_t next; // 1-based, 0 ends the chain
    };
    int16_t buckets_[kBuckets];
    Node nodes_[256];
    int32_t count_ = 0;
};

bool MapExactly(const KwImageBitmap* bitmap, bool transparent_as_zero,
                KwImageIndexedBitmap* indexed) {
    ColorTable table;
    for (uint32_t y = 0; y < bitmap->height; y++) {
        const uint32_t* row = KwImageBitmapRow(bitmap, y);
        uint8_t* out = indexed->data + size_t(y) * indexed->stride;
        for (uint32_t x = 0; x < bitmap->width; x++) {
            uint32_t pixel = row[x], alpha = pixel >> 24;
            if (alpha == 255) {
                int32_t index = table.find(pixel);
                if (index < 0) {
                    // The transparent entry uses up a slot too, so a picture with one fits at most
                    // 255 opaque colours.
                    if (indexed->palette_count == 256)
                        return false;
                    index = int32_t(indexed->palette_count++);
                    // Multiplying by 257 repeats the byte, so 0x80 becomes 0x8080 and 0xFF becomes
                    // 0xFFFF. Taking the high byte on the way back restores the exact value.
                    indexed->palette[index] = {uint16_t(((pixel >> 16) & 0xFF) * 257),
                                               uint16_t(((pixel >> 8) & 0xFF) * 257),
                                               uint16_t((pixel & 0xFF) * 257)};
                    table.add(pixel, uint8_t(index));
                }
                out[x] = uint8_t(index);
            } else if (alpha == 0) {
                // Writing 0 adds no palette entry, so these pixels cannot be told from those of
                // the first opaque colour by index alone.
                if (transparent_as_zero)
                    out[x] = 0;
                else if (KwImageIndexedBitmapAddTransparentIndex(indexed))
                    out[x] = uint8_t(indexed->transparent_index);
                else
                    return false;
            } else
                return false;
        }
    }
    return true;
}

} // namespace

bool KwImageBitmapToIndexedExact(const KwImageBitmap* bitmap, bool transparent_as_zero,
                                 KwImageIndexedBitmap*& r_indexed) {
    KwImageIndexedBitmap* indexed;
    if (!KwImageIndexedBitmapCreate(bitmap->width, bitmap->height, indexed))
        return false;
    if (!MapExactly(bitmap, transparent_as_zero, indexed)) {
        KwImageIndexedBitmapDestroy(indexed);
        return false;
    }
    // Shrinking cannot lose the palette: a failed shrink keeps the larger block.
    void* palette;
    // The count is 0 when there are no pixels, or when all are transparent and written as zero;
    // the full block is then kept.
    if (indexed->palette_count != 0 &&
        KwMemoryReallocate(indexed->palette, indexed->palette_count * sizeof(KwPaletteColor), palette))
        indexed->palette = static_cast<KwPaletteColor*>(palette);
    r_indexed = indexed;
    return true;
}

bool KwImageConvertIndexedToBitmap(const KwImageIndexedBitmap* indexed, KwImageBitmap*& r_bitmap) {
    KwImageBitmap* bitmap;
    if (!KwImageBitmapCreate(indexed->width, indexed->height, bitmap))
        return false;
    // With 256 entries, no index byte can read outside the table.
    uint32_t lookup[256] = {};
    for (uint32_t i = 0; i < indexed->palette_count && i < 256; i++) {
        const KwPaletteColor& c = indexed->palette[i];
        lookup[i] = 0xFF000000 | uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 |
                    uint32_t(c.blue >> 8);
    }
    bool transparent = KwImageIndexedBitmapHasTransparency(indexed);
    // This must come after the palette loop, which has just given the transparent entry an opaque
    // colour.
    if (transparent)
        lookup[indexed->transparent_index] = 0;
    for (uint32_t y = 0; y < indexed->height; y++) {
        const uint8_t* in = indexed->data + size_t(y) * indexed->stride;
        uint32_t* row = KwImageBitmapRow(bitmap, y);
        for (uint32_t x = 0; x < indexed->width; x++) {
            row[x] = lookup[in[x]];
            // The flag is set only when a pixel really uses the transparent index, not merely
            // because the palette has one.
            if (transparent && in[x] == indexed->transparent_index)
                bitmap->has_transparency = true;
        }
    }
    r_bitmap = bitmap;
    return true;
}
