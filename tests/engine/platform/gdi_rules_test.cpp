// The rules by which engine pixels and drawings meet the Windows graphics interface.
#include "platform/gdi-rules.h"

#include "images/image-bitmap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const std::vector<KwRectangle>& rects) {
    std::string text;
    for (const KwRectangle& r : rects)
        text += std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) +
                "," + std::to_string(r.height) + " ";
    return text;
}

TEST(GdiRules, PlaceableMetafileExtentsInHundredthsOfAMillimetre) {
    EXPECT_EQ(KwPlaceableMetafileExtent(0, 1440, 1440), 1905); // one inch
    EXPECT_EQ(KwPlaceableMetafileExtent(100, 1540, 1440), 1905);
    EXPECT_EQ(KwPlaceableMetafileExtent(0, 1, 1440), 26);      // rounded up to a point
    EXPECT_EQ(KwPlaceableMetafileExtent(0, 2880, 576), 9525);  // five inches
    EXPECT_EQ(KwPlaceableMetafileExtent(-32768, 32767, 1), 124844175);
    EXPECT_EQ(KwPlaceableMetafileExtent(0, 1440, 0), 0) << "no units per inch divides nothing";
}

TEST(GdiRules, ShapeRunsCoverThePixelsThatAreNotClear) {
    KwImageBitmap* bitmap = nullptr;
    ASSERT_TRUE(KwImageBitmapCreate(4, 3, bitmap));
    const uint32_t rows[3][4] = {
        {0, 0, 0, 0},
        {0xFF000000, 0x01000000, 0, 0x80000000},
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            bitmap->data[y * (bitmap->stride / 4) + x] = rows[y][x];
    EXPECT_EQ(Text(KwShapeRuns(bitmap)), "0,1,2,1 3,1,1,1 0,2,4,1 ");
    KwImageBitmapDestroy(bitmap);
    EXPECT_TRUE(KwShapeRuns(nullptr).empty());
}

} // namespace
