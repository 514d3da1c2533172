// Golden images of laid-out paragraphs: every paragraph scene drawn through the graphics context
// and compared with its stored PNG within the scene's tolerance.
#include "fonts_fixture.h"
#include "golden_image_support.h"
#include "text-scenes.h"

#include <memory>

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
    ExpectMatchesStoredImage(
        scene.name, static_cast<uint32_t*>(KwGContextGetBasePixels(context->getGContext())),
        scene.width, scene.height, scene.tolerance);
}

INSTANTIATE_TEST_SUITE_P(TextScenes, ParagraphGoldenImage,
                         testing::Range(size_t(0), kTextSceneCount),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return GoldenTestName(kTextScenes[info.param].name);
                         });

} // namespace
