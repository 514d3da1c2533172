// Fuzz target: a compressed bitmap record whose size, colour count and blocks come from arbitrary
// bytes decodes to a bitmap or fails cleanly; a decoded bitmap compresses and decodes again to the
// same pixels.
#include "fuzz-engine-support.h"
#include "images/compressed-bitmap.h"

#include <cstring>
#include <vector>

namespace {

// Input: width and height (one byte each), colour count, a flag byte for the mask, then the
// blocks: the remaining bytes split evenly among the main block, the mask and the planes.
bool RecordFrom(const uint8_t* data, size_t size, KwCompressedBitmap& r_record,
                std::vector<std::vector<uint8_t>>& r_blocks, std::vector<uint8_t*>& r_planes,
                std::vector<uint32_t>& r_sizes, std::vector<KwPaletteColor>& r_palette) {
    if (size < 4)
        return false;
    memset(&r_record, 0, sizeof(r_record));
    r_record.width = data[0];
    r_record.height = data[1];
    r_record.color_count = data[2];
    bool masked = (data[3] & 1) != 0;
    r_record.depth = r_record.color_count == 0 ? 32 : 8;
    uint32_t planes = r_record.color_count >= 1 && r_record.color_count <= 8 ? r_record.color_count : 0;
    uint32_t pieces = (planes == 0 ? 1 : planes) + (masked ? 1 : 0);
    size_t rest = size - 4, piece = rest / pieces;
    for (uint32_t i = 0; i < pieces; i++)
        r_blocks.emplace_back(data + 4 + i * piece, data + 4 + (i + 1) * piece);
    uint32_t next = 0;
    if (planes == 0) {
        r_record.data = r_blocks[next].data();
        r_record.data_size = uint32_t(r_blocks[next++].size());
    } else {
        for (uint32_t i = 0; i < planes; i++) {
            r_planes.push_back(r_blocks[next].data());
            r_sizes.push_back(uint32_t(r_blocks[next++].size()));
        }
        r_record.planes = r_planes.data();
        r_record.plane_sizes = r_sizes.data();
    }
    if (masked) {
        r_record.mask = r_blocks[next].data();
        r_record.mask_size = uint32_t(r_blocks[next].size());
    }
    r_palette.resize(r_record.color_count + 1);
    for (uint32_t i = 0; i < r_palette.size(); i++)
        r_palette[i] = {uint16_t(i * 257), uint16_t(i * 99), uint16_t(i * 3)};
    r_record.palette = r_palette.data();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartEngine();
    KwCompressedBitmap record;
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<uint8_t*> planes;
    std::vector<uint32_t> sizes;
    std::vector<KwPaletteColor> palette;
    KwImageBitmap* bitmap = nullptr;
    if (RecordFrom(data, size, record, blocks, planes, sizes, palette) &&
        KwCompressedBitmapToBitmap(&record, bitmap)) {
        KwCompressedBitmap* again = nullptr;
        FuzzRequire(KwCompressedBitmapFromBitmap(bitmap, again));
        KwImageBitmap* back = nullptr;
        FuzzRequire(KwCompressedBitmapToBitmap(again, back));
        // Partial alpha comes back opaque; everything else is kept.
        for (uint32_t y = 0; y < bitmap->height; y++)
            for (uint32_t x = 0; x < bitmap->width; x++) {
                uint32_t pixel = KwImageBitmapGetPixel(bitmap, int32_t(x), int32_t(y));
                uint32_t expected = pixel >> 24 == 0 ? 0 : pixel | 0xFF000000;
                FuzzRequire(KwImageBitmapGetPixel(back, int32_t(x), int32_t(y)) == expected);
            }
        KwImageBitmapDestroy(back);
        KwCompressedBitmapDestroy(again);
        KwImageBitmapDestroy(bitmap);
    }
    FuzzDropPendingError();
    return 0;
}
