// Recorded drawing replayed: the gradient scene recorded by the recording context, its drawer's
// gradients freed, and its marks then replayed into a graphics context match the scene's stored
// image as drawn directly. (Scenes that draw with antialiasing or inks outside layers look
// different replayed: a recording keeps neither, as a printer takes both from its marks' kinds.)
#include "golden_image_support.h"
#include "render/meta-context.h"
#include "scenes.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

const RenderScene* FindScene(const char* name) {
    for (size_t i = 0; i < kRenderSceneCount; i++)
        if (std::string(kRenderScenes[i].name) == name)
            return &kRenderScenes[i];
    return nullptr;
}

class ReplayGoldenImage : public testing::TestWithParam<const char*> {};

TEST_P(ReplayGoldenImage, ReplaysAsDrawn) {
    const RenderScene* scene = FindScene(GetParam());
    ASSERT_NE(scene, nullptr);
    KwRectangle page = {0, 0, uint16_t(scene->width), uint16_t(scene->height)};
    KwMetaContext recording(page);
    scene->draw(recording); // frees the gradients it drew with
    std::unique_ptr<KwGraphicsContext> target(
        KwGraphicsContextCreate(scene->width, scene->height, true));
    ASSERT_NE(target, nullptr);
    void* pixels = KwGContextGetBasePixels(target->getGContext());
    std::memset(pixels, 0, size_t(scene->width) * scene->height * 4);
    for (const KwMetaMark* mark = recording.getTopGroup().first; mark != nullptr;
         mark = mark->next)
        KwMetaContextReplayMark(*target, *mark, nullptr, page);
    ExpectMatchesStoredImage(scene->name, static_cast<uint32_t*>(pixels), scene->width,
                             scene->height, scene->tolerance);
}

INSTANTIATE_TEST_SUITE_P(RenderScenes, ReplayGoldenImage,
                         testing::Values("context-gradients"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return GoldenTestName(info.param);
                         });

} // namespace
