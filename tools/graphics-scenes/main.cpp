// Draws the graphics test scenes to PNG files: `draw-graphics-scenes DIRECTORY` writes
// DIRECTORY/NAME.png for each.
#include "foundation.h"
#include "scene-files.h"
#include "scenes.h"

// The scene library is started before the first context and shut down after the loop, in the
// reverse order of the two initializers.
int main(int argc, char** argv) {
    if (!KwInitialize())
        return 1;
    KwGInitialize();
    int status = WriteSceneFiles(argc, argv, kGraphicsSceneCount, [](size_t i) {
        const GraphicsScene& scene = kGraphicsScenes[i];
        KwGContextRef context = nullptr;
        bool drawn = GraphicsSceneRender(scene, context);
        const uint32_t* pixels =
            drawn ? static_cast<uint32_t*>(KwGContextGetBasePixels(context)) : nullptr;
        // The shared_ptr takes the context over, so the pixels stay readable until the loop has
        // written them and dropped the scene.
        return DrawnScene{scene.name, scene.width, scene.height, pixels,
                          std::shared_ptr<void>(context, KwGContextRelease)};
    });
    KwGFinalize();
    KwFinalize();
    return status;
}
