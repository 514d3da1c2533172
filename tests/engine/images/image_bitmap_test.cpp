// Bitmaps: flags, premultiplication, blits, masks, byte orders and the exact indexed conversion.
#include "image_test_support.h"

#include <cstring>

namespace {

// Small bitmaps with known pixels go through each bitmap operation, and the results are compared
// exactly. Pixels are 32-bit values with alpha in the top byte, then red, green and blue. Two
// flags, has_transparency and has_alpha, summarise the alpha values and decide whether work such
// as premultiplying is done at all. Bitmaps and indexed bitmaps that a call creates are handed to
// an owner at once, so that a failing assertion later does not leak them.
TEST(ImageBitmap, CreationClearsAndRefusesOversizedPictures) {
    KwImageBitmap* bitmap = nullptr;
    ASSERT_TRUE(KwImageBitmapCreate(3, 2, bitmap));
    Bitmap owned(bitmap);
    // Three pixels of four bytes, with no padding.
    EXPECT_EQ(bitmap->stride, 12u);
    for (uint32_t y = 0; y < 2; y++)
        for (uint32_t x = 0; x < 3; x++)
            EXPECT_EQ(KwImageBitmapGetPixel(bitmap, int32_t(x), int32_t(y)), 0u);
    KwImageBitmap* huge = nullptr;
    // This is 2^29 pixels, or 2^31 bytes, and is refused; the 2^28 pixels accepted below take 2^30
    // bytes.
    EXPECT_FALSE(KwImageBitmapCreate(1u << 15, 1u << 14, huge));
    // The pixel count alone no longer fits in 32 bits, so a wrapped product must not pass for a
    // small size.
    EXPECT_FALSE(KwImageBitmapCreate(0xFFFFFFFF, 2, huge));
    EXPECT_FALSE(KwImageSizeIsAcceptable(0, 5));
    EXPECT_TRUE(KwImageSizeIsAcceptable(1u << 14, 1u << 14));
}

TEST(ImageBitmap, TransparencyFlagsSummariseAlpha) {
    struct Case {
        uint32_t pixel;
        bool transparency, alpha;
    } cases[] = {{0xFF102030, false, false}, {0x00000000, true, false}, {0x80102030, true, true}};
    for (const Case& c : cases) {
        // The first pixel is opaque, so a single other pixel is enough to set a flag. Any alpha
        // below 255 sets has_transparency; has_alpha needs one strictly between 0 and 255.
        Bitmap bitmap = MakeBitmap(2, 1, {0xFFFFFFFF, c.pixel});
        EXPECT_EQ(bitmap->has_transparency, c.transparency) << std::hex << c.pixel;
        EXPECT_EQ(bitmap->has_alpha, c.alpha) << std::hex << c.pixel;
    }
    // Reading from no bitmap or outside its edges gives 0, which looks the same as a clear pixel.
    EXPECT_EQ(KwImageBitmapGetPixel(nullptr, 0, 0), 0u);
    Bitmap bitmap = MakeBitmap(1, 1, {0xFF123456});
    EXPECT_EQ(KwImageBitmapGetPixel(bitmap.get(), 1, 0), 0u);
    EXPECT_EQ(KwImageBitmapGetPixel(bitmap.get(), 0, -1), 0u);
}

TEST(ImageBitmap, PremultiplyAndBack) {
    Bitmap bitmap = MakeBitmap(3, 1, {0x80FF0000, 0x00123456, 0xFF123456});
    KwImageBitmapPremultiply(bitmap.get());
    // Red becomes 255 * 128 / 255 = 128, which is 0x80. A pixel of alpha 0 loses its colour for
    // good, so only the first pixel is checked on the way back.
    EXPECT_EQ(KwImageBitmapGetPixel(bitmap.get(), 0, 0), 0x80800000u);
    EXPECT_EQ(KwImageBitmapGetPixel(bitmap.get(), 1, 0), 0u);
    EXPECT_EQ(KwImageBitmapGetPixel(bitmap.get(), 2, 0), 0xFF123456u);
    KwImageBitmapUnpremultiply(bitmap.get());
    EXPECT_EQ(KwImageBitmapGetPixel(bitmap.get(), 0, 0), 0x80FF0000u);
    // An opaque bitmap is left alone whatever its pixels say.
    Bitmap opaque = MakeBitmap(1, 1, {0xFF000000});
    // Setting a pixel does not refresh the flags, so the bitmap still counts as opaque.
    KwImageBitmapSetPixel(opaque.get(), 0, 0, 0x80FF0000);
    KwImageBitmapPremultiply(opaque.get());
    EXPECT_EQ(KwImageBitmapGetPixel(opaque.get(), 0, 0), 0x80FF0000u);
    // Channels above alpha are lowered, or become 255 in the checked division.
    Bitmap invalid = MakeBitmap(1, 1, {0x40FF2010});
    KwImageBitmapUnpremultiplyChecked(invalid.get());
    // Alpha is 64. Green gives 32 * 255 / 64 = 127.5, cut to 0x7F, and blue gives 63.75, cut to
    // 0x3F; red, above alpha, stops at 255.
    EXPECT_EQ(KwImageBitmapGetPixel(invalid.get(), 0, 0), 0x40FF7F3Fu);
    Bitmap clamped = MakeBitmap(1, 1, {0x40FF2010});
    KwImageBitmapClampToAlpha(clamped.get());
    EXPECT_EQ(KwImageBitmapGetPixel(clamped.get(), 0, 0), 0x40402010u);
}

TEST(ImageBitmap, ByteOrders) {
    const uint8_t bytes[4] = {0x11, 0x22, 0x33, 0x44};
    // Taking the four bytes in memory order, the orders are blue-green-red-alpha,
    // red-green-blue-alpha, alpha-blue-green-red and alpha-red-green-blue.
    const uint32_t expected[4] = {0x44332211, 0x44112233, 0x11443322, 0x11223344};
    for (uint32_t order = 0; order < 4; order++) {
        uint32_t pixel = KwImagePixelFromBytes(bytes, KwImagePixelOrder(order));
        EXPECT_EQ(pixel, expected[order]) << order;
        // Writing the pixel back must restore the very same bytes, so the two functions have to
        // change together.
        uint8_t back[4];
        KwImagePixelToBytes(pixel, KwImagePixelOrder(order), back);
        EXPECT_EQ(memcmp(back, bytes, 4), 0) << order;
    }
}

TEST(ImageBitmap, CopiesAndBlitsClipToBothBitmaps) {
    Bitmap source = MakeBitmap(3, 3, {1 | 0xFF000000u, 2 | 0xFF000000u, 3 | 0xFF000000u,
                                      4 | 0xFF000000u, 0, 6 | 0xFF000000u, 7 | 0xFF000000u,
                                      8 | 0xFF000000u, 9 | 0xFF000000u});
    KwImageBitmap* copy = nullptr;
    ASSERT_TRUE(KwImageBitmapCopyRect(source.get(), {0, 0, 3, 3}, copy));
    Bitmap owned(copy);
    EXPECT_TRUE(copy->has_transparency);
    EXPECT_FALSE(copy->has_alpha);
    // Nine pixels of four bytes; rows have no padding, so one comparison covers them all.
    EXPECT_EQ(memcmp(copy->data, source->data, 36), 0);
    KwImageBitmap* part = nullptr;
    ASSERT_TRUE(KwImageBitmapCopyRect(source.get(), {2, 2, 1, 1}, part));
    Bitmap owned_part(part);
    EXPECT_EQ(KwImageBitmapGetPixel(part, 0, 0), 0xFF000009u);
    // The flags are worked out from the copied pixels, not inherited: the source has a clear
    // centre, but this corner is opaque.
    EXPECT_FALSE(part->has_transparency);
    // Past the right and bottom edges only the overlap is copied.
    Bitmap target = MakeBitmap(2, 2, {0xFF0000AA, 0xFF0000AA, 0xFF0000AA, 0xFF0000AA});
    // The source is read from 0, 0 and lands at 1, 1, so of the 3 by 3 pixels asked for only one
    // fits in the target.
    KwImageBitmapBlit(source.get(), target.get(), 0, 0, 1, 1, 3, 3);
    EXPECT_EQ(KwImageBitmapGetPixel(target.get(), 1, 1), 0xFF000001u);
    EXPECT_EQ(KwImageBitmapGetPixel(target.get(), 0, 1), 0xFF0000AAu);
    EXPECT_EQ(KwImageBitmapGetPixel(target.get(), 1, 0), 0xFF0000AAu);
}

TEST(ImageBitmap, MasksPackAndApplyBits) {
    std::vector<uint32_t> row(10, 0xFF000000);
    row[9] = 0x00000000;
    // Even an alpha of 1 sets the mask bit; only alpha 0 leaves it clear.
    row[0] = 0x01000000;
    Bitmap bitmap = MakeBitmap(10, 1, row);
    // The mask starts with mixed bits, so the test sees both that bits are set and that old ones
    // are cleared.
    uint8_t mask[2] = {0xAA, 0xAA};
    KwImageBitmapExtractMask(bitmap.get(), mask, 2, 0);
    EXPECT_EQ(mask[0], 0xFF);
    EXPECT_EQ(mask[1], 0x80); // the ninth pixel; the six unused bits are clear
    // The leftmost pixel is the highest bit, so 0x40 keeps the second one. A clear bit zeroes the
    // whole pixel, and a set bit makes it opaque.
    const uint8_t apply[1] = {0x40};
    uint32_t pixels[2] = {0x00123456, 0x00123456};
    KwImageBitmapApplyMask(pixels, 8, apply, 1, 0, 2, 1);
    EXPECT_EQ(pixels[0], 0u);
    EXPECT_EQ(pixels[1], 0xFF123456u);
}

TEST(ImageBitmap, ExactIndexedConversionKeepsAtMost256Colours) {
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 256; i++)
        pixels.push_back(0xFF000000 | i * 0x010101);
    Bitmap exact = MakeBitmap(16, 16, pixels);
    KwImageIndexedBitmap* indexed = nullptr;
    ASSERT_TRUE(KwImageBitmapToIndexedExact(exact.get(), false, indexed));
    Indexed owned(indexed);
    EXPECT_EQ(indexed->palette_count, 256u);
    EXPECT_EQ(indexed->transparent_index, kKwImageNoTransparentIndex);
    // Palette channels are 16 bits wide: multiplying by 257 repeats the byte, so 5 becomes 0x0505
    // and 255 becomes 0xFFFF.
    EXPECT_EQ(indexed->palette[5].red, 5 * 257);
    KwImageBitmap* back = nullptr;
    ASSERT_TRUE(KwImageConvertIndexedToBitmap(indexed, back));
    Bitmap owned_back(back);
    EXPECT_EQ(memcmp(back->data, exact->data, 16 * 16 * 4), 0);

