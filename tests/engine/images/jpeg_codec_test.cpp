// JPEG: density, EXIF orientation, ICC chunks, CMYK and grey, damage, and the encoder checked by
// djpeg. Pixels are compared within a tolerance: the format is lossy.
#include "base/engine-settings.h"
#include "image_test_support.h"
#include "jpeg_fixture.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace {

Bytes Grey(uint32_t width, uint32_t height, const std::vector<Marker>& markers = {}, int unit = 0,
           int density = 1) {
    return FixtureJPEG(width, height, JCS_GRAYSCALE, 1,
                       [](uint32_t x, uint32_t, JSAMPLE* out) { out[0] = JSAMPLE(x * 16); }, markers,
                       unit, density);
}

// An APP1 EXIF block with one orientation entry, in either byte order; the directory offset can be
// given to lie.
Bytes Exif(uint16_t orientation, bool little, uint32_t directory = 8) {
    auto u16 = [little](uint32_t v) {
        return little ? Bytes{uint8_t(v), uint8_t(v >> 8)} : Bytes{uint8_t(v >> 8), uint8_t(v)};
    };
    auto u32 = [&](uint32_t v) {
        Bytes lo = u16(v & 0xFFFF), hi = u16(v >> 16);
        Bytes out = little ? lo : hi;
        Bytes second = little ? hi : lo;
        out.insert(out.end(), second.begin(), second.end());
        return out;
    };
    Bytes data = {'E', 'x', 'i', 'f', 0, 0};
    for (const Bytes& part : {little ? Bytes{'I', 'I'} : Bytes{'M', 'M'}, u16(42), u32(directory), u16(1),
                              u16(0x0112), u16(3), u32(1), u16(orientation), u16(0), u32(0)})
        data.insert(data.end(), part.begin(), part.end());
    return data;
}

TEST(JPEGCodec, DensityFromTheJFIFUnit) {
    struct Case {
        int unit, density;
        bool has_density;
        double expected;
    } cases[] = {{1, 300, true, 300}, {2, 118, true, 300}, {0, 1, false, 0}};
    for (const Case& c : cases) {
        LoadedImage image(Grey(8, 8, {}, c.unit, c.density));
        ASSERT_NE(image.loader(), nullptr);
        KwImageMetadata metadata;
        ASSERT_TRUE(image.loader()->getMetadata(metadata));
        EXPECT_EQ((metadata.flags & KwImageMetadata::kFlagDensity) != 0, c.has_density) << c.unit;
        EXPECT_EQ(metadata.density, c.expected) << c.unit;
    }
}

TEST(JPEGCodec, OrientationSixTurnsThePicture) {
    // Top half bright red, bottom half dark; right half blue.
    auto sample = [](uint32_t x, uint32_t y, JSAMPLE* out) {
        out[0] = y < 240 ? 230 : 20;
        out[1] = 0;
        out[2] = x < 320 ? 0 : 255;
    };
    for (bool little : {true, false}) {
        LoadedImage image(FixtureJPEG(640, 480, JCS_RGB, 3, sample, {{JPEG_APP0 + 1, Exif(6, little)}}));
        ASSERT_NE(image.loader(), nullptr);
        uint32_t width, height;
        ASSERT_TRUE(image.loader()->getGeometry(width, height));
        EXPECT_EQ(width, 480u);
        EXPECT_EQ(height, 640u);
        const KwImageBitmap* bitmap = image.bitmap();
        ASSERT_NE(bitmap, nullptr);
        ASSERT_EQ(bitmap->width, 480u);
        // The first row is the first stored column read from the bottom up.
        EXPECT_TRUE(Near(KwImageBitmapGetPixel(bitmap, 0, 0), 0xFF140000));
        EXPECT_TRUE(Near(KwImageBitmapGetPixel(bitmap, 479, 0), 0xFFE60000));
        EXPECT_TRUE(Near(KwImageBitmapGetPixel(bitmap, 0, 639), 0xFF1400FF));
    }
    // A directory offset past the block, or an EXIF block after another APP1: no orientation.
    for (const std::vector<Marker>& markers :
         {std::vector<Marker>{{JPEG_APP0 + 1, Exif(6, true, 0xFFFFFFF0)}},
          std::vector<Marker>{{JPEG_APP0 + 1, Bytes{'x', 'm', 'p', 0}}, {JPEG_APP0 + 1, Exif(6, true)}}}) {
        LoadedImage image(FixtureJPEG(64, 48, JCS_RGB, 3, sample, markers));
        ASSERT_NE(image.bitmap(), nullptr);
        EXPECT_EQ(image.bitmap()->width, 64u);
    }
}

TEST(JPEGCodec, ProfileChunksAreJoinedInSequence) {
    auto chunk = [](uint8_t sequence, uint8_t total, const char* text) {
        Bytes data = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, sequence, total};
        data.insert(data.end(), text, text + strlen(text));
        return Marker{JPEG_APP0 + 2, data};
    };
    struct Case {
        std::vector<Marker> markers;
        const char* profile; // null: none
    } cases[] = {
        {{chunk(2, 3, "BB"), chunk(1, 3, "A"), chunk(3, 3, "CCC")}, "ABBCCC"},
        {{chunk(1, 3, "A"), chunk(3, 3, "CCC")}, nullptr},
        {{chunk(1, 2, "A"), chunk(1, 2, "A")}, nullptr},
        {{chunk(1, 2, "A"), chunk(2, 3, "B")}, nullptr},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        LoadedImage image(Grey(8, 8, c.markers));
        ASSERT_NE(image.bitmap(), nullptr); // the picture loads whatever the profile
        const uint8_t* bytes;
        uint32_t length;
        bool found = KwJPEGImageLoaderGetProfile(image.loader(), bytes, length);
        EXPECT_EQ(found, c.profile != nullptr);
        if (found && c.profile != nullptr) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), length), c.profile);
        }
    }
}

