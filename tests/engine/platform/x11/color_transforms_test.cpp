// Colour transforms through Little CMS: pictures with a profile, chromaticities or sRGB come to
// sRGB. The profiles are built by Little CMS here; the expected colours come from the sRGB curve.
#include "platform/x11/color-transforms.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "images/image-bitmap.h"
#include "images/jpeg_fixture.h"
#include "images/png_fixture.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>

namespace {

// D65 white with the red and green primaries of sRGB exchanged, and a linear curve: a picture in
// it shows its red as sRGB's green and the reverse.
const double kExchanged[9] = {0.3127, 0.3290, 0.30, 0.60, 0.64, 0.33, 0.15, 0.06, 1.0};

Bytes Saved(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

Bytes ExchangedProfile() {
    cmsCIExyY white = {kExchanged[0], kExchanged[1], 1};
    cmsCIExyYTRIPLE primaries = {{kExchanged[2], kExchanged[3], 1},
                                 {kExchanged[4], kExchanged[5], 1},
                                 {kExchanged[6], kExchanged[7], 1}};
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    Bytes bytes = Saved(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(linear);
    return bytes;
}

// A CMYK profile that prints every ink mix as the grey of L* 50.
Bytes GreyInkProfile() {
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* table = cmsStageAllocCLut16bit(nullptr, 2, 4, 3, nullptr);
    auto grey = [](const cmsUInt16Number*, cmsUInt16Number out[], void*) -> cmsInt32Number {
        out[0] = 0x8000, out[1] = out[2] = 0x8080; // L* 50, a* and b* 0 in 16-bit Lab
        return TRUE;
    };
    cmsStageSampleCLut16bit(table, grey, nullptr, 0);
    cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, table);
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsPipelineFree(pipeline);
    return Saved(profile);
}

// A linear light value in sRGB's encoding, as an 8-bit sample.
int SRGB(double linear) {
    double encoded =
        linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return int(std::lround(encoded * 255));
}

KwDataRef Description(uint32_t kind, const double* calibrated, const Bytes& profile = {}) {
    KwColorSpaceDescription description;
    description.kind = kind;
    if (calibrated != nullptr)
        std::copy(calibrated, calibrated + 9, description.calibrated);
    description.profile = profile.data();
    description.profile_size = profile.size();
    KwDataRef data = nullptr;
    EXPECT_TRUE(KwColorSpaceDescriptionCreateData(description, data));
    return data;
}

// What a picture of the exchanged space shows in sRGB: red and green exchanged, linear samples
// encoded; alpha kept.
uint32_t Exchanged(uint32_t pixel) {
    auto at = [&](int shift) { return SRGB(((pixel >> shift) & 0xFF) / 255.0); };
    return (pixel & 0xFF000000) | uint32_t(at(8)) << 16 | uint32_t(at(16)) << 8 | uint32_t(at(0));
}

void ExpectPixelsNear(const KwImageBitmap* bitmap, const std::vector<uint32_t>& expected,
                      int tolerance) {
    ASSERT_NE(bitmap, nullptr);
    for (uint32_t i = 0; i < expected.size(); i++) {
        uint32_t pixel = KwImageBitmapRow(bitmap, i / bitmap->width)[i % bitmap->width];
        EXPECT_TRUE(Near(pixel, expected[i], tolerance))
            << "pixel " << i << ": " << std::hex << pixel << " for " << expected[i];
    }
}

const std::vector<uint32_t> kPixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80804020};

TEST(X11ColorTransforms, ProfilesAndCalibratedSpacesComeToSRGB) {
    std::vector<uint32_t> exchanged;
    for (uint32_t pixel : kPixels)
        exchanged.push_back(Exchanged(pixel));
    struct Case {
        const char* what;
        KwDataRef description;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"an ICC profile", Description(kKwColorSpaceProfile, nullptr, ExchangedProfile()),
         exchanged},
        {"chromaticities and gamma", Description(kKwColorSpaceCalibrated, kExchanged), exchanged},
        {"sRGB", Description(kKwColorSpaceSRGB, nullptr), kPixels},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KwColorTransformRef transform = KwX11ColorTransformCreate(c.description);
        KwValueRelease(c.description);
        ASSERT_NE(transform, nullptr);
        Bitmap bitmap = MakeBitmap(2, 2, kPixels);
        EXPECT_TRUE(KwX11ColorTransformApply(transform, bitmap.get()));
        ExpectPixelsNear(bitmap.get(), c.expected, 1);
        KwX11ColorTransformFree(transform);
    }
}

