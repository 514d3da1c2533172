// The legacy gradient shader: device-to-ramp mapping, the kinds, mirror, wrap and repeat, and stop colours.
#include "context-test-support.h"

#include <cmath>

namespace {
// Builds gradients, sets up a combiner for a device rectangle and reads back the shaded pixels of
// a row. A device position is first mapped to ramp coordinates, where 65535 is the end of the
// ramp; the kind turns these into one value, which mirror, wrap and repeat then shape, and the
// shaped value picks a blend of two neighbouring stops. Some tests check one of these stages by
// itself, others the pixels at the end. The ramp made here runs from opaque black to opaque white,
// so a colour channel shows the blend weight directly. The tests destroy a combiner before they
// release its gradient.
KwGGradientRef MakeGradient(KwGGradientKind kind, KwGAffineTransform transform, bool mirror, bool wrap,
                            uint32_t repeat, KwGImageFilter filter = kKwGImageFilterNone) {
    float stops[] = {0, 1};
    uint32_t colors[] = {Argb(255, 0, 0, 0), Argb(255, 255, 255, 255)};
    KwGGradientRef gradient = nullptr;
    EXPECT_TRUE(KwGGradientCreate(kind, stops, colors, 2, mirror, wrap, repeat, transform, filter, gradient));
    return gradient;
}
} // namespace

TEST(GraphicsGradient, LinearRampSamplesPixelCentres) {
    KwGGradientRef gradient =
        MakeGradient(kKwGGradientKindLinear, KwGAffineTransformMakeScale(256, 256), false, false, 1);
    KwGGradientCombiner* c =
        KwGGradientCombinerCreate(gradient, {0, 0, 256, 256}, KwGAffineTransformMakeIdentity());
    ASSERT_NE(c, nullptr);
    // 65535 / 256 is 255.996, cut to 255; half of that step, 127, puts the first sample at the
    // centre of its pixel.
    EXPECT_EQ(c->du_dx, 255);
    EXPECT_EQ(c->u0, 127);
    uint32_t first;
    KwGGradientCombinerSpan(*c, 0, 1, &first);
    EXPECT_EQ(first, Argb(255, 0, 0, 0) + 0x000000); // 127 ·0xFF000000 div 65535 >> 24 = 0: still the first stop
    uint32_t pixels[256];
    KwGGradientCombinerSpan(*c, 0, 256, pixels);
    // The step was cut short, so the last sample reaches 65152 and not 65535, and the weight is
    // 253 instead of 255.
    EXPECT_EQ(pixels[255] & 0xFF, 253u); // u = 127 + 255 · 255: weight (65152 · 65281) >> 24
    // Neighbours in the middle still differ: u is 32512 and 32767, which give weights 126 and 127.
    EXPECT_GT(pixels[128] & 0xFF, pixels[127] & 0xFF);
    KwGGradientCombinerDestroy(c);
    KwGGradientRelease(gradient);
}

TEST(GraphicsGradient, ShapingFollowsMirrorWrapAndRepeat) {
    // The value is multiplied by the repeat count and reduced to 16 bits: 40000 · 2 = 80000, less
    // 65536, is 14464. With mirror, odd periods run backwards, hence 65535 - 14464. Without wrap,
    // a value past 65535 is not reduced, and its sign selects the colour at the end: an even count
    // of mirrored runs finishes at the first colour, an odd count at the last. In the final case
    // the low 16 bits of the product are 65531 and the period is odd, which leaves 4.
    struct Case {
        int64_t f;
        bool mirror, wrap;
        uint32_t repeat;
        int64_t shaped;
    } cases[] = {
        {40000, false, false, 2, 14464}, // twice the ramp
        {70000, false, false, 2, 70000}, // past the end: the last colour
        {70000, false, true, 1, 4464},
        {40000, true, false, 2, 65535 - 14464}, // up and back down once
        {70000, true, false, 2, -70000},        // ends where it began: the first colour
        {70000, true, false, 3, 70000},
        {70000, true, true, 1, 65535 - 4464},
        {(int64_t(1) << 40) + 5, true, true, 0xFFFFFFFF, 4}, // the product passes 64 bits: its low bits count
    };
    for (const Case& c : cases)
        EXPECT_EQ(KwGGradientShapeValue(c.f, c.mirror, c.wrap, c.repeat), c.shaped) << c.f;
}