TEST(JPEGCodec, GreyAndAdobeCMYKLoadAsRGB) {
    LoadedImage grey(Grey(16, 8));
    ASSERT_NE(grey.bitmap(), nullptr);
    EXPECT_TRUE(Near(KwImageBitmapGetPixel(grey.bitmap(), 8, 0), 0xFF808080));
    // Adobe CMYK is stored inverted: the bytes 255, 0, 0, 255 are cyan 0, magenta 255, yellow 255
    // and no black, that is red.
    LoadedImage cmyk(FixtureJPEG(16, 16, JCS_CMYK, 4, [](uint32_t, uint32_t, JSAMPLE* out) {
        out[0] = 255, out[1] = 0, out[2] = 0, out[3] = 255;
    }));
    ASSERT_NE(cmyk.bitmap(), nullptr);
    EXPECT_TRUE(Near(KwImageBitmapGetPixel(cmyk.bitmap(), 3, 3), 0xFFFF0000));
}

TEST(JPEGCodec, DamagedFilesFailOrDecodeWhatTheyHold) {
    Bytes fixture = Grey(16, 16);
    ExpectDamageHandled(fixture);
    // Cut inside the scan: the end of the stream stands for the end of the image.
    EXPECT_TRUE(LoadsWhole(Bytes(fixture.begin(), fixture.end() - 40)));
    EXPECT_FALSE(LoadsWhole(Bytes(fixture.begin(), fixture.begin() + 30)));
}

// A progressive picture holds all its coefficients while it decodes: one that claims a size
// whose coefficients pass the limit is refused before anything is made for it.
TEST(JPEGCodec, ProgressivePicturesClaimingHugeCoefficientBuffersAreRefused) {
    Bytes fixture = FixtureJPEG(
        16, 16, JCS_RGB, 3,
        [](uint32_t x, uint32_t y, JSAMPLE* out) {
            out[0] = JSAMPLE(x * 16), out[1] = JSAMPLE(y * 16), out[2] = 128;
        },
        {}, 0, 1, true);
    EXPECT_TRUE(LoadsWhole(fixture));
    // The frame header of a progressive picture: marker, length, precision, height, width.
    const uint8_t kProgressiveFrame[] = {0xFF, 0xC2};
    auto sof = std::search(fixture.begin(), fixture.end(), std::begin(kProgressiveFrame),
                           std::end(kProgressiveFrame));
    ASSERT_NE(sof, fixture.end());
    const struct {
        uint16_t width, height;
        bool loads;
    } kSizes[] = {{4000, 3000, true}, {16000, 16000, false}};
    for (const auto& size : kSizes) {
        Bytes claimed = fixture;
        size_t at = size_t(sof - fixture.begin()) + 5;
        claimed[at] = uint8_t(size.height >> 8), claimed[at + 1] = uint8_t(size.height);
        claimed[at + 2] = uint8_t(size.width >> 8), claimed[at + 3] = uint8_t(size.width);
        SCOPED_TRACE(size.width);
        EXPECT_EQ(LoadsWhole(claimed), size.loads);
    }
}

TEST(JPEGCodec, EncoderDropsAlphaAndWritesDensity) {
    uint16_t saved = Kwjpegquality;
    Kwjpegquality = 100;
    std::vector<uint32_t> pixels(40 * 30, 0xFF2060A0);
    pixels[0] = 0x00000000;
    Bitmap bitmap = MakeBitmap(40, 30, pixels);
    KwImageMetadata metadata = {KwImageMetadata::kFlagDensity, 0, 300.7};
    Bytes jpeg = Encoded([&](KwFileHandle* s, uint32_t& n) {
        return KwImageEncodeJPEG(bitmap.get(), &metadata, s, n);
    });
    Kwjpegquality = saved;
    ASSERT_GT(jpeg.size(), 20u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    // The JFIF block: unit 1, density 300 both ways.
    EXPECT_EQ(memcmp(&jpeg[6], "JFIF", 5), 0);
    EXPECT_EQ(jpeg[13], 1);
    EXPECT_EQ(jpeg[14] << 8 | jpeg[15], 300);
    std::string output;
    int status;
    if (RunTool("djpeg", "-pnm", jpeg, output, status)) {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(output.rfind("P6\n40 30\n255\n", 0), 0u) << output.substr(0, 20);
    }
    LoadedImage back(jpeg);
    ASSERT_NE(back.bitmap(), nullptr);
    EXPECT_FALSE(back.bitmap()->has_transparency);
    EXPECT_TRUE(Near(KwImageBitmapGetPixel(back.bitmap(), 20, 20), 0xFF2060A0, 3));
}

} // namespace
