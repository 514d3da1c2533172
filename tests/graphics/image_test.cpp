// Images: the creation modes (copy, refer, take over), premultiplication on import, getters and partial transparency.
#include "graphics-test-helpers.h"

#include "memory-internal.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Exercises the ways an image can get its pixels: by copying a raster, by referring to the
// caller's memory, or by taking that memory over with a free or a callback at the end.
// Unpremultiplied input is converted on the way in, in place where the memory was handed over and
// in a separate copy where it was only lent. Retain and release then decide when handed-over
// memory is let go. The raster built here points into the vector, so the vector must outlive an
// image that refers to it; the stride is given in pixels and the height follows from the vector's
// size.
KwGRaster RasterOf(KwGRasterFormat format, std::vector<uint32_t>& pixels, uint32_t width, uint32_t stride_pixels) {
    return {format, width, uint32_t(pixels.size() / stride_pixels), stride_pixels * 4, pixels.data()};
}

} // namespace

TEST(GraphicsImage, ReferToAnUnpremultipliedRasterLeavesTheCallersBuffer) {
    std::vector<uint32_t> pixels = {Argb(128, 255, 128, 0), Argb(255, 10, 20, 30)};
    KwGImageRef image;
    // Premultiplying where the pixels lie would change memory the caller still owns, so even this
    // call copies when the format needs converting.
    ASSERT_TRUE(KwGImageCreateWithRasterNoCopy(RasterOf(kKwGRasterFormatUnpremultipliedARGB, pixels, 2, 2), image));
    EXPECT_EQ(pixels[0], Argb(128, 255, 128, 0));
    KwGRaster raster;
    ASSERT_TRUE(KwGImageGetRaster(image, raster));
    EXPECT_EQ(raster.format, kKwGRasterFormatPremultipliedARGB);
    EXPECT_NE(raster.pixels, pixels.data()); // a premultiplied copy of its own
    uint32_t value;
    ASSERT_TRUE(KwGImageGetPixel(image, 0, 0, value));
    EXPECT_EQ(value, Argb(128, 128, 64, 0));
    KwGImageRelease(image);
}

TEST(GraphicsImage, ReferToAPremultipliedRasterSharesItsPixels) {
    std::vector<uint32_t> pixels = {Argb(255, 1, 2, 3), 0, Argb(128, 1, 2, 3), 0}; // stride of two pixels
    KwGImageRef image;
    // Four values with two to a row give a height of 2, though the image is one pixel wide.
    ASSERT_TRUE(KwGImageCreateWithRasterNoCopy(RasterOf(kKwGRasterFormatPremultipliedARGB, pixels, 1, 2), image));
    KwGRaster raster;
    ASSERT_TRUE(KwGImageGetRaster(image, raster));
    EXPECT_EQ(raster.pixels, pixels.data());
    EXPECT_EQ(raster.stride, 8u);
    EXPECT_EQ(KwGImageGetHeight(image), 2u);
    uint32_t value;
    // Row 1 begins at pixels[2]: rows are found by the stride, not by the width.
    ASSERT_TRUE(KwGImageGetPixel(image, 0, 1, value));
    EXPECT_EQ(value, Argb(128, 1, 2, 3));
    // The bytes at x = 1 exist as padding, but the width is the limit.
    EXPECT_FALSE(KwGImageGetPixel(image, 1, 0, value));
    EXPECT_FALSE(KwGImageGetPixel(image, 0, 2, value));
    KwGImageRelease(image);
}

TEST(GraphicsImage, AdoptPremultipliesInPlaceAndFreesTheBuffer) {
    // The buffer comes from malloc because the image will own it and free it; the test must not
    // free it as well.
    uint32_t* buffer = static_cast<uint32_t*>(std::malloc(8));
    buffer[0] = Argb(128, 255, 128, 0);
    buffer[1] = Argb(0, 255, 255, 255);
    KwGImageRef image;
    ASSERT_TRUE(KwGImageCreateWithRasterAndRelease({kKwGRasterFormatUnpremultipliedARGB, 2, 1, 8, buffer}, image));
    EXPECT_EQ(buffer[0], Argb(128, 128, 64, 0));
    // A pixel with zero alpha loses its colour and becomes 0.
    EXPECT_EQ(buffer[1], 0u);
    KwGRaster raster;
    ASSERT_TRUE(KwGImageGetRaster(image, raster));
    EXPECT_EQ(raster.pixels, buffer);
    // Two holders now share the image, so the first release below must leave the buffer alone.
    KwGImageRef second = KwGImageRetain(image);
    KwGImageRelease(image);
    KwGImageRelease(second); // the last release frees the adopted buffer (the leak checker sees it)
}