    // The 256 greys already fill the palette, and this colour is one more.
    pixels.push_back(0xFF123457);
    Bitmap too_many = MakeBitmap(257, 1, pixels);
    // A clear pixel needs an entry of its own, so 256 opaque colours and one clear pixel are again
    // too many.
    pixels.back() = 0;
    Bitmap with_transparent = MakeBitmap(257, 1, pixels);
    // One colour would fit easily; it is the partial alpha that a palette cannot hold exactly.
    Bitmap partial = MakeBitmap(1, 1, {0x80FFFFFF});
    for (KwImageBitmap* bitmap : {too_many.get(), with_transparent.get(), partial.get()}) {
        KwImageIndexedBitmap* refused = nullptr;
        EXPECT_FALSE(KwImageBitmapToIndexedExact(bitmap, false, refused));
    }
    KwImageIndexedBitmap* zeroed = nullptr;
    // With the flag set, the bitmap refused just above converts, so its clear pixel no longer
    // takes a 257th entry.
    EXPECT_TRUE(KwImageBitmapToIndexedExact(with_transparent.get(), true, zeroed));
    KwImageIndexedBitmapDestroy(zeroed);
}

TEST(ImageBitmap, TransparentPixelsTakeAWhiteEntry) {
    Bitmap bitmap = MakeBitmap(3, 1, {0xFFFFFFFF, 0, 0xFFFFFFFF});
    KwImageIndexedBitmap* indexed = nullptr;
    ASSERT_TRUE(KwImageBitmapToIndexedExact(bitmap.get(), false, indexed));
    Indexed owned(indexed);
    ASSERT_EQ(indexed->palette_count, 2u);
    // The clear pixel's entry is white too, yet it stays apart from the opaque white at index 0;
    // sharing one would turn the opaque pixels clear.
    EXPECT_EQ(indexed->transparent_index, 1u);
    EXPECT_EQ(indexed->palette[1].red, 0xFFFF);
    KwImageBitmap* back = nullptr;
    ASSERT_TRUE(KwImageConvertIndexedToBitmap(indexed, back));
    Bitmap owned_back(back);
    EXPECT_TRUE(back->has_transparency);
    EXPECT_EQ(KwImageBitmapGetPixel(back, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(KwImageBitmapGetPixel(back, 1, 0), 0u);
}

} // namespace
