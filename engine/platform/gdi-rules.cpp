// The rules by which engine pixels and drawings meet the Windows graphics interface.
#include "platform/gdi-rules.h"

#include "images/image-bitmap.h"

int32_t KwPlaceableMetafileExtent(int32_t low, int32_t high, uint32_t units_per_inch) {
    if (units_per_inch == 0)
        return 0;
    int64_t inch = units_per_inch;
    int64_t points = ((int64_t(high) - low) * 72 + inch - 1) / inch;
    return int32_t(points * 2540 / 96);
}

std::vector<KwRectangle> KwShapeRuns(const KwImageBitmap* bitmap) {
    std::vector<KwRectangle> runs;
    if (bitmap == nullptr || bitmap->data == nullptr)
        return runs;
    for (uint32_t y = 0; y < bitmap->height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const uint8_t*>(bitmap->data) + size_t(y) * bitmap->stride);
        uint32_t x = 0;
        while (x < bitmap->width) {
            while (x < bitmap->width && (row[x] >> 24) == 0)
                ++x;
            uint32_t start = x;
            while (x < bitmap->width && (row[x] >> 24) != 0)
                ++x;
            if (x > start)
                runs.push_back(KwRectangle{int16_t(start), int16_t(y), uint16_t(x - start), 1});
        }
    }
    return runs;
}
