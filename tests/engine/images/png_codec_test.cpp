// PNG: what the loader makes of libpng's colour types and chunks, and what the encoders choose.
#include "base/engine-settings.h"
#include "image_test_support.h"
#include "png_fixture.h"

#include <png.h>

#include <cstring>

namespace {

// An 8-bit RGB picture of width 3 whose every row is red, green, blue.
Bytes RGBFixture(uint32_t height, bool interlaced,
                 const std::function<void(png_structp, png_infop)>& extra = {}) {
    // One Bytes entry is one row, here three pixels of three samples. The extra function lets a
    // test set further chunks through libpng.
    return FixturePNG(3, height, PNG_COLOR_TYPE_RGB, 8, interlaced,
                      std::vector<Bytes>(height, Bytes{255, 0, 0, 0, 255, 0, 0, 0, 255}), extra);
}

// The chunk's data in an encoded PNG, empty when it has none.
Bytes Chunk(const Bytes& png, const char* type) {
    // The walk starts behind the 8-byte signature. A chunk is a 4-byte big-endian length, a 4-byte
    // type, the data and a 4-byte checksum, hence the step of 12 + length: IHDR at 8 with 13 bytes
    // of data leads to 33. The first chunk of the type wins, and one without data looks the same
    // as a missing one.
    for (size_t at = 8; at + 8 <= png.size();) {
        uint32_t length = uint32_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (memcmp(&png[at + 4], type, 4) == 0)
            return Bytes(png.begin() + long(at) + 8, png.begin() + long(at + 8 + length));
        at += 12 + length;
    }
    return {};
}

TEST(PNGCodec, ColourTypesLoadAsPixels) {
    LoadedImage rgb(RGBFixture(2, false));
    ASSERT_NE(rgb.bitmap(), nullptr);
    // The second row is read here and the first one below, so a loader that mixed up rows and
    // columns would show.
    EXPECT_EQ(KwImageBitmapGetPixel(rgb.bitmap(), 0, 1), 0xFFFF0000u);
    EXPECT_EQ(KwImageBitmapGetPixel(rgb.bitmap(), 2, 0), 0xFF0000FFu);
    EXPECT_FALSE(rgb.bitmap()->has_transparency);

    // Sixteen bits a channel: the high byte stays.
    LoadedImage deep(FixturePNG(1, 1, PNG_COLOR_TYPE_RGB, 16, false, {{0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF}}));
    ASSERT_NE(deep.bitmap(), nullptr);
    EXPECT_EQ(KwImageBitmapGetPixel(deep.bitmap(), 0, 0), 0xFF12ABFFu);

    LoadedImage grey(FixturePNG(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {{0x40, 0xFF, 0x80, 0x00}}));
    ASSERT_NE(grey.bitmap(), nullptr);
    EXPECT_EQ(KwImageBitmapGetPixel(grey.bitmap(), 0, 0), 0xFF404040u);
    // The samples' alphas are only 0xFF and 0x00, yet has_alpha is expected to be set. For this
    // colour type the flag does not mean that a partly transparent pixel was found, unlike the
    // palette case below.
    EXPECT_TRUE(grey.bitmap()->has_transparency && grey.bitmap()->has_alpha);

    // A palette with a transparency chunk of 0 and 255 only: transparency without partial alpha.
    LoadedImage palette(FixturePNG(2, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {{0, 1}},
                                   [](png_structp png, png_infop info) {
                                       png_color colours[2] = {{10, 20, 30}, {40, 50, 60}};
                                       png_set_PLTE(png, info, colours, 2);
                                       // The tRNS chunk covers only index 0. In PNG, palette
                                       // entries beyond its end are opaque, so index 1 keeps an
                                       // alpha of 255.
                                       png_byte alpha[1] = {0};
                                       png_set_tRNS(png, info, alpha, 1, nullptr);
                                   }));
    ASSERT_NE(palette.bitmap(), nullptr);
    EXPECT_EQ(KwImageBitmapGetPixel(palette.bitmap(), 0, 0) >> 24, 0u);
    EXPECT_EQ(KwImageBitmapGetPixel(palette.bitmap(), 1, 0), 0xFF28323Cu);
    EXPECT_TRUE(palette.bitmap()->has_transparency);
    EXPECT_FALSE(palette.bitmap()->has_alpha);
}

TEST(PNGCodec, InterlacedLoadsTheSamePixels) {
    // Nine rows reach past the 8 by 8 block in which PNG interlacing repeats, and a width of 3
    // leaves the second pass, which starts at column 4, without pixels.
    LoadedImage plain(RGBFixture(9, false)), interlaced(RGBFixture(9, true));
    ASSERT_NE(plain.bitmap(), nullptr);
    ASSERT_NE(interlaced.bitmap(), nullptr);
    EXPECT_EQ(memcmp(plain.bitmap()->data, interlaced.bitmap()->data, 3 * 9 * 4), 0);
}

TEST(PNGCodec, PhysicalDimensionsInMetresGiveDensity) {
    // A metre is 39.37 inches, so 2835 pixels per metre are 72.009 per inch and 11811 are
    // 299.9994. The exact comparison with 72 and 300 therefore needs a rounded density. With an
    // unknown unit the chunk gives only a pixel shape and no density.
    struct Case {
        int unit;
        uint32_t per_metre;
        bool has_density;
        double density;
    } cases[] = {{PNG_RESOLUTION_METER, 2835, true, 72}, {PNG_RESOLUTION_METER, 11811, true, 300},
                 {PNG_RESOLUTION_UNKNOWN, 2835, false, 0}};
    for (const Case& c : cases) {
        LoadedImage image(RGBFixture(1, false, [&](png_structp png, png_infop info) {
            png_set_pHYs(png, info, c.per_metre, c.per_metre, c.unit);
        }));
        ASSERT_NE(image.loader(), nullptr);
        KwImageMetadata metadata;
        ASSERT_TRUE(image.loader()->getMetadata(metadata));
        EXPECT_EQ((metadata.flags & KwImageMetadata::kFlagDensity) != 0, c.has_density);
        EXPECT_EQ(metadata.density, c.density);
    }
}

TEST(PNGCodec, FileGammaIsCorrectedToTheScreenGamma) {
    // The screen gamma is a global that other tests share, so it is put back at the end.
    double saved = Kwscreengamma;
    Kwscreengamma = 2.2;
    // A file gamma of 1.0 means linear samples: 255 * (128 / 255) ^ (1 / 2.2) is about 186, or
    // 0xBA. 0 and 255 map to themselves under any gamma.
    LoadedImage linear(FixturePNG(1, 1, PNG_COLOR_TYPE_RGB, 8, false, {{128, 0, 255}},
                                  [](png_structp png, png_infop info) { png_set_gAMA(png, info, 1.0); }));
    ASSERT_NE(linear.bitmap(), nullptr);
    EXPECT_EQ(KwImageBitmapGetPixel(linear.bitmap(), 0, 0), 0xFFBA00FFu); // 128 becomes 186
    Kwscreengamma = saved;
}

TEST(PNGCodec, DamagedFilesFailAndTheFailureIsFinal) {
    Bytes fixture = RGBFixture(4, false);
    // The closing IEND chunk takes only 12 bytes, so dropping 30 cuts into the image data as well.
    EXPECT_FALSE(LoadsWhole(Bytes(fixture.begin(), fixture.end() - 30)));
    ExpectDamageHandled(fixture);

    // Twenty bytes hold the signature, the length and type of IHDR and the width, but not the
    // height.
    Bytes bad_header(fixture.begin(), fixture.begin() + 20);
    LoadedImage image(bad_header);
    ASSERT_NE(image.loader(), nullptr);
    uint32_t width, height;
    EXPECT_FALSE(image.loader()->getGeometry(width, height));
    // Rewinding gives a second attempt something to read. The position still being 0 afterwards
    // shows that the loader remembered its failure.
    ASSERT_EQ(KwS_seek_set(image.stream(), 0), kKwIOStatusNormal);
    EXPECT_FALSE(image.loader()->getGeometry(width, height));
    EXPECT_EQ(KwS_tell(image.stream()), 0); // not read again
}

TEST(PNGCodec, EncoderChoosesPaletteRGBOrRGBA) {
    // The 300 colours all differ, since 299 * 7919 = 2367781 still fits in 24 bits and leaves the
    // alpha alone. They are more than the 256 a palette can hold.
    std::vector<uint32_t> many;
    for (uint32_t i = 0; i < 300; i++)
        many.push_back(0xFF000000 | i * 7919);
    Bitmap few = MakeBitmap(2, 1, {0xFFFF0000, 0xFF00FF00});
    Bitmap opaque = MakeBitmap(300, 1, many);
    // This must follow the making of opaque, which needs all its pixels opaque to be written as
    // RGB.
    many[5] = 0;
    Bitmap transparent = MakeBitmap(300, 1, many);
    struct Case {
        const KwImageBitmap* bitmap;
        uint8_t color_type;
    } cases[] = {{few.get(), 3}, {opaque.get(), 2}, {transparent.get(), 6}};
    for (const Case& c : cases) {
        Bytes png = Encoded([&](KwFileHandle* s, uint32_t& n) {
            return KwImageEncodePNG(c.bitmap, nullptr, s, n);
        });
        ASSERT_GT(png.size(), 26u);
        // The colour type is byte 25: 8 of signature, 8 of length and type, 4 each of width and
        // height, 1 of bit depth. 3 is palette, 2 RGB and 6 RGBA.
        EXPECT_EQ(png[25], c.color_type);
        std::string output;
        int status;
        if (RunTool("pngcheck", "-q", png, output, status)) {
            EXPECT_EQ(status, 0) << output;
        }
        LoadedImage back(png);
        ASSERT_NE(back.bitmap(), nullptr);
        for (uint32_t x = 0; x < c.bitmap->width; x++) {
            uint32_t pixel = KwImageBitmapGetPixel(c.bitmap, int32_t(x), 0);
            // The comparison covers the colour bytes of the transparent pixel too, so 0 must come
            // back as 0.
            EXPECT_EQ(KwImageBitmapGetPixel(back.bitmap(), int32_t(x), 0), pixel) << x;
        }
    }
}

TEST(PNGCodec, DensityIsWrittenInWholePixelsPerMetre) {
    Bitmap bitmap = MakeBitmap(1, 1, {0xFF000000});
    KwImageMetadata metadata = {KwImageMetadata::kFlagDensity, 0, 72};
    Bytes png = Encoded([&](KwFileHandle* s, uint32_t& n) {
        return KwImageEncodePNG(bitmap.get(), &metadata, s, n);
    });
    // 72 / 0.0254 is 2834.6, cut to 2834 or 0x0B12, for both axes; the last byte 1 names the
    // metre.
    EXPECT_EQ(Chunk(png, "pHYs"), (Bytes{0, 0, 0x0B, 0x12, 0, 0, 0x0B, 0x12, 1})); // 2834
    // PNG stores gamma times 100000, so 1 / 2.2 becomes 45455, or 0xB18F.
    EXPECT_EQ(Chunk(png, "gAMA"), (Bytes{0, 0, 0xB1, 0x8F})); // 1 / 2.2
    EXPECT_TRUE(Chunk(RGBFixture(1, false), "pHYs").empty());
}

} // namespace
