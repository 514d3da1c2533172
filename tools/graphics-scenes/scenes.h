// The graphics test scenes, drawn by the golden-image tests and by the tool that writes them to PNG files.
#pragma once

#include "graphics.h"

#include <cstddef>

struct GraphicsScene {
    const char* name;
    uint32_t width, height;
    // The largest channel difference allowed against the stored image: 0 where no resampling or
    // antialiasing is involved.
    uint8_t tolerance;
    void (*draw)(KwGContextRef context);
};

extern const GraphicsScene kGraphicsScenes[];
extern const size_t kGraphicsSceneCount;

// The font file the text scene pins, from fonts-dejavu-core.
extern const char* const kGraphicsSceneFont;

// Draws a scene into a new transparent context; false when it could not be drawn.
bool GraphicsSceneRender(const GraphicsScene& scene, KwGContextRef& r_context);
