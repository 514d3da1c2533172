// Drawing contexts: defaults, setters, the valid flag, save and restore, transforms, clips, paths, strokes and images.
#include "context-test-support.h"

#include <cstring>
#include <random>
#include <vector>

// Reads the state structure directly, because these values decide what drawing does before any
// setter has run. A stroke width of 0 stands for a hairline, not for no stroke.
TEST(GraphicsContext, NewContextHasTheDefaultState) {
    TestContext context;
    const KwGContextState& s = *context->state;
    EXPECT_EQ(s.opacity, 1.0f);
    EXPECT_EQ(s.blend_mode, kKwGBlendModeSourceOver);
    EXPECT_EQ(s.fill_color, 0xFF000000u);
    EXPECT_EQ(s.stroke_color, 0xFF000000u);
    EXPECT_EQ(s.stroke_width, 0.0f);
    EXPECT_EQ(s.join_style, 0u);
    EXPECT_EQ(s.cap_style, 0u);
    EXPECT_EQ(s.miter_limit, 0.0f);
    EXPECT_EQ(s.dashes, nullptr);
    EXPECT_FALSE(s.antialias);
    EXPECT_TRUE(KwGContextIsValid(context));
}

TEST(GraphicsContext, SettersClampAndPackAsTheyShould) {
    TestContext context;
    // Channels are clamped to 0..1 and then truncated, not rounded: 0.5 * 255 = 127.5 becomes 127,
    // and 0.999 * 255 = 254.7 becomes 254. Only a full 1 reaches 255.
    KwGContextSetFillRGBAColor(context, 1.5f, 0.5f, -1, 1);
    EXPECT_EQ(context->state->fill_color, Argb(255, 255, 127, 0));
    KwGContextSetOpacity(context, -1);
    EXPECT_EQ(context->state->opacity, 0.0f);
    KwGContextSetOpacity(context, 3);
    EXPECT_EQ(context->state->opacity, 1.0f);
    EXPECT_EQ(KwUnitFloatToByte(0.999f), 254);
}

// A fill has one paint at a time. Setting a colour drops the pattern, and setting a paint style
// drops the gradient; if the old paint stayed, it would still be there for the next fill.
TEST(GraphicsContext, AColourOrPaintStyleReplacesPatternAndGradient) {
    TestContext context;
    uint32_t pixel = 0xFFFFFFFF;
    KwGRaster raster = {kKwGRasterFormatPremultipliedARGB, 1, 1, 4, &pixel};
    KwGImageRef image;
    ASSERT_TRUE(KwGImageCreateWithRaster(raster, image));
    KwGContextSetFillPattern(context, image, KwGAffineTransformMakeIdentity(), kKwGImageFilterNone);
    EXPECT_NE(context->state->fill_pattern, nullptr);
    KwGContextSetFillRGBAColor(context, 1, 0, 0, 1);
    EXPECT_EQ(context->state->fill_pattern, nullptr);
    float stops[] = {0, 1};
    uint32_t colors[] = {0xFF000000, 0xFFFFFFFF};
    KwGContextSetFillGradient(context, kKwGGradientKindLinear, stops, colors, 2, false, false, 1,
                              KwGAffineTransformMakeIdentity(), kKwGImageFilterNone);
    EXPECT_NE(context->state->fill_gradient, nullptr);
    KwGContextSetFillPaintStyle(context, kKwGPaintStyleSolid);
    EXPECT_EQ(context->state->fill_gradient, nullptr);
    KwGImageRelease(image);
}

// An unbalanced restore clears the valid flag, and from then on calls have no effect: the opacity
// stays 1, the fill leaves the pixel at 0, and adding the rectangle does not even create a path.
TEST(GraphicsContext, RestoreWithoutSaveInvalidatesAndLaterCallsAreSkipped) {
    TestContext context(8, 8);
    KwGContextRestore(context);
    EXPECT_FALSE(KwGContextIsValid(context));
    KwGContextSetOpacity(context, 0.5f);
    EXPECT_EQ(context->state->opacity, 1.0f);
    FillRectangle(context, 0, 0, 8, 8);
    EXPECT_EQ(context.pixel(3, 3), 0u);
    EXPECT_EQ(context->path, nullptr);
}