TEST(GraphicsGradient, KindsGiveTheirBaseValues) {
    // The distance from the origin: 30000 and 40000 are the short sides of a triangle whose long
    // side is 50000.
    EXPECT_EQ(KwGGradientBaseValue(kKwGGradientKindRadial, false, 30000, 40000), 50000);
    // The true distance is about 92681; it is held at 65536, just past the end of the ramp.
    EXPECT_EQ(KwGGradientBaseValue(kKwGGradientKindRadial, false, 65535, 65535), 0x10000);
    EXPECT_EQ(KwGGradientBaseValue(kKwGGradientKindConical, false, 100, 0), 0);
    // Just below the axis the angle is almost a full turn: the result is 65410 of 65535.
    EXPECT_EQ(KwGGradientBaseValue(kKwGGradientKindConical, false, 100, -1), (1605 * 10433) >> 8);
    // The larger of the two magnitudes, 300 against 200.
    EXPECT_EQ(KwGGradientBaseValue(kKwGGradientKindDiamond, false, -300, 200), 300);
    // The sign of the product is dropped, so opposite signs still give the end of the ramp.
    EXPECT_EQ(KwGGradientBaseValue(kKwGGradientKindXY, false, 65535, -65535), 65535);
    // The square root of 400 · 900 = 360000.
    EXPECT_EQ(KwGGradientBaseValue(kKwGGradientKindSqrtXY, false, 400, 900), 600);
}

TEST(GraphicsGradient, LargeTransformsKeepTheirCoefficients) {
    // 40000 × 65535 and 40000² pass 32 bits.
    KwGGradientRef gradient =
        MakeGradient(kKwGGradientKindLinear, KwGAffineTransformMakeScale(40000, 40000), false, false, 1);
    KwGGradientCombiner* c = KwGGradientCombinerCreate(gradient, {0, 0, 10, 10}, KwGAffineTransformMakeIdentity());
    ASSERT_NE(c, nullptr);
    // 65535 / 40000 is 1.64, cut to 1.
    EXPECT_EQ(c->du_dx, 1);
    EXPECT_EQ(c->dv_dy, 1);
    KwGGradientCombinerDestroy(c);
    KwGGradientRelease(gradient);
}

TEST(GraphicsGradient, OriginsPastSixteenBitsKeepTheirPlace) {
    // Device x = 0 lies halfway along each ramp; the last one's products pass 64 bits.
    const KwGAffineTransform transforms[] = {
        {80000, 0, 0, 80000, -40000, 0}, {-80000, 0, 0, 80000, 40000, 0}, {2e9f, 0, 0, 2e9f, -1e9f, 0}};
    // For the first transform (0 + 40000) / 80000 is one half, and the other two give the same.
    // The step for one pixel is below 1 and is cut to 0, so half a step adds nothing and u stays
    // at 32767.
    for (const KwGAffineTransform& transform : transforms) {
        KwGGradientRef gradient = MakeGradient(kKwGGradientKindLinear, transform, false, false, 1);
        KwGGradientCombiner* c = KwGGradientCombinerCreate(gradient, {0, 0, 4, 1}, KwGAffineTransformMakeIdentity());
        ASSERT_NE(c, nullptr);
        uint32_t pixel;
        KwGGradientCombinerSpan(*c, 0, 1, &pixel);
        EXPECT_EQ(pixel, Argb(255, 127, 127, 127)) << transform.tx; // u = 32767: weight (32767 · 65281) >> 24
        KwGGradientCombinerDestroy(c);
        KwGGradientRelease(gradient);
    }
}

TEST(GraphicsGradient, StopsOutsideZeroToOneAreClampedToIt) {
    // Clamping has to come before the conversion to integers, since C++ leaves the conversion of
    // NaN or of a value outside the integer's range undefined. NaN counts as 0, and 0.5 · 65535 =
    // 32767.5 is cut to 32767. Stops that end up at the same offset are kept.
    const float stops[] = {std::nanf(""), -1e10f, 0.5f, 1.5f, 3e9f};
    const int32_t offsets[] = {0, 0, 32767, 65535, 65535};
    uint32_t colors[] = {Argb(255, 0, 0, 0), Argb(255, 0, 0, 0), Argb(255, 9, 9, 9), Argb(255, 255, 255, 255),
                         Argb(255, 255, 255, 255)};
    KwGGradientRef gradient = nullptr;
    ASSERT_TRUE(KwGGradientCreate(kKwGGradientKindLinear, stops, colors, 5, false, false, 1,
                                  KwGAffineTransformMakeScale(16, 16), kKwGImageFilterNone, gradient));
    KwGGradientCombiner* c = KwGGradientCombinerCreate(gradient, {0, 0, 16, 1}, KwGAffineTransformMakeIdentity());
    ASSERT_NE(c, nullptr);
    for (uint32_t i = 0; i < 5; i++)
        EXPECT_EQ(c->stops[i].offset, offsets[i]) << i;
    uint32_t pixels[16];
    KwGGradientCombinerSpan(*c, 0, 16, pixels);
    // u = 2047 at the first pixel centre, 2047 + 15 × 4095 at the last: weights 15 of 255 from
    // black towards the middle stop, and 238 from it towards white.
    EXPECT_EQ(pixels[0], Argb(255, 1, 1, 1));
    // 9 + 246 · 238 / 255 is 238.6, rounded to 239.
    EXPECT_EQ(pixels[15], Argb(255, 239, 239, 239));
    KwGGradientCombinerDestroy(c);
    KwGGradientRelease(gradient);
}

