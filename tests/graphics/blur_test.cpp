// Mask blur and spread: radii and pass radii, the fixed-point box filter, the elliptical spread and the grown bounds.
#include "graphics-test-helpers.h"
#include "mask-blur.h"

#include <vector>

namespace {
// Owns the pixels of the result mask: the destructor releases them, so a test may stop at a failed
// ASSERT without leaking. A pointer that is still null goes to the release call as well.
struct Blurred {
    __KwGMask mask{};
    bool made = false;
    ~Blurred() { KwGMaskImageRelease(mask.pixels); }
    // Takes coordinates in the source's space, which may be negative: with bounds.left = -1, x =
    // -1 reads column 0. There is no range check, so callers stay inside the bounds.
    uint8_t at(int32_t x, int32_t y) const {
        return static_cast<const uint8_t*>(mask.pixels)[size_t(y - mask.bounds.top) * mask.row_bytes +
                                                        size_t(x - mask.bounds.left)];
    }
};

// Wraps the bytes as a tightly packed mask at the origin; the height follows from the size, so the
// size must be a multiple of the width.
void Blur(std::vector<uint8_t>& pixels, int32_t width, float sx, float sy, float spread, Blurred& r_blurred) {
    int32_t height = int32_t(pixels.size()) / width;
    __KwGMask source = {pixels.data(), {0, 0, width, height}, uint32_t(width), KwGMaskBackendFormat::k8};
    r_blurred.made = KwGMaskBlur(source, sx, sy, spread, spread, r_blurred.mask);
}
} // namespace

// Spread and blur radii add up to the size's magnitude: 5 + 5 = 10, and 254 + 46 = 300 where the
// spread stops at 254. The three pass radii add up to the blur radius, the earlier passes taking
// the remainder: 46 = 16 + 15 + 15.
TEST(GraphicsBlur, RadiiFollowSizeAndSpread) {
    struct Case {
        float size, spread;
        int32_t spread_radius, blur_radius, passes[3];
    } cases[] = {
        {10, 0, 0, 10, {4, 3, 3}},
        {10, 0.5f, 5, 5, {2, 2, 1}},
        {300, 1, 254, 46, {16, 15, 15}},
        {-10, 0, 0, 10, {4, 3, 3}}, // a mirroring transform: the magnitude counts
    };
    for (const Case& c : cases) {
        KwGBlurRadii radii = KwGMaskBlurRadii(c.size, c.size, c.spread, c.spread);
        EXPECT_EQ(radii.spread_x, c.spread_radius);
        EXPECT_EQ(radii.blur_x, c.blur_radius);
        int32_t passes[3];
        KwGBlurPassRadii(radii.blur_x, passes);
        EXPECT_EQ(passes[0], c.passes[0]);
        EXPECT_EQ(passes[1], c.passes[1]);
        EXPECT_EQ(passes[2], c.passes[2]);
    }
}

// A radius of 1 averages three pixels: 255 / 3 = 85, and rounding down leaves 84. Blurring the
// second axis too gives 84 / 3 = 28, again one less.
TEST(GraphicsBlur, OnePixelBlursToTheFixedPointValues) {
    std::vector<uint8_t> pixel = {255};
    Blurred row;
    Blur(pixel, 1, 1, 0, 0, row);
    ASSERT_TRUE(row.made);
    EXPECT_EQ(row.mask.bounds.left, -1);
    EXPECT_EQ(row.mask.bounds.right, 2);
    EXPECT_EQ(row.mask.bounds.bottom - row.mask.bounds.top, 1);
    for (int32_t x = -1; x <= 1; x++)
        EXPECT_EQ(row.at(x, 0), 84);
    Blurred square;
    Blur(pixel, 1, 1, 1, 0, square);
    for (int32_t y = -1; y <= 1; y++)
        for (int32_t x = -1; x <= 1; x++)
            EXPECT_EQ(square.at(x, y), 27);
}

// Each side grows by the radius, so a row holds 10 + 40 + 10 = 60 bytes. The pixel at (20, 20) is
// farther than 10 from every edge and sees only full coverage.
TEST(GraphicsBlur, GrowsTheBoundsAndKeepsAWideRunNearlyFull) {
    std::vector<uint8_t> pixels(40 * 40, 255);
    Blurred blurred;
    Blur(pixels, 40, 10, 10, 0, blurred);
    ASSERT_TRUE(blurred.made);
    EXPECT_EQ(blurred.mask.row_bytes, 60u);
    EXPECT_EQ(blurred.mask.bounds.top, -10);
    EXPECT_GE(blurred.at(20, 20), 245); // each of the six passes rounds down a little
    EXPECT_EQ(blurred.at(-10, -10), 0);
}

TEST(GraphicsBlur, SpreadIsAHardEllipse) {
    std::vector<uint8_t> pixel = {255};
    std::vector<uint8_t> spread(11 * 11);
    uint32_t width, height;
    KwGMaskSpread(pixel.data(), 1, spread.data(), 5, 5, 1, 1, width, height);
    EXPECT_EQ(width, 11u);
    EXPECT_EQ(spread[5 * 11 + 5], 255);
    EXPECT_EQ(spread[5 * 11 + 1], 255); // four away: inside
    EXPECT_EQ(spread[5 * 11 + 0], 0);   // five away: on the ellipse, not strictly inside
    EXPECT_EQ(spread[1 * 11 + 1], 0);   // the corner
    // One radius 0 makes an empty ellipse.
    std::vector<uint8_t> flat(1 * 5);
    // The radii are 0 across and 2 down, so the output is 1 wide and 1 + 2 * 2 = 5 high.
    KwGMaskSpread(pixel.data(), 1, flat.data(), 0, 2, 1, 1, width, height);
    for (uint8_t b : flat)
        EXPECT_EQ(b, 0);
}

TEST(GraphicsBlur, LargeSpreadRadiiDoNotOverflow) {
    std::vector<uint8_t> pixel = {255};
    Blurred blurred;
    Blur(pixel, 1, 300, 300, 1, blurred);
    ASSERT_TRUE(blurred.made);
    EXPECT_EQ(blurred.mask.bounds.left, -300);
    EXPECT_GT(blurred.at(0, 100), 0); // 100 pixels away lies inside the 254-pixel spread
}

TEST(GraphicsBlur, AMaskWithoutAnImageGivesOnlyTheBounds) {
    __KwGMask source = {nullptr, {0, 0, 4, 4}, 4, KwGMaskBackendFormat::k8};
    __KwGMask result;
    ASSERT_TRUE(KwGMaskBlur(source, 3, 3, 0, 0, result));
    // The call succeeds without pixels, so there is nothing to release here; the right edge is 4 +
    // 3 = 7.
    EXPECT_EQ(result.pixels, nullptr);
    EXPECT_EQ(result.bounds.right, 7);
}
