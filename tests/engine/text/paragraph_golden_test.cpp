// Golden images of laid-out paragraphs: every paragraph scene drawn through the graphics context
// and compared with its stored PNG within the scene's tolerance.
#include "fonts_fixture.h"
#include "png-file.h"
#include "text-scenes.h"

#include <memory>
#include <string>

namespace {

class ParagraphGoldenImage : public testing::TestWithParam<size_t> {
  protected:
    static void SetUpTestSuite() { StartFonts(); }
    static void TearDownTestSuite() { StopFonts(); }
};

// Regenerate with: build/tools/draw-text-scenes tests/fixtures/render
TEST_P(ParagraphGoldenImage, MatchesTheStoredImage) {
    const TextScene& scene = kTextScenes[GetParam()];
    std::unique_ptr<KwGraphicsContext> context(TextSceneDraw(scene));
    ASSERT_NE(context, nullptr) << scene.name;
    PngImage drawn = PngImageFromPremultiplied(
        static_cast<uint32_t*>(KwGContextGetBasePixels(context->getGContext())), scene.width,
        scene.height, scene.width * 4);
    PngImage stored;
    std::string error;
    ASSERT_TRUE(
        PngRead(std::string(ORVANE_RENDER_FIXTURES) + "/" + scene.name + ".png", stored, error))
        << error;
    ASSERT_EQ(stored.width, drawn.width);
    ASSERT_EQ(stored.height, drawn.height);
    PngDifference difference = PngCompare(drawn, stored);
    EXPECT_LE(difference.worst, scene.tolerance)
        << scene.name << ": pixel (" << difference.x << ", " << difference.y << "), "
        << difference.channels << " channels differ";
}

INSTANTIATE_TEST_SUITE_P(TextScenes, ParagraphGoldenImage,
                         testing::Range(size_t(0), kTextSceneCount),
                         [](const testing::TestParamInfo<size_t>& info) {
                             std::string name = kTextScenes[info.param].name;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

} // namespace