// Pixels handed over with a release of the caller's: several images share one block, and the
// release runs once, when the last holder of an image's pixels lets go.
TEST(GraphicsImage, ReleaseCallbackRunsOnceWhenTheLastHolderLetsGo) {
    // One block backs both images, and its counter shows how often the callback has run.
    struct Block {
        uint32_t pixels[2] = {Argb(128, 255, 128, 0), Argb(255, 1, 2, 3)};
        int releases = 0;
    } block;
    // A lambda without captures converts to a plain function pointer; the block reaches it through
    // the context argument.
    auto release = [](void* context) { static_cast<Block*>(context)->releases++; };
    KwGImageRef first, second;
    // Each image is given the callback for itself, so the block sees one release per image and
    // ends at 2. An owner that frees such a block has to wait for both.
    ASSERT_TRUE(KwGImageCreateWithRasterAndReleaseCallback({kKwGRasterFormatUnpremultipliedARGB, 1, 1, 4, &block.pixels[0]},
                                                           release, &block, first));
    ASSERT_TRUE(KwGImageCreateWithRasterAndReleaseCallback({kKwGRasterFormatxRGB, 1, 1, 4, &block.pixels[1]}, release,
                                                           &block, second));
    EXPECT_EQ(block.pixels[0], Argb(128, 128, 64, 0)); // premultiplied where it lies
    KwGRaster raster;
    ASSERT_TRUE(KwGImageGetRaster(second, raster));
    EXPECT_EQ(raster.pixels, &block.pixels[1]);
    // With a second holder the first release only drops a count; the callback waits for the other
    // one.
    KwGImageRef kept = KwGImageRetain(first);
    KwGImageRelease(first);
    EXPECT_EQ(block.releases, 0);
    KwGImageRelease(kept);
    EXPECT_EQ(block.releases, 1);
    KwGImageRelease(second);
    EXPECT_EQ(block.releases, 2);
}

// When the image record cannot be made the pixels stay the caller's: neither freed nor released
// (a buffer freed here as well as by the caller would be freed twice).
TEST(GraphicsImage, TakeOverThatRunsOutOfMemoryLeavesThePixelsToTheCaller) {
    uint32_t* buffer = static_cast<uint32_t*>(std::malloc(4));
    *buffer = Argb(255, 1, 2, 3);
    KwGImageRef image = nullptr;
    // Armed after the buffer exists and disarmed right after the call, so the failure cannot reach
    // another allocation of the test.
    KwMemoryFailAllocation(1);
    EXPECT_FALSE(KwGImageCreateWithRasterAndRelease({kKwGRasterFormatPremultipliedARGB, 1, 1, 4, buffer}, image));
    ASSERT_TRUE(KwMemoryDisarmFailure());
    int releases = 0;
    // Armed anew for the second way of handing over, which has to keep the same rule.
    KwMemoryFailAllocation(1);
    EXPECT_FALSE(KwGImageCreateWithRasterAndReleaseCallback({kKwGRasterFormatPremultipliedARGB, 1, 1, 4, buffer},
                                                            [](void* count) { ++*static_cast<int*>(count); },
                                                            &releases, image));
    ASSERT_TRUE(KwMemoryDisarmFailure());
    // A failed creation does not run the callback. Font faces made from data behave differently:
    // their callback runs on failure too.
    EXPECT_EQ(releases, 0);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(*buffer, Argb(255, 1, 2, 3));
    // The test still owns the buffer after both failures and frees it here.
    std::free(buffer);
}

TEST(GraphicsImage, CopyOwnsItsPixelsAndReportsItsFormat) {
    // A colour of 9 under an alpha of 0 is no proper premultiplied pixel; it shows that the copy
    // keeps the bytes as they are and does not tidy them.
    std::vector<uint32_t> pixels = {Argb(0, 9, 9, 9), Argb(7, 1, 1, 1)};
    struct Case {
        KwGRasterFormat format;
        KwGRasterFormat reported;
        bool opaque;
    } cases[] = {
        {kKwGRasterFormatxRGB, kKwGRasterFormatxRGB, true},
        {kKwGRasterFormatPremultipliedARGB, kKwGRasterFormatPremultipliedARGB, false},
    };
    for (const Case& c : cases) {
        KwGImageRef image;
        ASSERT_TRUE(KwGImageCreateWithRaster(RasterOf(c.format, pixels, 2, 2), image));
        KwGRaster raster;
        ASSERT_TRUE(KwGImageGetRaster(image, raster));
        EXPECT_EQ(raster.format, c.reported);
        EXPECT_NE(raster.pixels, pixels.data());
        EXPECT_EQ(std::memcmp(raster.pixels, pixels.data(), 8), 0);
        // Opaqueness follows the format: the xRGB image is opaque even though its top bytes hold 0
        // and 7.
        EXPECT_EQ(KwGImageIsOpaque(image), c.opaque);
        KwGSize size = KwGImageGetSize(image);
        EXPECT_EQ(size.width, 2);
        EXPECT_EQ(size.height, 1);
        KwGImageRelease(image);
    }
}

