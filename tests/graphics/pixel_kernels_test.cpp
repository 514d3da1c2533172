// The shared pixel arithmetic and the 48 blend kernels, on the pixels the kernels are known by.
#include "graphics-test-helpers.h"

#include <algorithm>
#include <cmath>

// Checks the integer pixel helpers against worked values and exhaustive loops, then runs the blend
// kernels through a table indexed by code and called with the destination first and the source
// second. Pixels are 32-bit words with alpha in the top byte and colours premultiplied by it. The
// kernel tests go from known single results to rules that hold over a range of codes: transparent
// pixels pass through below 24, and colours stay within alpha from 24 on. Soft light is compared
// with its formula in floating point.
TEST(GraphicsPixelKernels, DivisionBy255RoundsToNearest) {
    struct Case {
        uint32_t x, expected;
    } cases[] = {{65025, 255}, {127, 0}, {128, 1}, {0, 0}, {382, 1}, {383, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(KwDiv255(c.x), c.expected) << c.x;
    // 65025 is 255 · 255, so the loop covers the whole range of a product of two bytes. A tie
    // would need 2x to equal 255 times an odd number, which is odd, so how lround treats halves
    // does not matter.
    for (uint32_t x = 0; x <= 65025; x++)
        ASSERT_EQ(KwDiv255(x), uint32_t(std::lround(x / 255.0))) << x; // never exactly .5
}

TEST(GraphicsPixelKernels, TableSquareRoot) {
    // Both entries fit √i · 2048 rounded to nearest: √1023 · 2048 is about 65503.99, hence 65504.
    EXPECT_EQ(kKwSqrtTable.entries[1], 2048);
    EXPECT_EQ(kKwSqrtTable.entries[1023], 65504);
    // 1089 is 33 squared, yet 32 is expected: the table lookup may land one low, even on a perfect
    // square. 1088 gives 32 by plain rounding down.
    struct Case {
        uint32_t g, expected;
    } cases[] = {{1089, 32}, {1088, 32}, {1023, 31}, {65535, 255}, {0, 0}, {4, 2}, {1024, 32}};
    for (const Case& c : cases)
        EXPECT_EQ(KwSqrt16(c.g), c.expected) << c.g;
    for (uint32_t g = 0; g < 65536; g++) { // floor(√g) or one less
        uint32_t root = uint32_t(std::sqrt(double(g)));
        uint32_t got = KwSqrt16(g);
        // Written as got + 1 == root because root - 1 would wrap around for a root of 0.
        ASSERT_TRUE(got == root || got + 1 == root) << g;
    }
}

TEST(GraphicsPixelKernels, LaneOperations) {
    // Each byte is (a · 128 + b · 127) / 255: red 255 · 128 / 255 = 128, blue 255 · 127 / 255 =
    // 127.
    EXPECT_EQ(KwPixelInterpolate(Argb(255, 255, 0, 0), 128, Argb(0, 0, 0, 255), 127), Argb(128, 128, 0, 127));
    EXPECT_EQ(KwPixelMultiply(Argb(255, 128, 0, 255), Argb(128, 128, 255, 1)), Argb(128, 64, 0, 1));
    // Green is 255 + 1 and stays at 255; a carry out of its lane would turn the red sum 1 + 2 = 3
    // into 4.
    EXPECT_EQ(KwPixelAddSaturate(Argb(200, 1, 255, 0), Argb(100, 2, 1, 0)), Argb(255, 3, 255, 0));
    // The quotients are cut, not rounded: 64 · 255 / 128 = 127.5 gives 127. The alpha lane comes
    // back as 0, so a caller has to put its own alpha in.
    EXPECT_EQ(KwPixelUnpremultiply(Argb(128, 64, 32, 16), 128), Argb(0, 127, 63, 31));
    EXPECT_EQ(KwPixelScaleAdd(Argb(255, 255, 255, 255), 128, Argb(1, 1, 1, 1)), Argb(129, 129, 129, 129));
    // A zero divisor yields 0 instead of trapping; otherwise the result is cut, 63 / 4 = 15.75
    // giving 15.
    EXPECT_EQ(KwMulDiv(7, 9, 0), 0u);
    EXPECT_EQ(KwMulDiv(7, 9, 4), 15u);
}

TEST(GraphicsPixelKernels, FastLaneOperationsMatchTheirDefinitions) {
    // The unpremultiply is worked out in floating point and the saturating add in lanes: every
    // byte value against the plain integer definitions, invalid pixels (a byte above its alpha)
    // included.
    for (uint32_t a = 1; a < 256; a++)
        for (uint32_t c = 0; c < 256; c++) {
            // With c above a the quotient outgrows its byte: 255 · 255 / 1 is 65025. The shifted
            // copies then overlap, and the fast version must give the same overlapped bits.
            uint32_t quotient = c * 255 / a;
            uint32_t expected = quotient | quotient << 8 | quotient << 16;
            ASSERT_EQ(KwPixelUnpremultiply(Argb(a, c, c, c), a), expected) << c << " / " << a;
        }
    for (uint32_t p = 0; p < 256; p++)
        for (uint32_t q = 0; q < 256; q++) {
            uint32_t sum = std::min(p + q, 255u);
            // Swapping p and q between neighbouring lanes gives all four the same sum, so a carry
            // leaking from one lane shows in the next.
            ASSERT_EQ(KwPixelAddSaturate(Argb(p, q, p, q), Argb(q, p, q, p)), Argb(sum, sum, sum, sum)) << p << " " << q;
        }
}

TEST(GraphicsPixelKernels, KnownResults) {
    constexpr uint32_t kOpaqueSource = Argb(255, 128, 128, 128), kOpaqueDestination = Argb(255, 0, 255, 64);
    // Two of the rows worked out: code 36 adds and saturates, so red 200 + 100 gives 255 and green
    // 100 + 100 gives 200; code 38 gives s + d − s·d/255, so green is 128 + 128 − 64 = 192. Codes
    // 24 to 28 pair an opaque pixel with a partly transparent one of other colours, so swapped
    // operands would show.
    struct Case {
        uint32_t code, destination, source, expected;
    } cases[] = {
        {1, kOpaqueDestination, kOpaqueSource, Argb(255, 0, 128, 0)},
        {15, kOpaqueDestination, kOpaqueSource, Argb(255, 255, 255, 255)},
        {10, Argb(255, 16, 32, 48), kOpaqueSource, Argb(255, 239, 223, 207)},
        {19, Argb(255, 10, 10, 10), Argb(255, 5, 5, 5), Argb(255, 0, 0, 0)},
        {19, Argb(255, 0, 0, 0), Argb(255, 255, 255, 255), Argb(255, 255, 255, 255)},
        {22, Argb(255, 10, 10, 10), Argb(255, 5, 5, 5), Argb(255, 251, 251, 251)},
        {20, Argb(255, 64, 80, 96), Argb(255, 0, 0, 0), Argb(255, 0, 0, 0)},     // opaque black stays
        {20, Argb(255, 64, 80, 96), Argb(128, 0, 0, 0), Argb(255, 64, 80, 96)},  // the key lets it through
        {7, Argb(128, 128, 64, 32), Argb(128, 64, 32, 16), Argb(191, 160, 80, 40)},
        {16, Argb(128, 128, 64, 32), Argb(128, 64, 32, 16), Argb(191, 144, 72, 36)},
        {37, Argb(192, 128, 96, 64), Argb(128, 64, 32, 16), Argb(223, 112, 68, 40)},
        {39, Argb(192, 128, 96, 64), Argb(128, 64, 32, 16), Argb(224, 144, 80, 44)},
        {46, Argb(192, 128, 96, 64), Argb(128, 64, 32, 16), Argb(224, 96, 80, 56)},
        {27, Argb(77, 1, 2, 3), Argb(255, 9, 8, 7), Argb(255, 9, 8, 7)},
        {28, Argb(255, 9, 8, 7), Argb(77, 1, 2, 3), Argb(255, 9, 8, 7)},
        {24, Argb(255, 9, 8, 7), Argb(77, 1, 2, 3), 0},
        {25, Argb(255, 9, 8, 7), Argb(77, 1, 2, 3), Argb(77, 1, 2, 3)},
        {26, Argb(255, 9, 8, 7), Argb(77, 1, 2, 3), Argb(255, 9, 8, 7)},
        {36, Argb(200, 200, 100, 0), Argb(100, 100, 100, 0), Argb(255, 255, 200, 0)},
        {38, Argb(255, 0, 128, 255), Argb(255, 255, 128, 0), Argb(255, 255, 192, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(KwBlendKernelTable[c.code](c.destination, c.source), c.expected);
    }
}

TEST(GraphicsPixelKernels, RasterOperationsPassTransparentPixelsThrough) {
    constexpr uint32_t kPixel = Argb(128, 100, 50, 25);
    for (uint32_t code = 0; code < 24; code++) {
        // A copy takes the source whatever its alpha, so a transparent source would not leave the
        // destination standing.
        if (code == kKwBlendKernelSrcCopy)
            continue;
        SCOPED_TRACE(code);
        EXPECT_EQ(KwBlendKernelTable[code](kPixel, Argb(0, 0, 0, 0)), kPixel);
        EXPECT_EQ(KwBlendKernelTable[code](Argb(0, 0, 0, 0), kPixel), kPixel);
    }
}

// Every kernel keeps premultiplied pixels valid: no colour byte above the alpha byte (the
// separable modes compute the alpha Sa + Da − Sa·Da/255).
TEST(GraphicsPixelKernels, ResultsStayPremultiplied) {
    // The inputs are themselves valid premultiplied pixels, or the rule could not be asked of the
    // results. Alphas of 0, 1 and 255 are among them, where rounding has the least room.
    const uint32_t pixels[] = {0, Argb(255, 255, 255, 255), Argb(255, 0, 0, 0), Argb(128, 128, 0, 64),
                               Argb(1, 1, 0, 1), Argb(200, 13, 199, 100), Argb(64, 60, 2, 33), Argb(255, 17, 128, 250)};
    for (uint32_t code = 24; code < kKwBlendKernelCount; code++)
        for (uint32_t d : pixels)
            for (uint32_t s : pixels) {
                uint32_t r = KwBlendKernelTable[code](d, s);
                uint32_t a = r >> 24;
                ASSERT_LE((r >> 16) & 0xFF, a) << code << " " << d << " " << s;
                ASSERT_LE((r >> 8) & 0xFF, a) << code << " " << d << " " << s;
                ASSERT_LE(r & 0xFF, a) << code << " " << d << " " << s;
                if (code >= kKwBlendKernelOverlay) {
                    // Here alpha must match exactly, not just bound the colours: for 128 and 200
                    // the product term is 25600 / 255, rounded to 100, so alpha is 228.
                    ASSERT_EQ(a, (s >> 24) + (d >> 24) - KwDiv255((s >> 24) * (d >> 24)));
                }
            }
}

TEST(GraphicsPixelKernels, SoftLightFollowsTheCompositingFormula) {
    // Straight colours cs, cb over opaque pixels: B = cb − (1 − 2cs)·cb·(1 − cb) for cs ≤ ½,
    // else cb + (2cs − 1)·(D(cb) − cb).
    auto expected = [](double cs, double cb) {
        if (cs <= 0.5)
            return cb - (1 - 2 * cs) * cb * (1 - cb);
        // The two branches meet at cb = ¼, where both give ½.
        double dcb = cb <= 0.25 ? ((16 * cb - 12) * cb + 4) * cb : std::sqrt(cb);
        return cb + (2 * cs - 1) * (dcb - cb);
    };
    // 15 divides 255, so the steps hit both ends of the range as well as values on either side of
    // each branch.
    for (uint32_t s = 0; s < 256; s += 15)
        for (uint32_t d = 0; d < 256; d += 15) {
            // At alpha 255 premultiplied and straight colours are the same, so the formula applies
            // to the bytes directly.
            uint32_t r = KwBlendKernelTable[kKwBlendKernelSoftLight](Argb(255, d, 0, 0), Argb(255, s, 0, 0));
            EXPECT_EQ(r >> 24, 255u);
            // Within the table root's error (up to one below floor(√x)) and the final rounding.
            EXPECT_NEAR(double((r >> 16) & 0xFF), 255 * expected(s / 255.0, d / 255.0), 1.5) << s << " " << d;
        }
}
