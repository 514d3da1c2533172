// Draws the drawing-context test scenes to PNG files: `draw-render-scenes DIRECTORY` writes
// DIRECTORY/NAME.png for each.
#include "foundation.h"
#include "png-file.h"
#include "scenes.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    if (!KwInitialize())
        return 1;
    KwGInitialize();
    int status = 0;
    for (size_t i = 0; i < kRenderSceneCount; i++) {
        const RenderScene& scene = kRenderScenes[i];
        std::string path = std::string(argv[1]) + "/" + scene.name + ".png";
        std::unique_ptr<KwGraphicsContext> context(RenderSceneDraw(scene));
        bool drawn = context != nullptr;
        if (!drawn || !PngWrite(path, PngImageFromPremultiplied(
                                          static_cast<uint32_t*>(
                                              KwGContextGetBasePixels(context->getGContext())),
                                          scene.width, scene.height, scene.width * 4))) {
            std::fprintf(stderr, "%s: could not %s\n", path.c_str(),
                         drawn ? "write the file" : "draw the scene");
            status = 1;
        } else {
            std::printf("%s\n", path.c_str());
        }
    }
    KwGFinalize();
    KwFinalize();
    return status;
}
