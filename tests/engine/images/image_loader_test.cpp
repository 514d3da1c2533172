// The loader framework: format identification, the lazy and final reads, and the raw encoders.
#include "image_test_support.h"

#include <cstring>

namespace {

// A true result means only that eight bytes could be read, not that they were recognised: "GIF88a"
// returns true with kKwImageFormatUnknown, while the same Netpbm text that passes at length 8
// returns false at length 7.
TEST(ImageLoader, IdentificationLooksAtEightBytesAndPutsTheStreamBack) {
    struct Case {
        const char* bytes;
        // Given explicitly because the GIF cases end in zero bytes, where strlen would stop at six
        // and turn them into short reads.
        size_t length;
        bool identified;
        KwImageLoaderFormat format;
    } cases[] = {
        {"P6 1 1 2", 7, false, kKwImageFormatUnknown},
        {"P6 1 1 2", 8, true, kKwImageFormatNetpbm},
        {"GIF89a\0\0", 8, true, kKwImageFormatGIF},
        {"GIF87a\0\0", 8, true, kKwImageFormatGIF},
        {"GIF88a\0\0", 8, true, kKwImageFormatUnknown},
        {"\x89PNGxxxx", 8, true, kKwImageFormatPNG},
        {"\xFF\xD8zzzzzz", 8, true, kKwImageFormatJPEG},
        {"BMxxxxxx", 8, true, kKwImageFormatBMP},
        {"#define ", 8, true, kKwImageFormatXBM},
        {"#definx ", 8, true, kKwImageFormatUnknown},
        {"/* XPM *", 8, true, kKwImageFormatXPM},
        {"P7 1 1 2", 8, true, kKwImageFormatUnknown},
    };
    for (const Case& c : cases) {
        KwFileHandle* stream = KwS_openmemoryread(c.bytes, uint32_t(c.length));
        KwImageLoaderFormat format = kKwImageFormatUnknown;
        EXPECT_EQ(KwImageLoaderIdentifyFormat(stream, format), c.identified) << c.bytes;
        // After a short read neither the format nor the stream position is checked, so callers get
        // no promise about them from this test.
        if (c.identified) {
            EXPECT_EQ(format, c.format) << c.bytes;
            EXPECT_EQ(KwS_tell(stream), 0) << c.bytes;
        }
        KwS_close(stream);
    }
}

// Vector pictures are told by their measure, ahead of the BMP and text tests; a picture behind
// its preamble leaves the stream where it was too.
TEST(ImageLoader, MetafilesAreIdentifiedByTheirMeasure) {
    struct Case {
        Bytes bytes;
        KwImageLoaderFormat format;
    } cases[] = {{PlaceableMetafile(0, 0, 1440, 1440, 1440), kKwImageFormatMetafile},
                 {EnhancedMetafile(10, 10), kKwImageFormatMetafile},
                 {PictWithPreamble(0, 0, 10, 10), kKwImageFormatMetafile},
                 {PlaceableMetafile(1440, 0, 0, 1440, 1440), kKwImageFormatUnknown},
                 {PictWithPreamble(0, 0, 10, 10), kKwImageFormatUnknown}};
    // Until this line the case equals the valid picture in cases[2], so this single byte, 13 past
    // the 512-byte preamble, decides between metafile and unknown.
    cases[4].bytes[512 + 13] = 0xFE; // not the version 2 opcode
    for (const Case& c : cases) {
        // Three filler bytes put the picture at offset 3, so identification has to measure from
        // the current position and return there, not to the start of the stream.
        Bytes bytes = Bytes(3, 'x');
        bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
        KwFileHandle* stream = KwS_openmemoryread(bytes.data(), uint32_t(bytes.size()));
        ASSERT_EQ(KwS_seek_set(stream, 3), kKwIOStatusNormal);
        // Starts as a format that no case expects, so a call that returned true without setting it
        // would fail even the unknown cases.
        KwImageLoaderFormat format = kKwImageFormatGIF;
        EXPECT_TRUE(KwImageLoaderIdentifyFormat(stream, format));
        EXPECT_EQ(format, c.format) << &c - cases;
        EXPECT_EQ(KwS_tell(stream), 3) << &c - cases;
        KwImageLoader* loader = nullptr;
        // Metafiles are identified but get no loader, so creation must fail for them; for
        // kKwImageFormatUnknown it is expected to return true.
        EXPECT_EQ(KwImageLoaderCreateForFormat(stream, format, loader), format != kKwImageFormatMetafile);
        delete loader;
        KwS_close(stream);
    }
}

TEST(ImageLoader, RawKindsWriteTheirByteOrders) {
    // Alpha 128, red 17, green 34 and blue 51 all differ, so two swapped channels cannot go
    // unnoticed.
    Bitmap bitmap = MakeBitmap(1, 1, {0x80112233});
    struct Case {
        KwImageRawKind kind;
        Bytes bytes;
    } cases[] = {{kKwImageRawARGB, {128, 17, 34, 51}},
                 {kKwImageRawABGR, {128, 51, 34, 17}},
                 {kKwImageRawRGBA, {17, 34, 51, 128}},
                 {kKwImageRawBGRA, {51, 34, 17, 128}}};
    for (const Case& c : cases)
        EXPECT_EQ(Encoded([&](KwFileHandle* s, uint32_t& n) {
                      return KwImageEncodeRaw(bitmap.get(), s, c.kind, n);
                  }),
                  c.bytes)
            << c.kind;
}

TEST(ImageLoader, IndexedRowsTakeTheLeastDepth) {
    // Three colours of width 5: two bits a pixel, rows of two bytes.
    Bitmap three = MakeBitmap(5, 2, {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF000000, 0xFFFFFFFF,
                                     0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000});
    // With black as 0, white as 1 and red as 2, the first row 0,1,2,0,1 packs from the high bits
    // as 00011000 01000000, or 0x18 0x40. The second row, all 2, gives 0xAA 0x80; the unused low
    // bits stay zero.
    EXPECT_EQ(Encoded([&](KwFileHandle* s, uint32_t& n) {
                  return KwImageEncodeRawIndexed(three.get(), s, n);
              }),
              (Bytes{0x18, 0x40, 0xAA, 0x80}));
    // Two colours need one bit a pixel, so the ninth pixel opens a second byte: 01000000, then 1
    // padded to 0x80.
    Bitmap two = MakeBitmap(9, 1, {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000,
                                   0xFF000000, 0xFF000000, 0xFF000000, 0xFFFFFFFF});
    EXPECT_EQ(Encoded([&](KwFileHandle* s, uint32_t& n) {
                  return KwImageEncodeRawIndexed(two.get(), s, n);
              }),
              (Bytes{0x40, 0x80}));
    // Alpha 0x80 is neither opaque nor clear, and the indexed encoder must yield no bytes for it.
    Bitmap partial = MakeBitmap(1, 1, {0x80000000});
    EXPECT_TRUE(Encoded([&](KwFileHandle* s, uint32_t& n) {
                    return KwImageEncodeRawIndexed(partial.get(), s, n);
                }).empty());
}

} // namespace
