// Draws the paragraph test scenes to PNG files: `draw-text-scenes DIRECTORY` writes
// DIRECTORY/NAME.png for each, in the fonts the tests pin.
#include "app/engine-services.h"
#include "base/name-constants.h"
#include "foundation.h"
#include "objects/object-pool.h"
#include "scene-files.h"
#include "text-scenes.h"
#include "text/font.h"

#include <cstdlib>

int main(int argc, char** argv) {
    // Set before the fonts are initialized, and with overwrite on, so a value from the user's
    // environment cannot change the faces.
    setenv("FONTCONFIG_FILE", ORVANE_SOURCE_DIR "/tests/fixtures/fonts/fonts.conf", 1);
    if (!KwInitialize())
        return 1;
    KwGInitialize();
    KwEngineInstallServices();
    KwInitializeNames();
    if (!KwObjectPoolInitialize())
        return 1;
    KwFontInitialize();
    int status = WriteSceneFiles(argc, argv, kTextSceneCount, [](size_t i) {
        const TextScene& scene = kTextScenes[i];
        // The context goes into the result with the pixels, which point into its bitmap and would
        // dangle without it. A scene that failed to draw passes null pixels.
        std::shared_ptr<KwGraphicsContext> context(TextSceneDraw(scene));
        const uint32_t* pixels =
            context ? static_cast<uint32_t*>(KwGContextGetBasePixels(context->getGContext()))
                    : nullptr;
        return DrawnScene{scene.name, scene.width, scene.height, pixels, context};
    });
    // Shutdown runs in the reverse order of the start, and the status is kept until it is done.
    KwFontFinalize();
    KwObjectPoolFinalize();
    KwFinalizeNames();
    KwGFinalize();
    KwFinalize();
    return status;
}
