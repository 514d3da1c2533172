// Flattening onto white and capturing a drawing's transparency.
#include "platform/bitmap-conversions.h"

#include "images/image-bitmap.h"
#include "platform/flatten-onto-white.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(BitmapConversions, PixelsFlattenOntoWhite) {
    struct Case {
        uint32_t premultiplied, flattened;
    } cases[] = {
        {0x00000000, 0xFFFFFFFF}, // clear: white
        {0x00123456, 0xFFFFFFFF}, // clear, whatever its colour bytes hold
        {0x80800000, 0xFFFF7F7F}, // half-transparent red over white
        {0xFF102030, 0xFF102030}, // opaque: itself
        {0x40404040, 0xFFFFFFFF}, // quarter grey, colour equal to alpha: white
        {0x10FF0000, 0xFFFFEFEF}, // a malformed component above alpha stays within its byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.premultiplied);
        EXPECT_EQ(KwFlattenPixelOntoWhite(c.premultiplied), c.flattened);
    }
    KwImageBitmap* bitmap = nullptr;
    ASSERT_TRUE(KwImageBitmapCreate(3, 2, bitmap)); // created clear
    KwImageBitmapRow(bitmap, 1)[2] = 0x80800000;
    KwFlattenBitmapOntoWhite(bitmap);
    EXPECT_EQ(KwImageBitmapRow(bitmap, 0)[0], 0xFFFFFFFFu);
    EXPECT_EQ(KwImageBitmapRow(bitmap, 1)[2], 0xFFFF7F7Fu);
    KwImageBitmapDestroy(bitmap);
}

// Drawings that know nothing of alpha: each paints over whatever the bitmap already shows.
void PaintNothing(KwImageBitmap*, void*) {}
void PaintOpaque(KwImageBitmap* target, void*) {
    KwImageBitmapFill(target, 0xFF204060);
}
// The left column opaque blue; the right one a 50% grey blend over the background.
void PaintHalf(KwImageBitmap* target, void*) {
    for (uint32_t y = 0; y < target->height; y++) {
        uint32_t* row = KwImageBitmapRow(target, y);
        row[0] = 0xFF0000FF;
        uint32_t background = row[1] & 0xFF;
        uint32_t blended = (background + 0x40) / 2;
        row[1] = 0xFF000000 | blended << 16 | blended << 8 | blended;
    }
}

TEST(BitmapConversions, CapturedDrawingsKeepTheirTransparency) {
    KwImageBitmap* nothing = KwRenderDrawingToImage(4, 3, PaintNothing, nullptr);
    ASSERT_NE(nothing, nullptr);
    for (uint32_t y = 0; y < 3; y++)
        for (uint32_t x = 0; x < 4; x++)
            EXPECT_EQ(KwImagePixelAlpha(KwImageBitmapRow(nothing, y)[x]), 0u);
    EXPECT_TRUE(nothing->has_transparency);
    EXPECT_FALSE(nothing->has_alpha);
    KwImageBitmapDestroy(nothing);

    KwImageBitmap* opaque = KwRenderDrawingToImage(4, 3, PaintOpaque, nullptr);
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(KwImageBitmapRow(opaque, 2)[3], 0xFF204060u);
    EXPECT_FALSE(opaque->has_transparency);
    EXPECT_FALSE(opaque->has_alpha);
    KwImageBitmapDestroy(opaque);

    KwImageBitmap* half = KwRenderDrawingToImage(2, 1, PaintHalf, nullptr);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(KwImageBitmapRow(half, 0)[0], 0xFF0000FFu);
    // Over black 0x20, over white 0x9F: alpha (0x20 - 0x9F - 1) mod 256 = 0x80, colour over black.
    EXPECT_EQ(KwImageBitmapRow(half, 0)[1], 0x80202020u);
    EXPECT_TRUE(half->has_transparency);
    EXPECT_TRUE(half->has_alpha);
    KwImageBitmapDestroy(half);
}

} // namespace