TEST(GraphicsContext, RestoreBringsBackClipTransformAndState) {
    TestContext context(20, 20);
    KwGContextSave(context);
    // The clip is set before the translation, so it covers device pixels 5 to 9. The rectangle
    // then starts at x = 3, and only the clip keeps pixel 4 empty.
    KwGContextSetClipToRect(context, {5, 5, 5, 5});
    KwGContextTranslateCTM(context, 3, 0);
    KwGContextSetFillRGBAColor(context, 1, 0, 0, 1);
    FillRectangle(context, 0, 0, 20, 20);
    KwGContextRestore(context);
    EXPECT_TRUE(KwGContextIsValid(context));
    // The whole device is open again after the restore, but pixels drawn in between stay: only the
    // state goes back, not the drawing.
    KwGRectangle clip = KwGContextGetDeviceClipBounds(context);
    EXPECT_EQ(clip.width, 20);
    EXPECT_TRUE(KwGAffineTransformIsIdentity(KwGContextGetDeviceTransform(context)));
    EXPECT_EQ(context->state->fill_color, 0xFF000000u);
    EXPECT_EQ(context.pixel(5, 5), Argb(255, 255, 0, 0));
    EXPECT_EQ(context.pixel(4, 5), 0u);
    EXPECT_EQ(context.pixel(10, 5), 0u);
}

// Device bounds go through the inverse transform: 100 / 2 = 50 units.
TEST(GraphicsContext, ClipBoundsMapBackToUserSpace) {
    TestContext context(100, 100);
    KwGContextScaleCTM(context, 2, 2);
    KwGRectangle bounds = KwGContextGetClipBounds(context);
    EXPECT_EQ(bounds.x, 0);
    EXPECT_EQ(bounds.y, 0);
    EXPECT_EQ(bounds.width, 50);
    EXPECT_EQ(bounds.height, 50);
    // A zero scale leaves the transform without an inverse, so the bounds must come back empty
    // instead of holding the result of a division by zero.
    KwGContextScaleCTM(context, 0, 1);
    bounds = KwGContextGetClipBounds(context);
    EXPECT_EQ(bounds.width, 0);
}

