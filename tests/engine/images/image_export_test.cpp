// Export of pictures by kind and palette request, and an image's picture as a cursor bitmap and
// a fill pattern.
#include "../engine_test_support.h"
#include "image_test_support.h"
#include "images/image-export.h"
#include "images/image-import.h"
#include "images/image.h"
#include "render/pattern.h"

#include <set>

namespace {

// Gives the export's output as bytes, so that a test can compare them or load them again. A null
// palette leaves the colours as they are.
Bytes Exported(const KwImageBitmap* bitmap, uint32_t kind, const KwExportPalette* palette) {
    return Encoded([&](KwFileHandle* s, uint32_t& n) {
        return KwImageExport(bitmap, kind, palette, false, nullptr, s, nullptr, n);
    });
}

// Many colours and some transparent pixels.
Bitmap Colourful() {
    // Every seventh pixel from the first is clear, which leaves 877 opaque ones, far more colours
    // than a palette of 256 can hold. The product wraps at 32 bits and the shift leaves 24, so the
    // alpha of FF is not disturbed.
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 32 * 32; i++)
        pixels.push_back(i % 7 == 0 ? 0 : 0xFF000000 | (i * 2654435761u >> 8));
    return MakeBitmap(32, 32, pixels);
}

TEST(ImageExport, AnOptimisedPaletteKeepsASlotForTransparency) {
    Bitmap b = Colourful();
    KwExportPalette request;
    request.kind = KwExportPalette::kOptimised;
    request.requested_count = 256;
    KwImageIndexedBitmap* indexed = nullptr;
    ASSERT_TRUE(KwImageToExportPalette(b.get(), request, false, true, indexed));
    Indexed owned(indexed);
    EXPECT_LE(indexed->palette_count, 256u);
    ASSERT_NE(indexed->transparent_index, kKwImageNoTransparentIndex);
    // Collects the palette entries that opaque pixels really use. One of the 256 slots belongs to
    // transparency, so at most 255 may turn up here.
    std::set<uint32_t> opaque;
    for (uint32_t i = 0; i < indexed->width * indexed->height; i++)
        if (indexed->data[i] != indexed->transparent_index)
            opaque.insert(indexed->data[i]);
    EXPECT_LE(opaque.size(), 255u);
    // Written as GIF it reads back with its transparent pixels.
    Bytes gif = Exported(b.get(), kKwImageExportGIF, &request);
    LoadedImage read(gif);
    ASSERT_NE(read.bitmap(), nullptr);
    // Pixel (0, 0) is clear in the source because 0 % 7 is 0.
    EXPECT_EQ(KwImageBitmapGetPixel(read.bitmap(), 0, 0) >> 24, 0u);
}

TEST(ImageExport, KindsAndTheirWriters) {
    Bitmap b = MakeBitmap(2, 1, {0xFF102030, 0x80405060});
    // Kind 20 writes red, green, blue and then alpha, without a header: 0x80405060 comes out as 40
    // 50 60 80.
    EXPECT_EQ(Exported(b.get(), 20, nullptr),
              Bytes({0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0x80}));
    // An indexed request to JPEG is turned back into a bitmap and written as JPEG.
    KwExportPalette web;
    web.kind = KwExportPalette::kWeb;
    Bytes jpeg = Exported(b.get(), kKwImageExportJPEG, &web);
    ASSERT_GE(jpeg.size(), 2u);
    // FF D8 is the marker that opens a JPEG stream.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    Bytes ppm = Exported(b.get(), 99, nullptr);
    EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + 2), "P6") << "an unknown kind writes PPM";
    EXPECT_TRUE(KwImageExportNeedsFlattening(17));
    EXPECT_TRUE(KwImageExportNeedsFlattening(26));
    EXPECT_FALSE(KwImageExportNeedsFlattening(7));
}

// A given palette is read only as far as the caller's entries go, whatever count is asked.
TEST(ImageExport, AGivenPaletteReadsOnlyItsEntries) {
    Bitmap b = MakeBitmap(2, 1, {0xFFFF0000, 0xFF0000FF});
    KwPaletteColor two[2] = {{0xFFFF, 0, 0}, {0, 0, 0xFFFF}};
    KwExportPalette given;
    given.kind = KwExportPalette::kGiven;
    given.palette = two;
    given.palette_count = 2;
    // More entries are asked for than the array has. Trusting this count would read past the end
    // of two, so palette_count has to set the limit.
    given.requested_count = 256;
    KwImageIndexedBitmap* indexed = nullptr;
    ASSERT_TRUE(KwImageToExportPalette(b.get(), given, false, false, indexed));
    Indexed owned(indexed);
    EXPECT_EQ(indexed->palette_count, 2u);
    // The second pixel is blue and must land on entry 1 of the given palette, which shows that the
    // caller's order is kept.
    EXPECT_EQ(indexed->data[1], 1);
}

TEST(ImageCursor, LargePicturesAreScaledToTheDisplaysCursors) {
    KwImage image;
    Bitmap b = MakeBitmap(64, 48, std::vector<uint32_t>(64 * 48, 0xFF00FF00));
    ASSERT_TRUE(image.setBitmap(b.get(), true));
    image.x_hot_ = 40;
    image.y_hot_ = 10;
    KwImageBitmap* cursor = nullptr;
    int32_t x, y;
    // 64 x 48 is halved to 32 x 24, keeping its proportions. The hot spot shrinks with it, from
    // (40, 10) to (20, 5), so it stays on the same part of the picture.
    ASSERT_TRUE(image.makeCursorBitmap(KwCursorCapabilities(), cursor, x, y));
    // The caller owns the bitmap that makeCursorBitmap returns.
    Bitmap owned(cursor);
    EXPECT_EQ(cursor->width, 32u);
    EXPECT_EQ(cursor->height, 24u);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 5);
    // Two exact colours for a display without colour cursors.
    KwCursorCapabilities mono;
    mono.colour = false;
    mono.black_and_white = true;
    KwImageBitmap* two = nullptr;
    ASSERT_TRUE(image.makeCursorBitmap(mono, two, x, y));
    Bitmap owned_two(two);
    uint32_t pixel = KwImageBitmapGetPixel(two, 3, 3);
    // The source is plain green, so black or white are both accepted. What matters is that no
    // shade in between and no partial alpha is left.
    EXPECT_TRUE(pixel == 0xFF000000 || pixel == 0xFFFFFFFF) << std::hex << pixel;
}

TEST(ImagePattern, ThePatternTilesTheShownPicture) {
    KwImage image;
    Bitmap b = MakeBitmap(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    ASSERT_TRUE(image.setBitmap(b.get(), true));
    KwPatternRef pattern = nullptr;
    ASSERT_TRUE(image.makePattern(pattern));
    ASSERT_NE(pattern->fixed_image, nullptr);
    EXPECT_EQ(KwGImageGetWidth(pattern->fixed_image), 2u);
    // The variable is filled again below, so the first pattern has to be released before its
    // pointer is lost.
    KwPatternRelease(pattern);
    KwImage empty;
    // Without a picture the pattern takes its size from the control's rectangle, hence a width of
    // 3.
    empty.applyRect({0, 0, 3, 3});
    ASSERT_TRUE(empty.makePattern(pattern));
    EXPECT_EQ(KwGImageGetWidth(pattern->fixed_image), 3u);
    KwPatternRelease(pattern);
}

} // namespace