TEST(GraphicsGradient, NearlySingularTransformsShadeWithoutOverflow) {
    // Determinant 1 with entries of a million: the steps saturate at 32 bits, and the squares and
    // products of every kind must stay within 64.
    const float k = 1e6f;
    // Goes through the kinds by number, from the linear one to the last named here, with mirror,
    // wrap and repeat all in use.
    for (uint32_t kind = kKwGGradientKindLinear; kind <= kKwGGradientKindSqrtXY; kind++) {
        KwGGradientRef gradient = MakeGradient(KwGGradientKind(kind), KwGAffineTransformMake(k + 1, k, k, k - 1, 0, 0),
                                               true, true, 3);
        KwGGradientCombiner* c = KwGGradientCombinerCreate(gradient, {0, 0, 64, 64}, KwGAffineTransformMakeIdentity());
        ASSERT_NE(c, nullptr);
        // The inverse has -(k - 1) = -999999 as its first entry; times 65535 that is about
        // -6.6e10, far below the 32-bit range.
        EXPECT_EQ(c->du_dx, INT32_MIN) << kind;
        uint32_t pixels[64];
        // Moves from the first row to the last of the 64, where the accumulated coordinates are
        // largest.
        KwGGradientCombinerAdvance(*c, 63);
        KwGGradientCombinerSpan(*c, 0, 64, pixels);
        for (uint32_t p : pixels)
            EXPECT_EQ(p >> 24, 255u) << kind; // opaque stops shade opaque pixels
        KwGGradientCombinerDestroy(c);
        KwGGradientRelease(gradient);
    }
}

TEST(GraphicsGradient, SingularIntegerTransformPaintsTheOriginColourEverywhere) {
    // The entries of 0.5 become 0 as integers, so there is no inverse to step with, and each pixel
    // takes the colour at u = 0.
    KwGGradientRef gradient = MakeGradient(kKwGGradientKindLinear, KwGAffineTransformMake(0.5f, 0, 0, 0.5f, 0, 0),
                                           false, false, 1);
    KwGGradientCombiner* c = KwGGradientCombinerCreate(gradient, {0, 0, 10, 10}, KwGAffineTransformMakeIdentity());
    uint32_t pixels[10];
    KwGGradientCombinerSpan(*c, 0, 10, pixels);
    for (uint32_t p : pixels)
        EXPECT_EQ(p, Argb(255, 0, 0, 0));
    KwGGradientCombinerDestroy(c);
    KwGGradientRelease(gradient);
}

TEST(GraphicsGradient, HardEdgeAndSupersampledFill) {
    // Two stops at 0.5 change the colour without a blend. The ramp is 64 pixels long, so the edge
    // lies at x = 32, between the two pixels read below.
    float stops[] = {0, 0.5f, 0.5f, 1};
    uint32_t colors[] = {Argb(255, 255, 0, 0), Argb(255, 255, 0, 0), Argb(255, 0, 0, 255), Argb(255, 0, 0, 255)};
    TestContext context(64, 4);
    KwGContextSetFillGradient(context, kKwGGradientKindLinear, stops, colors, 4, false, false, 1,
                              KwGAffineTransformMakeScale(64, 64), kKwGImageFilterMedium);
    FillRectangle(context, 0, 0, 64, 4);
    EXPECT_TRUE(KwGContextIsValid(context));
    EXPECT_EQ(context.pixel(10, 1), Argb(255, 255, 0, 0)); // 2 × 2 samples of an opaque ramp stay opaque
    EXPECT_EQ(context.pixel(40, 1), Argb(255, 0, 0, 255));
    KwGContextSetFillGradient(context, KwGGradientKind(9), stops, colors, 4, false, false, 1,
                              KwGAffineTransformMakeScale(64, 64), kKwGImageFilterNone);
    FillRectangle(context, 0, 0, 64, 4); // an unknown kind fails the fill
    EXPECT_FALSE(KwGContextIsValid(context));
}