// A region and a path each narrow the clip, so only their common area is painted. The probes
// separate the cases: (11, 11) is in both, (12, 12) only in the second rectangle, and (6, 6) only
// in the path.
TEST(GraphicsContext, ClipsToPathsAndRegionsIntersect) {
    TestContext context(20, 20);
    KwGRegionRef region;
    ASSERT_TRUE(KwGRegionCreate(region));
    KwGRegionSetRect(region, {0, 0, 4, 4});
    KwGRegionAddRect(region, {10, 10, 4, 4});
    KwGContextClipToDeviceRegion(context, region);
    KwGContextAddRectangle(context, 0, 0, 12, 12);
    KwGContextClip(context);
    // Clipping uses up the path, so the fill that follows begins with a new one.
    EXPECT_EQ(context->path, nullptr);
    FillRectangle(context, 0, 0, 20, 20);
    EXPECT_EQ(context.pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(context.pixel(11, 11), 0xFF000000u);
    EXPECT_EQ(context.pixel(12, 12), 0u); // outside the path
    EXPECT_EQ(context.pixel(6, 6), 0u);   // between the region's rectangles
    KwGRegionDestroy(region);
}

// A width of 2 around the edge at x = 5 covers x from 4 to 6, so pixel 4 shows whether a stroke
// was drawn.
TEST(GraphicsContext, FillReleasesThePathSoAStrokeAfterItDoesNothing) {
    TestContext context(20, 20);
    KwGContextSetStrokeRGBAColor(context, 1, 0, 0, 1);
    KwGContextSetStrokeWidth(context, 2);
    KwGContextAddRectangle(context, 5, 5, 10, 10);
    KwGContextFill(context);
    // There is no path left at this point. A stroke without one draws nothing and keeps the
    // context valid, unlike copying a missing path, which invalidates it.
    KwGContextStroke(context);
    EXPECT_EQ(context.pixel(4, 10), 0u);
    KwGContextAddRectangle(context, 5, 5, 10, 10);
    // Fill and stroke in one call share the path, which separate calls cannot do. The stroke
    // colours the edge and the fill the middle.
    KwGContextFillAndStroke(context);
    EXPECT_EQ(context.pixel(4, 10), Argb(255, 255, 0, 0));
    EXPECT_EQ(context.pixel(10, 10), 0xFF000000u);
    EXPECT_TRUE(KwGContextIsValid(context));
}

// Converts state codes into cairo's values without drawing. Join 0 is a bevel, 1 round and 3 a
// mitre; cap 1 is round, 2 square and 3 butt. An antialiased width of exactly 1 becomes 1.01,
// while a width of 1 without antialiasing and a width of 2 with it stay unchanged.
TEST(GraphicsContext, StrokeParametersMapTheStateCodes) {
    KwGContextState state{};
    struct Case {
        float width;
        bool antialias;
        uint32_t join, cap;
        float drawn;
        cairo_line_join_t cairo_join;
        cairo_line_cap_t cairo_cap;
    } cases[] = {
        {1, true, 3, 3, 1.01f, CAIRO_LINE_JOIN_MITER, CAIRO_LINE_CAP_BUTT},
        {1, false, 0, 1, 1, CAIRO_LINE_JOIN_BEVEL, CAIRO_LINE_CAP_ROUND},
        {2, true, 1, 2, 2, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_CAP_SQUARE},
    };
    for (const Case& c : cases) {
        state.stroke_width = c.width;
        state.antialias = c.antialias;
        state.join_style = KwGJoinStyle(c.join);
        state.cap_style = KwGCapStyle(c.cap);
        KwGRasterStroke stroke = KwGContextRasterStroke(state, nullptr);
        EXPECT_EQ(stroke.width, c.drawn);
        EXPECT_EQ(stroke.join, c.cairo_join);
        EXPECT_EQ(stroke.cap, c.cairo_cap);
    }
}

// Width 0 means one device pixel, whatever the scale. A line one user unit wide would be four
// pixels high here and also cover rows 9 and 11, which must stay empty.
TEST(GraphicsContext, ZeroWidthStrokesAreOnePixelHairlinesAtAnyScale) {
    TestContext context(20, 20);
    KwGContextScaleCTM(context, 4, 4);
    KwGContextAddLine(context, 0, 2.625f, 5, 2.625f); // device y 10.5: the centre of row 10
    KwGContextStroke(context);
    EXPECT_EQ(context.pixel(5, 10), 0xFF000000u);
    EXPECT_EQ(context.pixel(5, 9), 0u);
    EXPECT_EQ(context.pixel(5, 11), 0u);
}

// An error in a cairo context is sticky: once set, later calls on that context do nothing. Each
// draw must therefore keep its failure to itself, which the last fill checks after a singular
// transform and a refused dash pattern.
TEST(GraphicsContext, CairoErrorsOfOneDrawDoNotStopLaterDrawing) {
    TestContext context(20, 20);
    // A scale of 0 cannot be undone by another scale, so only the save and restore pair brings the
    // transform back for the later draws.
    KwGContextSave(context);
    KwGContextScaleCTM(context, 0, 0); // singular: draws nothing
    FillRectangle(context, 0, 0, 10, 10);
    KwGContextRestore(context);
    float bad[] = {-1, 2};
    // A negative dash length is invalid for cairo. The line still has to appear, and a width of 2
    // at y = 15 covers rows 14 and 15.
    KwGContextSetStrokeDashes(context, 0, bad, 2); // refused by cairo: strokes solid
    KwGContextSetStrokeWidth(context, 2);
    KwGContextAddLine(context, 0, 15, 20, 15);
    KwGContextStroke(context);
    FillRectangle(context, 0, 0, 2, 2);
    EXPECT_TRUE(KwGContextIsValid(context));
    EXPECT_EQ(context.pixel(5, 5), 0u);
    EXPECT_EQ(context.pixel(10, 15), 0xFF000000u);
    EXPECT_EQ(context.pixel(1, 1), 0xFF000000u);
}

TEST(GraphicsContext, DotCoversAQuarterPixelSquare) {
    TestContext context(20, 20);
    // Without antialiasing a pixel is either painted or not, and the partial coverage of the dot
    // could not be measured.
    KwGContextSetShouldAntialias(context, true);
    KwGContextAddDot(context, 10, 10);
    KwGContextFill(context);
    // The square is a quarter pixel on each side, so it covers 1/16 of the pixel: 255 / 16 is
    // about 16. Because the neighbours stay empty, the dot extends from its point into this pixel
    // and is not centred on it.
    EXPECT_NEAR(double(context.pixel(10, 10) >> 24), 255.0 / 16, 2);
    EXPECT_EQ(context.pixel(11, 10), 0u);
    EXPECT_EQ(context.pixel(9, 10), 0u);
}

// Each case needs its own context, because the valid flag stays cleared and later calls on the
// same context would be skipped.
TEST(GraphicsContext, PathOperationsWithoutAPathEngineOrPathInvalidate) {
    TestContext context;
    KwGContextBeginPath(context);
    KwGContextBeginPath(context);
    EXPECT_FALSE(KwGContextIsValid(context));
    TestContext second;
    KwGPathRef copy = nullptr;
    KwGContextCopyPath(second, copy);
    EXPECT_FALSE(KwGContextIsValid(second));
    // The failed copy leaves the caller's null pointer as it was.
    EXPECT_EQ(copy, nullptr);
    TestContext third;
    KwGContextAddRectangle(third, 0, 0, 1, 1);
    KwGContextFlattenPath(third);
    EXPECT_FALSE(KwGContextIsValid(third));
    EXPECT_NE(third->path, nullptr); // kept
}

namespace {
// Makes an image of a single value. An A8 image has one byte per pixel and takes the value's low
// byte; other formats take the whole word, with rows of 4 * width bytes. The caller releases the
// image.
KwGImageRef MakeImage(KwGRasterFormat format, uint32_t width, uint32_t height, uint32_t value) {
    std::vector<uint32_t> pixels(width * height, value);
    std::vector<uint8_t> alpha(width * height, uint8_t(value));
    bool a8 = format == kKwGRasterFormatA8;
    KwGRaster raster = {format, width, height, a8 ? width : width * 4,
                        a8 ? static_cast<void*>(alpha.data()) : static_cast<void*>(pixels.data())};
    KwGImageRef image = nullptr;
    EXPECT_TRUE(KwGImageCreateWithRaster(raster, image));
    return image;
}
} // namespace

// An alpha image acts as a stencil for the fill colour: red through alpha 128 gives 128 in both
// alpha and red, and the opacity of 0.5 has no part in it. The colour image drawn afterwards does
// use the opacity, 0.5 * 255 = 127.5, truncated to 127.
TEST(GraphicsContext, AlphaImagesPaintTheFillThroughTheirAlphaAndIgnoreOpacity) {
    TestContext context(10, 10);
    KwGImageRef mask = MakeImage(kKwGRasterFormatA8, 4, 4, 128);
    KwGContextSetFillRGBAColor(context, 1, 0, 0, 1);
    KwGContextSetOpacity(context, 0.5f);
    KwGContextDrawImage(context, mask, {0, 0, 4, 4}, kKwGImageFilterHigh);
    EXPECT_EQ(context.pixel(1, 1), Argb(128, 128, 0, 0));
    KwGImageRef opaque = MakeImage(kKwGRasterFormatPremultipliedARGB, 4, 4, Argb(255, 0, 0, 255));
    KwGContextDrawImage(context, opaque, {5, 5, 4, 4}, kKwGImageFilterHigh);
    EXPECT_EQ(context.pixel(6, 6), Argb(127, 0, 0, 127));
    EXPECT_EQ(context.pixel(4, 4), 0u);
    KwGImageRelease(mask);
    KwGImageRelease(opaque);
}

// A pure move by whole pixels at equal size needs no filtering, so even the high setting gives the
// nearest pixel. Scaling brings the requested filter back, and so does rotation, although the size
// stays the same. Of the two filtered cases only the high one is antialiased.
TEST(GraphicsContext, ImagesAreFilteredOnlyWhenTheyDoNotMapOneToOne) {
    KwGRectangle source = {0, 0, 10, 10};
    KwGImageSampling exact =
        KwGImageDrawSampling(KwGAffineTransformMakeTranslation(3, 4), source, {0, 0, 10, 10}, kKwGImageFilterHigh);
    EXPECT_EQ(exact.filter, CAIRO_FILTER_NEAREST);
    EXPECT_FALSE(exact.antialias);
    KwGImageSampling scaled =
        KwGImageDrawSampling(KwGAffineTransformMakeScale(1.5f, 1.5f), source, {0, 0, 10, 10}, kKwGImageFilterHigh);
    EXPECT_EQ(scaled.filter, CAIRO_FILTER_GOOD);
    EXPECT_TRUE(scaled.antialias);
    KwGImageSampling rotated =
        KwGImageDrawSampling(KwGAffineTransformMakeRotation(90), source, {0, 0, 10, 10}, kKwGImageFilterLow);
    EXPECT_EQ(rotated.filter, CAIRO_FILTER_BILINEAR);
    EXPECT_FALSE(rotated.antialias);
}

// Such draws shrink an image until almost nothing is left, which can make the inverse transform
// extreme. They must neither paint nor invalidate the context, and the small fill after each one
// shows that drawing still works.
TEST(GraphicsContext, ImagesAndPatternsTooSmallToSeeDrawNothingAndKeepTheContext) {
    KwGImageRef image = MakeImage(kKwGRasterFormatPremultipliedARGB, 64, 64, Argb(255, 255, 0, 0));
    struct Case {
        const char* name;
        void (*draw)(KwGContextRef context, KwGImageRef image);
    } cases[] = {
        {"a thousandth of a pixel wide",
         [](KwGContextRef c, KwGImageRef i) { KwGContextDrawImage(c, i, {2, 2, 0.001f, 8}, kKwGImageFilterHigh); }},
        {"a tiny part of a huge source",
         [](KwGContextRef c, KwGImageRef i) {
             // A million source units go into 8 pixels, so the 64-pixel image would be about
             // 0.0005 pixels wide.
             KwGContextDrawRectOfImage(c, i, {0, 0, 1e6f, 1e6f}, {0, 0, 8, 8}, kKwGImageFilterNone);
         }},
        {"under a scale of 1e-5",
         [](KwGContextRef c, KwGImageRef i) {
             KwGContextScaleCTM(c, 1e-5f, 1e-5f);
             KwGContextDrawImage(c, i, {0, 0, 64, 64}, kKwGImageFilterLow);
             // Scales back to about 1, so that the fill in the loop below covers its pixel again.
             KwGContextScaleCTM(c, 1e5f, 1e5f);
         }},
        {"a pattern scaled by 1e-5",
         [](KwGContextRef c, KwGImageRef i) {
             KwGContextSetFillPattern(c, i, KwGAffineTransformMakeScale(1e-5f, 1e-5f), kKwGImageFilterHigh);
             FillRectangle(c, 0, 0, 8, 8);
             // Setting a colour drops the tiny pattern; the fill in the loop below would otherwise
             // use it instead of black.
             KwGContextSetFillRGBAColor(c, 0, 0, 0, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new context for each case keeps one case's paint and transform away from the next.
        TestContext context(10, 10);
        c.draw(context, image);
        EXPECT_TRUE(KwGContextIsValid(context));
        EXPECT_EQ(context.pixel(1, 1), 0u);
        FillRectangle(context, 0, 0, 1, 1); // later drawing goes on
        EXPECT_EQ(context.pixel(0, 0), 0xFF000000u);
    }
    KwGImageRelease(image);
}

TEST(GraphicsContext, APartOfAnImageIsSampledOnlyWithinItself) {
    // Red on the left, blue on the right: the blue half scaled up and filtered stays blue up to
    // its edges, at every filter quality.
    std::vector<uint32_t> pixels(8 * 4);
    for (uint32_t i = 0; i < pixels.size(); i++)
        pixels[i] = i % 8 < 4 ? Argb(255, 255, 0, 0) : Argb(255, 0, 0, 255);
    KwGImageRef image;
    ASSERT_TRUE(KwGImageCreateWithRaster({kKwGRasterFormatPremultipliedARGB, 8, 4, 32, pixels.data()}, image));
    for (KwGImageFilter filter : {kKwGImageFilterLow, kKwGImageFilterMedium, kKwGImageFilterHigh}) {
        TestContext context(16, 16);
        // Columns 4 to 7 are enlarged four times. Near the left edge a filter wants neighbours
        // beyond the part, and taking column 3 would mix red into the blue.
        KwGContextDrawRectOfImage(context, image, {4, 0, 4, 4}, {0, 0, 16, 16}, filter);
        uint32_t other = 0;
        for (uint32_t y = 0; y < 16; y++)
            for (uint32_t x = 0; x < 16; x++)
                other += context.pixel(x, y) != Argb(255, 0, 0, 255);
        // Reports one count per filter, not up to 256 single failures.
        EXPECT_EQ(other, 0u) << "filter " << filter << ", first pixel " << std::hex << context.pixel(0, 0);
    }
    KwGImageRelease(image);
}

// The corners lie beyond about 8.4 million, where cairo's 24.8 fixed-point coordinates end, so
// they cannot be handed over as they are. Only the part that meets the device matters, and each
// destination covers all of it; the rotated square is centred on the origin and large enough to do
// so at any angle.
TEST(GraphicsContext, HugeDestinationsAreDrawnWhereTheyMeetTheDevice) {
    KwGImageRef image = MakeImage(kKwGRasterFormatPremultipliedARGB, 4, 4, Argb(255, 0, 128, 0));
    struct Case {
        KwGRectangle destination;
        float rotation;
        KwGImageFilter filter;
    } cases[] = {
        {{0, 0, 1e7f, 1e7f}, 0, kKwGImageFilterNone},
        {{-1e7f, -3e7f, 2e7f, 6e7f}, 0, kKwGImageFilterHigh},
        {{-1e8f, -1e8f, 2e8f, 2e8f}, 30, kKwGImageFilterMedium},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination.width);
        TestContext context(8, 8);
        KwGContextRotateCTM(context, c.rotation);
        KwGContextDrawImage(context, image, c.destination, c.filter);
        EXPECT_TRUE(KwGContextIsValid(context));
        EXPECT_EQ(context.pixel(1, 1), Argb(255, 0, 128, 0));
        EXPECT_EQ(context.pixel(7, 7), Argb(255, 0, 128, 0));
    }
    KwGImageRelease(image);
}

TEST(GraphicsContext, AnImageResampledAcrossMoreThanCairoTakesDrawsNothingAndKeepsNothing) {
    // A row wider than cairo's surfaces may be: the resampling has nowhere to paint, and the
    // leak checker of this test's run sees that nothing of the attempt is kept.
    KwGImageRef image = MakeImage(kKwGRasterFormatPremultipliedARGB, 4, 4, Argb(255, 255, 0, 0));
    TestContext context(40000, 1, Argb(255, 0, 0, 255));
    // The half-pixel offset rules out the one-to-one path and forces resampling. The background
    // must survive, and the middle pixel stands for the row.
    KwGContextDrawImage(context, image, {0.5f, 0, 39999, 1}, kKwGImageFilterHigh);
    EXPECT_EQ(context.pixel(20000, 0), Argb(255, 0, 0, 255));
    KwGImageRelease(image);
}

TEST(GraphicsContext, ImagesDrawnOneToOneMatchTheResampledDraw) {
    // A draw that lands on whole device pixels composites the image's pixels as they stand; a
    // destination a millionth larger goes through rasterising and resampling instead, and must
    // come out the same, in every mode, at every opacity, through a clip's coverage.
    std::mt19937 random(5);
    auto premultiplied = [&] {
        uint32_t alpha = random() % 3 == 0 ? 255 : random() % 256;
        // Scaling an opaque random colour by the alpha gives a valid premultiplied pixel, with no
        // channel above its alpha. About a third are forced to be opaque, because full alpha would
        // otherwise be rare.
        return KwGPixelScale(random() | 0xFF000000, uint8_t(alpha));
    };
    std::vector<uint32_t> pixels(16 * 16), background(24 * 24);
    for (uint32_t& p : pixels)
        p = premultiplied();
    for (uint32_t& p : background)
        p = premultiplied();
    // The stretched size exceeds 16 by about 0.000015: enough to fail the test for a one-to-one
    // draw, far too little to make a sample fall on another pixel.
    const float stretched = 16 * (1 + 1.0f / (1 << 20));
    for (KwGRasterFormat format : {kKwGRasterFormatPremultipliedARGB, kKwGRasterFormatxRGB}) {
        KwGImageRef image;
        ASSERT_TRUE(KwGImageCreateWithRaster({format, 16, 16, 64, pixels.data()}, image));
        for (int32_t mode = 0; mode < kKwGBlendModeCount; mode++)
            for (float opacity : {1.0f, 0.5f})
                for (bool clipped : {false, true}) {
                    TestContext exact(24, 24), resampled(24, 24);
                    // Both contexts get the same background, clip, mode and opacity, so that the
                    // path taken by the image draw is the only difference left.
                    for (KwGContextRef c : {KwGContextRef(exact), KwGContextRef(resampled)}) {
                        std::memcpy(KwGContextGetBasePixels(c), background.data(), background.size() * 4);
                        if (clipped) {
                            // The antialiased ellipse has partly covered pixels along its edge, so
                            // fractional clip coverage is compared too, not just inside and
                            // outside.
                            KwGContextSetShouldAntialias(c, true);
                            KwGContextAddEllipse(c, 11, 10, 9, 6, 20);
                            KwGContextClip(c);
                        }
                        KwGContextSetBlendMode(c, KwGBlendMode(mode));
                        KwGContextSetOpacity(c, opacity);
                    }
                    KwGContextDrawImage(exact, image, {3, 2, 16, 16}, kKwGImageFilterHigh);
                    KwGContextDrawImage(resampled, image, {3, 2, stretched, stretched}, kKwGImageFilterHigh);
                    uint32_t differing = 0;
                    for (uint32_t y = 0; y < 24; y++)
                        for (uint32_t x = 0; x < 24; x++)
                            differing += exact.pixel(x, y) != resampled.pixel(x, y);
                    // One message per combination names format, mode, opacity and clip, in place
                    // of up to 576 failures for single pixels.
                    EXPECT_EQ(differing, 0u) << "format " << format << ", mode " << mode << ", opacity " << opacity
                                             << (clipped ? ", clipped" : "");
                }
        KwGImageRelease(image);
    }
}

TEST(GraphicsContext, NineSliceCentreRoundsInwards) {
    // The near edges round up and the far edges down: 10.5 becomes 11, and 10.5 + 20 = 30.5
    // becomes 30. The centre therefore holds only whole pixels that lie fully inside the
    // rectangle.
    KwGIntegerBounds centre = KwGImageNineSliceCentre({10.5f, 10.5f, 20, 20});
    EXPECT_EQ(centre.left, 11);
    EXPECT_EQ(centre.top, 11);
    EXPECT_EQ(centre.right, 30);
    EXPECT_EQ(centre.bottom, 30);
    TestContext context(40, 40);
    KwGImageRef image = MakeImage(kKwGRasterFormatPremultipliedARGB, 8, 8, Argb(255, 0, 255, 0));
    // A border of 2 pixels surrounds the 4 by 4 centre. The probes take two opposite corners and
    // the stretched middle; the image has one colour, so they show that these pieces are drawn,
    // not how they are sampled.
    KwGContextDrawImageWithCenter(context, image, {2, 2, 4, 4}, {0, 0, 40, 40}, kKwGImageFilterNone);
    EXPECT_EQ(context.pixel(0, 0), Argb(255, 0, 255, 0));
    EXPECT_EQ(context.pixel(20, 20), Argb(255, 0, 255, 0));
    EXPECT_EQ(context.pixel(39, 39), Argb(255, 0, 255, 0));
    KwGImageRelease(image);
}

TEST(GraphicsContext, DrawPixelsWrapsARaster) {
    TestContext context(4, 4);
    std::vector<uint32_t> pixels(4, Argb(255, 9, 8, 7));
    // The 2 by 2 raster has rows of 8 bytes and lands on pixels 1 and 2 in both directions, so (2,
    // 2) is its last pixel.
    KwGContextDrawPixels(context, {kKwGRasterFormatxRGB, 2, 2, 8, pixels.data()}, {1, 1, 2, 2}, kKwGImageFilterNone);
    EXPECT_EQ(context.pixel(2, 2), Argb(255, 9, 8, 7));
    EXPECT_EQ(context.pixel(0, 0), 0u);
}

TEST(GraphicsContext, SolidCoverageBlendsEveryCoverageValueExactly) {
    TestContext context(256, 1);
    uint32_t* pixels = static_cast<uint32_t*>(KwGContextGetBasePixels(context));
    KwGCoverage coverage;
    ASSERT_TRUE(KwGCoverageAllocate({0, 0, 256, 1}, coverage));
    for (uint32_t i = 0; i < 256; i++) {
        // As 7 and 256 have no common factor, the products modulo 256 run through every coverage
        // value exactly once, in an order unrelated to the pixel's alpha: i = 37 gives 259, stored
        // as 3.
        coverage.bytes[i] = uint8_t(i * 7);
        pixels[i] = KwGPixelScale(Argb(255, i, 255 - i, i / 2), uint8_t(i)); // premultiplied, varied alpha
    }
    // The composite overwrites the pixels in place, so the expected values need this copy of the
    // old ones.
    std::vector<uint32_t> before(pixels, pixels + 256);
    KwGContextCompositeFillColor(context, coverage, Argb(200, 225, 25, 127), kKwGBlendModeSourceOver);
    // The colour is passed unpremultiplied, so the expected value premultiplies it before scaling
    // it by the coverage.
    uint32_t colour = KwGPixelPremultiply(Argb(200, 225, 25, 127));
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t s = KwGPixelScale(colour, coverage.bytes[i]);
        // Coverage 0 must leave the pixel untouched. Otherwise the scaled colour is added to the
        // old pixel times 255 minus the colour's alpha, compared without any tolerance.
        uint32_t expected = coverage.bytes[i] == 0 ? before[i] : s + KwGPixelScale(before[i], uint8_t(255 - (s >> 24)));
        EXPECT_EQ(pixels[i], expected) << i;
    }
    KwGCoverageFree(coverage);
}

TEST(GraphicsContext, SizesWhoseRowsDoNotFitOrMissingPixelsAreRefused) {
    KwGContextRef context = nullptr;
    // In 32 bits 4 * 0x40000001 wraps round to 4, so an unchecked row size would look valid and be
    // far too small.
    EXPECT_FALSE(KwGContextCreate(0x40000001, 1, true, context)); // 4 × width passes 32 bits
    std::vector<uint32_t> pixels(8);
    EXPECT_FALSE(KwGContextCreateWithPixels(4, 2, 4, pixels.data(), true, context)); // stride below 4 × width
    EXPECT_FALSE(KwGContextCreateWithPixels(4, 2, 16, nullptr, true, context));     // no pixels to draw into
    EXPECT_EQ(context, nullptr);
    // A stride of exactly 4 * width is the smallest accepted. The pixels belong to the vector,
    // which outlives the context.
    ASSERT_TRUE(KwGContextCreateWithPixels(4, 2, 16, pixels.data(), true, context));
    KwGContextRelease(context);
}
