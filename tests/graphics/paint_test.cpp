// Patterns, gradients, dash records (and the dashes they stroke with) and coverage masks.
#include "graphics-test-helpers.h"

#include "backend-cairo.h"
#include "image-internal.h"
#include "paint-internal.h"

#include <vector>

// Follows two counts: the pattern takes a reference of its own on the image, making 2 with the
// caller's, and gives it back only when the pattern's last reference goes. The first Release
// merely undoes the Retain.
TEST(GraphicsPaint, PatternHoldsItsImageUntilReleased) {
    uint32_t pixel = Argb(255, 1, 2, 3);
    KwGImageRef image;
    ASSERT_TRUE(KwGImageCreateWithRaster({kKwGRasterFormatPremultipliedARGB, 1, 1, 4, &pixel}, image));
    KwGPatternRef pattern;
    ASSERT_TRUE(KwGPatternCreate(image, KwGAffineTransformMakeScale(2, 2), kKwGImageFilterHigh, pattern));
    EXPECT_EQ(image->references, 2u);
    EXPECT_EQ(KwGPatternRetain(pattern), pattern);
    KwGPatternRelease(pattern);
    EXPECT_EQ(pattern->references, 1u);
    KwGPatternRelease(pattern);
    EXPECT_EQ(image->references, 1u);
    KwGImageRelease(image);
    // Releasing null is allowed and does nothing.
    KwGPatternRelease(nullptr);
}

TEST(GraphicsPaint, GradientCopiesItsArrays) {
    float stops[2] = {0, 1};
    uint32_t colors[2] = {0xFF000000, 0xFFFFFFFF};
    KwGGradientRef gradient;
    ASSERT_TRUE(KwGGradientCreate(kKwGGradientKindRadial, stops, colors, 2, true, false, 3,
                                  KwGAffineTransformMakeIdentity(), kKwGImageFilterNone, gradient));
    // Changing the caller's arrays after creation must not reach the gradient, which still reads
    // 1.0 and white below. Callers may therefore pass arrays that live on the stack.
    stops[1] = 0.5f;
    colors[1] = 0;
    EXPECT_EQ(gradient->kind, kKwGGradientKindRadial);
    EXPECT_EQ(gradient->stops[1], 1.0f);
    EXPECT_EQ(gradient->colors[1], 0xFFFFFFFFu);
    EXPECT_TRUE(gradient->mirror);
    EXPECT_EQ(gradient->repeat, 3u);
    // Retain returns its argument, so this line leaves the count unchanged. The next Release drops
    // the reference from creation.
    KwGGradientRelease(KwGGradientRetain(gradient));
    KwGGradientRelease(gradient);

    KwGGradientRef empty;
    // A count of 0 with null arrays is accepted and gives a gradient without stops, not a failure.
    ASSERT_TRUE(KwGGradientCreate(kKwGGradientKindLinear, nullptr, nullptr, 0, false, false, 1,
                                  KwGAffineTransformMakeIdentity(), kKwGImageFilterNone, empty));
    EXPECT_EQ(empty->count, 0u);
    KwGGradientRelease(empty);
}

// Lengths alternate between on and off, so an odd list is written out twice to end on an off
// length. {1, 2, 3} becomes 1 on, 2 off, 3 on, 1 off, 2 on, 3 off. An even list is taken as it is,
// and the phase passes through unchanged.
TEST(GraphicsPaint, DashEffectDoublesAnOddCount) {
    struct Case {
        std::vector<float> lengths;
        std::vector<float> intervals;
    } cases[] = {
        {{4}, {4, 4}},
        {{1, 2, 3}, {1, 2, 3, 1, 2, 3}},
        {{5, 1}, {5, 1}},
    };
    for (const Case& c : cases) {
        KwGDashesRef dashes;
        ASSERT_TRUE(KwGDashesCreate(0.5f, c.lengths.data(), uint32_t(c.lengths.size()), dashes));
        KwGDashEffect effect;
        ASSERT_TRUE(KwGDashEffectCreate(dashes, effect));
        EXPECT_EQ(std::vector<float>(effect.intervals, effect.intervals + effect.count), c.intervals);
        EXPECT_EQ(effect.phase, 0.5f);
        KwGDashEffectRelease(effect);
        KwGDashesRelease(dashes);
    }
    KwGDashesRef none;
    ASSERT_TRUE(KwGDashesCreate(0, nullptr, 0, none));
    KwGDashEffect effect;
    EXPECT_FALSE(KwGDashEffectCreate(none, effect)); // no dashes: a solid stroke
    KwGDashesRelease(none);
}