TEST(X11ColorTransforms, CMYKWordsBecomeOpaqueColours) {
    KwDataRef description = Description(kKwColorSpaceProfile, nullptr, GreyInkProfile());
    KwColorTransformRef transform = KwX11ColorTransformCreate(description);
    KwValueRelease(description);
    ASSERT_NE(transform, nullptr);
    // L* 50 is 18.4% of white's light.
    int grey = SRGB(std::pow((50 + 16) / 116.0, 3));
    uint32_t expected = 0xFF000000 | uint32_t(grey) * 0x010101;
    // (No ink at all would be paper white: Little CMS keeps white white.)
    Bitmap bitmap = MakeBitmap(2, 1, {0x40404040, 0xFF00FF00});
    EXPECT_TRUE(KwX11ColorTransformApply(transform, bitmap.get()));
    ExpectPixelsNear(bitmap.get(), {expected, expected}, 2);
    KwX11ColorTransformFree(transform);
}

TEST(X11ColorTransforms, DescriptionsOfNoUsableSpaceMakeNone) {
    const double flat[9] = {0.3127, 0.3290, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 1.0};
    double no_gamma[9];
    std::copy(kExchanged, kExchanged + 9, no_gamma);
    no_gamma[8] = 0;
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    Bytes grey_profile = Saved(cmsCreateGrayProfile(cmsD50_xyY(), linear));
    cmsFreeToneCurve(linear);
    Bytes cut = ExchangedProfile();
    cut.resize(cut.size() / 2);
    struct Case {
        const char* what;
        KwDataRef description;
    } cases[] = {
        {"a grey profile", Description(kKwColorSpaceProfile, nullptr, grey_profile)},
        {"half a profile", Description(kKwColorSpaceProfile, nullptr, cut)},
        {"bytes that are no profile", Description(kKwColorSpaceProfile, nullptr, Bytes(200, 7))},
        {"no gamma", Description(kKwColorSpaceCalibrated, no_gamma)},
        {"three equal primaries", Description(kKwColorSpaceCalibrated, flat)},
        {"another kind", Description(9, nullptr)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KwX11ColorTransformCreate(c.description), nullptr);
        KwValueRelease(c.description);
    }
    uint8_t kind_only[] = {1, 0, 0, 0};
    KwDataRef short_description = nullptr;
    ASSERT_TRUE(KwDataCreateWithBytes(kind_only, sizeof kind_only, short_description));
    EXPECT_EQ(KwX11ColorTransformCreate(short_description), nullptr);
    KwValueRelease(short_description);
    EXPECT_EQ(KwX11ColorTransformCreate(nullptr), nullptr);
}

// The loaders with the display's services answering through the colour library's table, as this
// host's display does; the services are given back afterwards.
class X11ColorManagedPictures : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = Kwdisplayservices;
        saved_gamma_ = Kwscreengamma;
        Kwscreengamma = 2.2;
    }
    void TearDown() override {
        Kwdisplayservices = saved_;
        Kwscreengamma = saved_gamma_;
    }
    static void offerTransforms() {
        const KwColorTransformLibrary* library = KwColorTransformLibraryLoad();
        ASSERT_NE(library, nullptr);
        Kwdisplayservices.createColorTransform = library->create;
        Kwdisplayservices.transformImageColors = library->apply;
        Kwdisplayservices.freeColorTransform = library->free;
    }

  private:
    KwDisplayServices saved_;
    double saved_gamma_;
};

// Red, green, blue and a half-transparent brown as RGBA rows of two pixels.
Bytes RGBAFixture(const std::function<void(png_structp, png_infop)>& chunks) {
    return FixturePNG(2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, false,
                      {{255, 0, 0, 255, 0, 255, 0, 255}, {0, 0, 255, 255, 0x80, 0x40, 0x20, 0x80}},
                      chunks);
}

