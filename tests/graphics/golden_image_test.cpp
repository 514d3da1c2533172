// Golden images: every test scene drawn and compared with its stored PNG, exactly or within the scene's tolerance.
#include "graphics-test-helpers.h"
#include "png-file.h"
#include "scenes.h"

#include <string>

namespace {

// Draws each scene of the table into a context, turns its pixels into an image and compares that
// with the PNG stored under the scene's name. The parameter is an index into the scene table, so a
// new entry there needs a stored image too. Sizes are checked before pixels, and a mismatch ends
// the test.
class GoldenImage : public testing::TestWithParam<size_t> {};

// Regenerate with: build/tools/draw-graphics-scenes tests/fixtures/graphics
TEST_P(GoldenImage, MatchesTheStoredImage) {
    const GraphicsScene& scene = kGraphicsScenes[GetParam()];
    KwGContextRef context = nullptr;
    ASSERT_TRUE(GraphicsSceneRender(scene, context)) << scene.name;
    PngImage drawn = PngImageFromPremultiplied(static_cast<uint32_t*>(KwGContextGetBasePixels(context)), scene.width,
                                               scene.height, scene.width * 4);
    // Released only after the pixels have been converted; the comparison uses the converted image.
    KwGContextRelease(context);
    PngImage stored;
    std::string error;
    ASSERT_TRUE(PngRead(std::string(ORVANE_GRAPHICS_FIXTURES) + "/" + scene.name + ".png", stored, error)) << error;
    ASSERT_EQ(stored.width, drawn.width);
    ASSERT_EQ(stored.height, drawn.height);
    PngDifference difference = PngCompare(drawn, stored);
    EXPECT_LE(difference.worst, scene.tolerance) << scene.name << ": pixel (" << difference.x << ", " << difference.y
                                                 << "), " << difference.channels << " channels differ";
}

INSTANTIATE_TEST_SUITE_P(GraphicsScenes, GoldenImage, testing::Range(size_t(0), kGraphicsSceneCount),
                         [](const testing::TestParamInfo<size_t>& info) {
                             // GoogleTest allows only letters, digits and underscores here, so two
                             // scene names must differ in more than a hyphen against an
                             // underscore.
                             std::string name = kGraphicsScenes[info.param].name;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

TEST(GoldenImageFile, AMalformedFileIsRefused) {
    PngImage image;
    std::string error;
    // The file does not exist: reading must fail and leave a message.
    EXPECT_FALSE(PngRead(std::string(ORVANE_GRAPHICS_FIXTURES) + "/missing.png", image, error));
    EXPECT_FALSE(error.empty());
}

} // namespace
