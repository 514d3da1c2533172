// Draws the drawing-context test scenes to PNG files: `draw-render-scenes DIRECTORY` writes
// DIRECTORY/NAME.png for each.
#include "foundation.h"
#include "scene-files.h"
#include "scenes.h"

int main(int argc, char** argv) {
    if (!KwInitialize())
        return 1;
    KwGInitialize();
    int status = WriteSceneFiles(argc, argv, kRenderSceneCount, [](size_t i) {
        const RenderScene& scene = kRenderScenes[i];
        // Takes ownership of the drawn context. The copy in the DrawnScene keeps the context, and
        // with it the pixels, alive after this function returns. A null context gives null pixels,
        // which the loop reports as a scene not drawn.
        std::shared_ptr<KwGraphicsContext> context(RenderSceneDraw(scene));
        const uint32_t* pixels =
            context ? static_cast<uint32_t*>(KwGContextGetBasePixels(context->getGContext()))
                    : nullptr;
        return DrawnScene{scene.name, scene.width, scene.height, pixels, context};
    });
    KwGFinalize();
    KwFinalize();
    return status;
}
