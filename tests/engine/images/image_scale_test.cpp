// Bitmap scaling by each kernel, flips, the resampled representation, and the rotation of bitmaps
// by quarter turns and by resampling.
#include "gif_fixture.h"
#include "image_test_support.h"
#include "images/image-scale.h"
#include "images/image.h"

namespace {

// Checks scaling, mirroring and turning against results small enough to work out by hand. A
// typical test builds a tiny source, runs one operation and compares the flattened result, or
// single pixels of it, with literal values. The four colours are opaque and distinct, so a pixel
// that lands in the wrong place shows up. Tests share no mutable state, and a bitmap received
// through a raw pointer is given to an owner or destroyed by hand.
constexpr uint32_t A = 0xFF112233, B = 0xFF445566, C = 0xFF778899, D = 0xFFAABBCC;

// Flattens a bitmap row by row, left to right, so that a whole result compares with one list. Each
// row is looked up on its own, so nothing here relies on rows being adjacent in memory.
std::vector<uint32_t> Pixels(const KwImageBitmap* b) {
    std::vector<uint32_t> out;
    for (uint32_t y = 0; y < b->height; y++)
        for (uint32_t x = 0; x < b->width; x++)
            out.push_back(KwImageBitmapRow(b, y)[x]);
    return out;
}

// The returned owner takes over the bitmap put in the frame. The frame starts zeroed because
// EXPECT_TRUE does not stop the function: it still reads the pointer after a failed call.
Bitmap Scaled(const KwImageBitmap* source, uint32_t width, uint32_t height, KwImageScaleMode mode) {
    KwBitmapFrame frame{};
    EXPECT_TRUE(KwImageBitmapScale(source, width, height, mode, frame));
    return Bitmap(frame.bitmap);
}

TEST(ImageBitmapScale, OnePixelFillsAnySizeInEveryMode) {
    Bitmap one = MakeBitmap(1, 1, {A});
    for (KwImageScaleMode mode : {kKwImageScaleNearest, kKwImageScaleBilinear, kKwImageScaleSmooth,
                                  kKwImageScaleNearestAlso}) {
        SCOPED_TRACE(int(mode));
        EXPECT_EQ(Pixels(Scaled(one.get(), 4, 4, mode).get()), std::vector<uint32_t>(16, A));
    }
}

TEST(ImageBitmapScale, KernelsOnRows) {
    Bitmap black_white = MakeBitmap(2, 1, {0xFF000000, 0xFFFFFFFF});
    std::vector<uint32_t> row;
    // Five columns over two samples put the ends on the samples themselves, in steps of 255 / 4:
    // 63.75, 127.5 and 191.25 round to 64, 128 and 191.
    for (uint32_t v : {0, 64, 128, 191, 255})
        row.push_back(0xFF000000 | v << 16 | v << 8 | v);
    // Two samples are joined by a line.
    EXPECT_EQ(Pixels(Scaled(black_white.get(), 5, 1, kKwImageScaleSmooth).get()), row);
    // The nearest kernel has no half-pixel offset.
    Bitmap three = MakeBitmap(3, 1, {A, B, C});
    // The step is 3 / 2, so column 1 reads position 1.5, cut to 1, which is B. Sampling at pixel
    // centres would read 2.25 and give C.
    EXPECT_EQ(Pixels(Scaled(three.get(), 2, 1, kKwImageScaleNearest).get()),
              std::vector<uint32_t>({A, B}));
    // The same size copies every pixel, the spline's rounding included.
    Bitmap four = MakeBitmap(2, 2, {A, B, C, 0x80402010});
    EXPECT_EQ(Pixels(Scaled(four.get(), 2, 2, kKwImageScaleSmooth).get()), Pixels(four.get()));
    // Bilinear halfway between two pixels of one row.
    Bitmap pair = MakeBitmap(2, 1, {0xFF000000, 0xFFFEFEFE});
    Bitmap wide = Scaled(pair.get(), 4, 1, kKwImageScaleBilinear);
    // Doubling the width makes the step 0.5: column 1 lies halfway between 0x00 and 0xFE, giving
    // 0x7F. Column 3 lies at 1.5, beyond the last source column, so it has no right neighbour to
    // blend with.
    EXPECT_EQ(KwImageBitmapGetPixel(wide.get(), 1, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(KwImageBitmapGetPixel(wide.get(), 3, 0), 0xFFFEFEFEu) << "the last column repeats";
}

TEST(ImageBitmapScale, SplineReducesToTheMeanOverEachInterval) {
    // A constant row stays constant however it is reduced, and the mean of a ramp is its middle.
    Bitmap flat = MakeBitmap(7, 1, std::vector<uint32_t>(7, 0xFF808080));
    EXPECT_EQ(Pixels(Scaled(flat.get(), 3, 1, kKwImageScaleSmooth).get()),
              std::vector<uint32_t>(3, 0xFF808080));
    std::vector<uint32_t> ramp;
    for (uint32_t i = 0; i < 5; i++)
        ramp.push_back(0xFF000000 | (i * 60) << 16);
    // The reds are 0, 60, 120, 180 and 240; their mean is 120, or 0x78.
    Bitmap one = Scaled(MakeBitmap(5, 1, ramp).get(), 1, 1, kKwImageScaleSmooth);
    EXPECT_EQ(KwImageBitmapGetPixel(one.get(), 0, 0), 0xFF780000u);
}

// The nearest step of a source of 65536 pixels or more is kept in 64 bits.
TEST(ImageBitmapScale, NearestStepOfVeryWideSources) {
    KwImageBitmap* wide = nullptr;
    ASSERT_TRUE(KwImageBitmapCreate(70000, 1, wide));
    Bitmap owned(wide);
    // With two output columns the step is 70000 / 2, so column 1 must read exactly pixel 35000. It
    // is the one pixel set; the others are expected to be 0.
    KwImageBitmapSetPixel(wide, 35000, 0, D);
    EXPECT_EQ(Pixels(Scaled(wide, 2, 1, kKwImageScaleNearest).get()),
              std::vector<uint32_t>({0, D}));
}

TEST(ImageBitmapScale, TransparencyFlags) {
    Bitmap cut = MakeBitmap(2, 1, {A, 0});
    // Alpha values of only 0 and 255 do not set has_alpha. Nearest copies pixels and keeps it that
    // way, while the other two kernels blend across the edge and produce alphas in between.
    EXPECT_FALSE(cut->has_alpha);
    EXPECT_FALSE(Scaled(cut.get(), 4, 1, kKwImageScaleNearest)->has_alpha);
    EXPECT_TRUE(Scaled(cut.get(), 4, 1, kKwImageScaleBilinear)->has_alpha);
    EXPECT_TRUE(Scaled(cut.get(), 4, 1, kKwImageScaleSmooth)->has_alpha);
    KwBitmapFrame empty{};
    // A zero width is a success, not an error: the result is a bitmap object without pixel data,
    // which still has to be destroyed.
    ASSERT_TRUE(KwImageBitmapScale(cut.get(), 0, 3, kKwImageScaleSmooth, empty));
    EXPECT_EQ(empty.bitmap->data, nullptr);
    KwImageBitmapDestroy(empty.bitmap);
}

TEST(ImageBitmapFlip, EachDirection) {
    // Nine different values make every cell of the 3 by 3 picture traceable to its source.
    // Flipping both ways is the same as reversing the whole list.
    const uint32_t E = 0xFF000001, F = 0xFF000002, G = 0xFF000003, H = 0xFF000004, I = 0xFF000005;
    struct Case {
        bool horizontal, vertical;
        std::vector<uint32_t> result;
    } cases[] = {
        {true, false, {C, B, A, F, E, D, I, H, G}},
        {false, true, {G, H, I, D, E, F, A, B, C}},
        {true, true, {I, H, G, F, E, D, C, B, A}},
        {false, false, {A, B, C, D, E, F, G, H, I}},
    };
    for (const Case& c : cases) {
        Bitmap b = MakeBitmap(3, 3, {A, B, C, D, E, F, G, H, I});
        // The flip works in place, so each case starts from a fresh bitmap.
        KwImageBitmapFlip(b.get(), c.horizontal, c.vertical);
        EXPECT_EQ(Pixels(b.get()), c.result) << c.horizontal << c.vertical;
    }
}

TEST(ImageResampledRep, ScalesEveryFrameOnceAndMatchesOnlyItsOwnValues) {
    const std::vector<uint32_t> map = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    // The last number of each frame is its delay in hundredths of a second: 5, 7 and 9 become the
    // 50, 70 and 90 milliseconds expected below.
    Bytes gif = MakeGIF(
        2, 1, map,
        {{0, 0, 2, 1, {0, 1}, 0, 5}, {0, 0, 2, 1, {1, 2}, 0, 7}, {0, 0, 2, 1, {2, 3}, 0, 9}});
    KwImageRep* source = nullptr;
    ASSERT_TRUE(KwImageRepCreateWithData(gif.data(), uint32_t(gif.size()), source));
    KwImageRep* resampled = nullptr;
    ASSERT_TRUE(KwImageRepCreateResampled(4, 2, true, false, source, resampled));
    EXPECT_EQ(resampled->getType(), kKwImageRepResampled);
    ASSERT_EQ(resampled->getFrameCount(), 3u);
    for (uint32_t i = 0; i < 3; i++) {
        uint32_t duration;
        ASSERT_TRUE(resampled->getFrameDuration(i, duration));
        EXPECT_EQ(duration, 50 + 20 * i);
    }
    KwImageBitmap* frame = nullptr;
    ASSERT_TRUE(resampled->lockBitmapFrame(0, 1, frame));
    EXPECT_EQ(frame->width, 4u);
    EXPECT_EQ(KwImageBitmapGetPixel(frame, 0, 0), 0xFF00FF00u) << "mirrored: green on the left";
    // The stored row is red, green. Mirrored and doubled it is green, green, red, red, and reading
    // row 1 also shows that the height was filled.
    EXPECT_EQ(KwImageBitmapGetPixel(frame, 3, 1), 0xFFFF0000u);
    resampled->unlockBitmapFrame(0, frame);
    EXPECT_TRUE(KwImageRepResampledMatches(resampled, 4, 2, true, false, source));
    // Each refusal changes one thing: the vertical flip, then the height, then a representation
    // that is not a resampled one at all.
    EXPECT_FALSE(KwImageRepResampledMatches(resampled, 4, 2, true, true, source));
    EXPECT_FALSE(KwImageRepResampledMatches(resampled, 4, 3, true, false, source));
    EXPECT_FALSE(KwImageRepResampledMatches(source, 4, 2, true, false, source));
    resampled->release();
    source->release();
}

TEST(ImageBitmapRotate, QuarterTurnsCopyPixels) {
    // Positive angles turn counterclockwise: at 90 the right-hand pixel B ends up on top, at 270
    // it ends up below.
    Bitmap pair = MakeBitmap(2, 1, {A, B});
    struct Case {
        int32_t angle;
        uint32_t width, height;
        std::vector<uint32_t> pixels;
    } cases[] = {{90, 1, 2, {B, A}}, {180, 2, 1, {B, A}}, {270, 1, 2, {A, B}}, {0, 2, 1, {A, B}}};
    for (const Case& c : cases) {
        KwImageBitmap* turned = nullptr;
        ASSERT_TRUE(KwImageBitmapRotate(pair.get(), c.angle, false, 0, turned));
        Bitmap owned(turned);
        EXPECT_EQ(turned->width, c.width) << c.angle;
        EXPECT_EQ(turned->height, c.height) << c.angle;
        EXPECT_EQ(Pixels(turned), c.pixels) << c.angle;
    }
}

TEST(ImageBitmapRotate, ResampledTurnsCoverTheTurnedSize) {
    Bitmap square = MakeBitmap(10, 10, std::vector<uint32_t>(100, A));
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        KwImageBitmap* turned = nullptr;
        // 300 is a quarter turn clockwise and then 30 degrees: the same size as 30 alone.
        ASSERT_TRUE(KwImageBitmapRotate(square.get(), 300, smooth, 0, turned));
        Bitmap owned(turned);
        // A side of 10 turned by 30 degrees spans 10 * 0.866 + 10 * 0.5 = 13.66, rounded up to 14.
        EXPECT_EQ(turned->width, 14u);
        EXPECT_EQ(turned->height, 14u);
        EXPECT_TRUE(turned->has_transparency);
        EXPECT_EQ(KwImageBitmapGetPixel(turned, 7, 7), A) << "the middle is the picture";
        EXPECT_EQ(KwImageBitmapGetPixel(turned, 0, 0), 0u) << "a corner is the fill";
    }
}

// The expected 51s are intended. In doubles the cosine of 90 degrees is about 6e-17, so 100 by 50
// gives a width just above 50, which rounds up to 51. The height stays 100, because at that
// magnitude the tiny term is lost in the addition; 100 by 100 keeps its size for the same reason.
TEST(ImageRotatedSize, DoublePrecisionCeilings) {
    struct Case {
        uint32_t width, height, angle, rotated_width, rotated_height;
    } cases[] = {
        {100, 50, 45, 107, 107},  {100, 50, 90, 51, 100}, {100, 50, 180, 100, 51},
        {100, 100, 90, 100, 100}, {100, 50, 0, 100, 50},
    };
    for (const Case& c : cases) {
        uint32_t w, h;
        KwImageRotatedSize(c.width, c.height, c.angle, w, h);
        EXPECT_EQ(w, c.rotated_width) << c.width << "x" << c.height << " at " << c.angle;
        EXPECT_EQ(h, c.rotated_height) << c.width << "x" << c.height << " at " << c.angle;
    }
}

} // namespace
