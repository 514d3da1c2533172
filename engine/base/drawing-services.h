// What the drawing contexts ask of the layers above them: text in the engine's fonts and native
// theme parts.
#pragma once

#include "base/color.h"
#include "foundation.h"

typedef struct __KwGContext* KwGContextRef;
struct KwGAffineTransform;
// The text layer's fonts and the platform's description of a theme part, opaque here.
struct KwFont;
struct KwThemeDrawInfo;

// Filled by the text layer (the font slots) and the display platform (the theme slot). A null
// slot answers as a font or theme that cannot draw: text draws nothing, measures and metrics are
// 0, and a theme part is not drawn.
struct KwDrawingServices {
    // Draws code units start .. start + length of the text with its baseline at (x, y).
    void (*drawTextSubstring)(KwGContextRef context, float x, float y, KwStringRef text,
                              uint32_t start, uint32_t length, KwFont* font, bool right_to_left,
                              bool split_into_runs);
    // The width of those code units under the transform, unrounded.
    float (*measureTextSubstring)(KwFont* font, KwStringRef text, uint32_t start, uint32_t length,
                                  const KwGAffineTransform& transform);
    // A retained font of the font list for a name, compact style and size; false when none.
    bool (*createFont)(KwNameRef name, uint8_t style, uint16_t size, KwFont*& r_font);
    // A reference to the font, for a drawing kept beyond the call (null: the caller's alone).
    KwFont* (*retainFont)(KwFont* font);
    void (*releaseFont)(KwFont* font);
    float (*getAscent)(KwFont* font);
    float (*getDescent)(KwFont* font);
    // Draws a native theme part of a control type; false when the theme cannot draw it.
    bool (*drawThemeIntoGContext)(KwGContextRef context, uint32_t control_type,
                                  const KwThemeDrawInfo* info);
    // The size of the theme's part description, which a recording context copies.
    uint32_t (*getThemeDrawInfoSize)();
    // The theme's colour of a theme property (1 fore, 3 back, 5 shadow, 6 border, 7 focus, 8 top,
    // 9 bottom) for a control type, part and state; false when the theme gives none.
    bool (*getThemeColor)(uint32_t control_type, uint32_t part, uint32_t state, uint32_t property,
                          KwColor& r_color);
    // The face and size (pixels at 96 dots an inch) the desktop gives that kind of control; false
    // when it gives none. The name is the engine's.
    bool (*getThemeFont)(uint32_t control_type, uint32_t part, uint32_t state, KwNameRef& r_name,
                         uint16_t& r_size);
};

extern KwDrawingServices Kwdrawingservices;
