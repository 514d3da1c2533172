// Golden images of the drawing context: every scene drawn through the graphics context and
// compared with its stored PNG within the scene's tolerance.
#include "golden_image_support.h"
#include "scenes.h"

#include <memory>

namespace {

class RenderGoldenImage : public testing::TestWithParam<size_t> {};

// Regenerate with: build/tools/draw-render-scenes tests/fixtures/render
TEST_P(RenderGoldenImage, MatchesTheStoredImage) {
    const RenderScene& scene = kRenderScenes[GetParam()];
    std::unique_ptr<KwGraphicsContext> context(RenderSceneDraw(scene));
    ASSERT_NE(context, nullptr) << scene.name;
    ExpectMatchesStoredImage(
        scene.name, static_cast<uint32_t*>(KwGContextGetBasePixels(context->getGContext())),
        scene.width, scene.height, scene.tolerance);
}

INSTANTIATE_TEST_SUITE_P(RenderScenes, RenderGoldenImage,
                         testing::Range(size_t(0), kRenderSceneCount),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return GoldenTestName(kRenderScenes[info.param].name);
                         });

} // namespace
