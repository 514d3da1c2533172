// Draws the graphics test scenes to PNG files: `draw-graphics-scenes DIRECTORY` writes DIRECTORY/NAME.png for each.
#include "foundation.h"
#include "png-file.h"
#include "scenes.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    if (!KwInitialize())
        return 1;
    KwGInitialize();
    int status = 0;
    for (size_t i = 0; i < kGraphicsSceneCount; i++) {
        const GraphicsScene& scene = kGraphicsScenes[i];
        KwGContextRef context = nullptr;
        std::string path = std::string(argv[1]) + "/" + scene.name + ".png";
        bool drawn = GraphicsSceneRender(scene, context);
        if (!drawn || !PngWrite(path, PngImageFromPremultiplied(static_cast<uint32_t*>(KwGContextGetBasePixels(context)),
                                                                 scene.width, scene.height, scene.width * 4))) {
            std::fprintf(stderr, "%s: could not %s\n", path.c_str(), drawn ? "write the file" : "draw the scene");
            status = 1;
        } else {
            std::printf("%s\n", path.c_str());
        }
        KwGContextRelease(context);
    }
    KwGFinalize();
    KwFinalize();
    return status;
}
