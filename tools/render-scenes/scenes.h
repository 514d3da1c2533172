// The drawing-context test scenes, drawn through the graphics context by the golden-image tests and
// by the tool that writes them to PNG files.
#pragma once

#include "render/graphics-context.h"

#include <cstddef>

struct RenderScene {
    const char* name;
    uint32_t width, height;
    // The largest channel difference allowed against the stored image.
    uint8_t tolerance;
    void (*draw)(KwContext& context);
};

extern const RenderScene kRenderScenes[];
extern const size_t kRenderSceneCount;

// Draws a scene into a new transparent context; null when it could not be drawn.
KwGraphicsContext* RenderSceneDraw(const RenderScene& scene);