TEST(GraphicsPaint, DashesOfFourStrokeFourOnFourOff) {
    float four = 4;
    KwGDashesRef dashes;
    // One length of 4 is an odd count, so the effect strokes with {4, 4}.
    ASSERT_TRUE(KwGDashesCreate(0, &four, 1, dashes));
    KwGDashEffect effect;
    ASSERT_TRUE(KwGDashEffectCreate(dashes, effect));

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 16, 1);
    cairo_t* cairo = cairo_create(surface);
    KwGBackendPath line;
    // At y = 0.5 with a width of 1 the stroke covers the single row from 0 to 1 exactly. Dashes
    // also start and end on whole pixels, so coverage is 255 or 0 with no antialiased values
    // between.
    ASSERT_TRUE(line.moveTo({0, 0.5f}) && line.lineTo({16, 0.5f}));
    KwGBackendPathReplay(cairo, line);
    KwGDashEffectApply(cairo, effect);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
    // Cairo requires a flush before the surface's memory is read directly. The surface has one
    // row, so the stride is not needed.
    cairo_surface_flush(surface);
    const uint8_t* row = cairo_image_surface_get_data(surface);
    for (int x = 0; x < 16; x++) {
        SCOPED_TRACE(x);
        // x / 4 numbers the dash: pixels 0 to 3 give 0 and are on, 4 to 7 give 1 and are off, and
        // so on.
        EXPECT_EQ(row[x], (x / 4) % 2 == 0 ? 255 : 0);
    }
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    KwGDashEffectRelease(effect);
    KwGDashesRelease(dashes);
}

// The description carries no row bytes, so they follow from format and width: a width of 6 gives 6
// in formats 1 and 8, and 24 in format 32. Right and bottom are exclusive edges: -2 + 6 = 4 and 5
// + 3 = 8.
TEST(GraphicsPaint, MaskTakesItsBoundsAndRowBytesFromTheDescription) {
    struct Case {
        KwGMaskFormat format;
        uint32_t row_bytes;
        KwGMaskBackendFormat backend;
    } cases[] = {
        {kKwGMaskFormat1, 6, KwGMaskBackendFormat::k1},
        {kKwGMaskFormat8, 6, KwGMaskBackendFormat::k8},
        {kKwGMaskFormat32, 24, KwGMaskBackendFormat::k32},
    };
    for (const Case& c : cases) {
        // The pixels must come from this allocator because the mask takes them over when it is
        // created and frees them with its last release.
        void* pixels = KwGMaskImageAllocate(KwGMaskImageSize(3, c.row_bytes));
        ASSERT_NE(pixels, nullptr);
        KwGMaskRef mask;
        ASSERT_TRUE(KwGMaskCreate({c.format, -2, 5, 6, 3, pixels}, mask));
        EXPECT_EQ(mask->bounds.left, -2);
        EXPECT_EQ(mask->bounds.top, 5);
        EXPECT_EQ(mask->bounds.right, 4);
        EXPECT_EQ(mask->bounds.bottom, 8);
        EXPECT_EQ(mask->row_bytes, c.row_bytes);
        EXPECT_EQ(mask->format, c.backend);
        KwGMaskRelease(mask); // frees the pixels too (checked by the address sanitizer)
    }
    KwGMaskRelease(nullptr);
    // Sizes whose bounds or row bytes would wrap describe no mask; the pixels stay the caller's.
    KwGMaskDescription refused[] = {{kKwGMaskFormat8, 0, 0, -1, 3, nullptr},
                                    {kKwGMaskFormat8, 0, 0, 3, -1, nullptr},
                                    {kKwGMaskFormat8, INT32_MAX - 50, 0, 100, 1, nullptr},
                                    {kKwGMaskFormat8, 0, INT32_MAX, 1, 1, nullptr}};
    // The first two have a negative width or height. In the others the far edge leaves the 32-bit
    // range: INT32_MAX - 50 + 100 is 50 too far and INT32_MAX + 1 is one too far.
    for (const KwGMaskDescription& description : refused) {
        KwGMaskRef mask = nullptr;
        EXPECT_FALSE(KwGMaskCreate(description, mask)) << description.x << " " << description.width;
        EXPECT_EQ(mask, nullptr);
    }
    EXPECT_EQ(KwGMaskImageSize(0, 100), 0u);
    // No 32-bit wrap: where sizes have 32 bits, a mask that large is refused.
    EXPECT_EQ(uint64_t(KwGMaskImageSize(0x10000, 0x10000)), sizeof(size_t) == 8 ? uint64_t(1) << 32 : 0u);
}
