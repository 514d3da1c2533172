/*
 * Calls a drawing function for each scene index in turn and saves the result as a PNG named after
 * the scene. A scene that fails is reported and the loop goes on, ending with status 1, while a
 * wrong argument count answers 2 before anything is drawn.
 */
#include "scene-files.h"

#include "png-file.h"

#include <cstdio>
#include <string>

int WriteSceneFiles(int argc, char** argv, size_t count,
                    const std::function<DrawnScene(size_t)>& draw) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    int status = 0;
    for (size_t i = 0; i < count; i++) {
        DrawnScene scene = draw(i);
        std::string path = std::string(argv[1]) + "/" + scene.name + ".png";
        bool drawn = scene.pixels != nullptr;
        if (!drawn || !PngWrite(path, PngImageFromPremultiplied(scene.pixels, scene.width,
                                                                scene.height, scene.width * 4))) {
            std::fprintf(stderr, "%s: could not %s\n", path.c_str(),
                         drawn ? "write the file" : "draw the scene");
            status = 1;
        } else {
            std::printf("%s\n", path.c_str());
        }
    }
    return status;
}