TEST_F(X11ColorManagedPictures, PNGColourSpacesAreAppliedWhenTheDisplayOffersTransforms) {
    Bytes profile = ExchangedProfile();
    Bytes with_profile = RGBAFixture([&](png_structp png, png_infop info) {
        png_set_iCCP(png, info, "exchanged", PNG_COMPRESSION_TYPE_BASE, profile.data(),
                     png_uint_32(profile.size()));
    });
    Bytes with_chromaticities = RGBAFixture([](png_structp png, png_infop info) {
        const double* c = kExchanged;
        png_set_cHRM(png, info, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
        png_set_gAMA(png, info, c[8]);
    });
    std::vector<uint32_t> exchanged;
    for (uint32_t pixel : kPixels)
        exchanged.push_back(Exchanged(pixel));

    // No transform from the display: the profile is not applied and libpng corrects the gamma.
    LoadedImage plain(with_profile);
    ExpectPixelsNear(plain.bitmap(), kPixels, 1);
    auto screen = [](uint32_t v) {
        return uint32_t(std::lround(255 * std::pow(v / 255.0, 1 / 2.2)));
    };
    LoadedImage linear(with_chromaticities);
    ExpectPixelsNear(linear.bitmap(),
                     {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                      0x80000000 | screen(0x80) << 16 | screen(0x40) << 8 | screen(0x20)},
                     1);

    offerTransforms();
    LoadedImage managed(with_profile);
    ExpectPixelsNear(managed.bitmap(), exchanged, 1);
    LoadedImage calibrated(with_chromaticities);
    ExpectPixelsNear(calibrated.bitmap(), exchanged, 1);
    // An sRGB picture is shown as it is: with a screen gamma of 1 libpng would have darkened it.
    Kwscreengamma = 1.0;
    LoadedImage srgb(RGBAFixture([](png_structp png, png_infop info) {
        png_set_sRGB_gAMA_and_cHRM(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    }));
    ExpectPixelsNear(srgb.bitmap(), kPixels, 0);
}

// A JPEG whose profile travels in two APP2 chunks, the second first.
std::vector<Marker> ProfileChunks(const Bytes& profile) {
    size_t half = profile.size() / 2;
    auto chunk = [&](uint8_t sequence, size_t from, size_t to) {
        Bytes data = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, sequence, 2};
        data.insert(data.end(), profile.begin() + long(from), profile.begin() + long(to));
        return Marker{JPEG_APP0 + 2, data};
    };
    return {chunk(2, half, profile.size()), chunk(1, 0, half)};
}

TEST_F(X11ColorManagedPictures, JPEGProfilesConvertColourAndCMYKPictures) {
    offerTransforms();
    // Sixteen rows of red over sixteen of green: whole blocks of one colour each.
    LoadedImage rgb(FixtureJPEG(
        16, 32, JCS_RGB, 3,
        [](uint32_t, uint32_t y, JSAMPLE* out) {
            out[0] = y < 16 ? 255 : 0, out[1] = y < 16 ? 0 : 255, out[2] = 0;
        },
        ProfileChunks(ExchangedProfile())));
    ASSERT_NE(rgb.bitmap(), nullptr);
    EXPECT_TRUE(Near(KwImageBitmapGetPixel(rgb.bitmap(), 4, 4), 0xFF00FF00, 16));
    EXPECT_TRUE(Near(KwImageBitmapGetPixel(rgb.bitmap(), 4, 20), 0xFFFF0000, 16));

    // The samples are stored inverted under an Adobe marker: this is full ink, which the profile
    // prints grey and the simple formula would make black.
    LoadedImage cmyk(FixtureJPEG(
        16, 16, JCS_CMYK, 4,
        [](uint32_t, uint32_t, JSAMPLE* out) { out[0] = out[1] = out[2] = out[3] = 0; },
        ProfileChunks(GreyInkProfile())));
    ASSERT_NE(cmyk.bitmap(), nullptr);
    int grey = SRGB(std::pow((50 + 16) / 116.0, 3));
    EXPECT_TRUE(Near(KwImageBitmapGetPixel(cmyk.bitmap(), 3, 3),
                     0xFF000000 | uint32_t(grey) * 0x010101, 3));
}

} // namespace
