// The paragraph test scenes: laid-out paragraphs drawn through the graphics context, by the
// golden-image tests and by the tool that writes them to PNG files. The fonts must be started.
#pragma once

#include "render/graphics-context.h"

#include <cstddef>

struct TextScene {
    const char* name;
    uint32_t width, height;
    // The largest channel difference allowed against the stored image.
    uint8_t tolerance;
    void (*draw)(KwContext& context);
};

extern const TextScene kTextScenes[];
extern const size_t kTextSceneCount;

// Draws a scene onto white in a new context; null when it could not be drawn.
KwGraphicsContext* TextSceneDraw(const TextScene& scene);
