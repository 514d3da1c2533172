// Golden images of the drawing context: every scene drawn through the graphics context and
// compared with its stored PNG within the scene's tolerance.
#include "png-file.h"
#include "scenes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class RenderGoldenImage : public testing::TestWithParam<size_t> {};

// Regenerate with: build/tools/draw-render-scenes tests/fixtures/render
TEST_P(RenderGoldenImage, MatchesTheStoredImage) {
    const RenderScene& scene = kRenderScenes[GetParam()];
    std::unique_ptr<KwGraphicsContext> context(RenderSceneDraw(scene));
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

INSTANTIATE_TEST_SUITE_P(RenderScenes, RenderGoldenImage,
                         testing::Range(size_t(0), kRenderSceneCount),
                         [](const testing::TestParamInfo<size_t>& info) {
                             std::string name = kRenderScenes[info.param].name;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

} // namespace