TEST(GraphicsImage, PartialTransparency) {
    // Partial means an alpha strictly between 0 and 255. Pixels that are either fully clear or
    // fully opaque do not count, while 1 and 254, the nearest values to either end, do.
    struct Case {
        KwGRasterFormat format;
        std::vector<uint32_t> pixels;
        bool expected;
    } cases[] = {
        {kKwGRasterFormatxRGB, {Argb(128, 1, 1, 1)}, false}, // opaque whatever the alpha bytes hold
        {kKwGRasterFormatA8, {0xFFFFFFFF}, true},           // without looking at the bytes
        {kKwGRasterFormatPremultipliedARGB, {0, Argb(255, 1, 1, 1)}, false},
        {kKwGRasterFormatPremultipliedARGB, {0, Argb(254, 1, 1, 1)}, true},
        {kKwGRasterFormatPremultipliedARGB, {0, Argb(1, 1, 1, 1)}, true},
    };
    for (Case& c : cases) {
        KwGImageRef image;
        // An alpha image has one byte per pixel, so a 32-bit value makes a row of four; in the
        // other formats it is one pixel. The stride is 4 bytes either way.
        uint32_t width = c.format == kKwGRasterFormatA8 ? 4 : 1;
        ASSERT_TRUE(KwGImageCreateWithRaster({c.format, width, uint32_t(c.pixels.size()), 4, c.pixels.data()}, image));
        EXPECT_EQ(KwGImageHasPartialTransparency(image), c.expected);
        KwGImageRelease(image);
    }
    KwGImageRef empty;
    // No size and no pixels is a valid, empty image; null pixels are refused only when there is a
    // size, as the last test shows.
    ASSERT_TRUE(KwGImageCreateWithRaster({kKwGRasterFormatPremultipliedARGB, 0, 0, 0, nullptr}, empty));
    EXPECT_FALSE(KwGImageHasPartialTransparency(empty));
    KwGImageRelease(empty);
}

TEST(GraphicsImage, AlphaImagePixelsAreBytes) {
    uint8_t bytes[4] = {0, 200, 7, 255};
    KwGImageRef image;
    ASSERT_TRUE(KwGImageCreateWithRaster({kKwGRasterFormatA8, 4, 1, 4, bytes}, image));
    KwGRaster raster;
    ASSERT_TRUE(KwGImageGetRaster(image, raster));
    EXPECT_EQ(raster.format, kKwGRasterFormatA8);
    uint32_t value;
    // The byte itself comes back as the value, not moved to the alpha position of a packed pixel.
    ASSERT_TRUE(KwGImageGetPixel(image, 1, 0, value));
    EXPECT_EQ(value, 200u);
    KwGImageRelease(image);
}

// A null image can be released and retained, has size 0 by 0, and answers no to each question, so
// callers need no check of their own before these calls.
TEST(GraphicsImage, NullImages) {
    KwGImageRelease(nullptr);
    EXPECT_EQ(KwGImageRetain(nullptr), nullptr);
    KwGSize size = KwGImageGetSize(nullptr);
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
    EXPECT_FALSE(KwGImageIsValid(nullptr));
    EXPECT_FALSE(KwGImageIsOpaque(nullptr));
    EXPECT_FALSE(KwGImageHasPartialTransparency(nullptr));
    KwGRaster raster;
    EXPECT_FALSE(KwGImageGetRaster(nullptr, raster));
}

TEST(GraphicsImage, RastersWhoseRowsCannotHoldTheirWidthOrWithoutPixelsAreRefused) {
    std::vector<uint32_t> pixels(8, Argb(128, 1, 2, 3));
    KwGImageRef image = nullptr;
    // Rows of one pixel's bytes for a width of four: every row but the first would run past the buffer.
    for (KwGRasterFormat format : {kKwGRasterFormatPremultipliedARGB, kKwGRasterFormatUnpremultipliedARGB}) {
        // Four pixels of 4 bytes need a stride of at least 16.
        KwGRaster raster = {format, 4, 2, 4, pixels.data()};
        EXPECT_FALSE(KwGImageCreateWithRaster(raster, image)) << format;
        EXPECT_FALSE(KwGImageCreateWithRasterNoCopy(raster, image)) << format;
    }
    // One byte short: a row of 8 alpha pixels needs 8 bytes. The limit depends on the format's
    // pixel size.
    KwGRaster alpha = {kKwGRasterFormatA8, 8, 2, 7, pixels.data()};
    EXPECT_FALSE(KwGImageCreateWithRaster(alpha, image));
    // 4 · 0x40000001 is 0x100000004, which in 32 bits wraps to 4 and would match the stride; the
    // row size has to be worked out in a wider type.
    KwGRaster huge = {kKwGRasterFormatPremultipliedARGB, 0x40000001, 1, 4, pixels.data()}; // 4 × width passes 32 bits
    EXPECT_FALSE(KwGImageCreateWithRasterNoCopy(huge, image));
    KwGRaster missing = {kKwGRasterFormatPremultipliedARGB, 2, 2, 8, nullptr}; // a size but no pixels
    EXPECT_FALSE(KwGImageCreateWithRaster(missing, image));
    EXPECT_FALSE(KwGImageCreateWithRasterNoCopy(missing, image));
    // None of the refused calls has written to the result.
    EXPECT_EQ(image, nullptr);
}
