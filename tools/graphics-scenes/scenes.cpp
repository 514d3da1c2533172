// The graphics test scenes: paths, strokes, gradients, every blend mode, a layer with effects, images and a line of text.
#include "scenes.h"

#include <cstring>
#include <string>

const char* const kGraphicsSceneFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

namespace {

// Splits 0xAARRGGBB into channels from 0 to 1, alpha passed last: 0xC0E04020 gives red 224/255,
// about 0.88, green 0.25, blue 0.13 and alpha 0.75.
void Color(KwGContextRef c, uint32_t argb) {
    KwGContextSetFillRGBAColor(c, ((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                               (argb >> 24) / 255.0f);
}

void StrokeColor(KwGContextRef c, uint32_t argb) {
    KwGContextSetStrokeRGBAColor(c, ((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
                                 (argb & 0xFF) / 255.0f, (argb >> 24) / 255.0f);
}

void DrawPaths(KwGContextRef c) {
    KwGContextSetShouldAntialias(c, true);
    Color(c, 0xFF2060C0);
    KwGContextAddEllipse(c, 20, 20, 14, 9, 30);
    KwGContextFill(c);
    Color(c, 0xC0E04020);
    KwGContextAddRoundedRectangle(c, 36, 6, 24, 20, 6, 6);
    KwGContextFill(c);
    KwGPoint star[5] = {{16, 36}, {24, 60}, {4, 45}, {28, 45}, {8, 60}};
    // The star's outline crosses itself and goes round its centre twice, so the even-odd rule
    // leaves the centre open where a nonzero rule would fill it.
    KwGContextSetFillRule(c, kKwGFillRuleEvenOdd);
    Color(c, 0xFF109030);
    KwGContextAddPolygon(c, star, 5);
    KwGContextFill(c);
    KwGContextSetShouldAntialias(c, false);
    Color(c, 0xFF806000);
    KwGContextAddSector(c, 48, 48, 13, 13, 0, 0, 270);
    KwGContextFill(c);
}

void DrawStrokes(KwGContextRef c) {
    KwGContextSetShouldAntialias(c, true);
    KwGPoint zigzag[4] = {{6, 20}, {16, 6}, {26, 20}, {36, 6}};
    const KwGJoinStyle joins[3] = {kKwGJoinStyleBevel, kKwGJoinStyleRound, kKwGJoinStyleMiter};
    const KwGCapStyle caps[3] = {kKwGCapStyleButt, kKwGCapStyleRound, kKwGCapStyleSquare};
    StrokeColor(c, 0xFF203080);
    KwGContextSetStrokeWidth(c, 4);
    // At the zigzag's corners a miter is about 1.7 times the stroke width, far below 10, so the
    // miter pass keeps its sharp points.
    KwGContextSetStrokeMiterLimit(c, 10);
    for (int i = 0; i < 3; i++) {
        // Save and restore keep the translations from adding up, so the zigzags sit 0, 18 and 36
        // pixels down, and confine each join and cap to its own pass. Colour, width and miter
        // limit are set once outside and shared by all three.
        KwGContextSave(c);
        KwGContextTranslateCTM(c, 0, float(i) * 18);
        KwGContextSetStrokeJoinStyle(c, joins[i]);
        KwGContextSetStrokeCapStyle(c, caps[i]);
        KwGContextAddPolyline(c, zigzag, 4);
        KwGContextStroke(c);
        KwGContextRestore(c);
    }
    float dashes[2] = {4, 2};
    KwGContextSetStrokeDashes(c, 0, dashes, 2);
    KwGContextSetStrokeWidth(c, 1);
    StrokeColor(c, 0xFFC02020);
    KwGContextAddEllipse(c, 52, 20, 10, 14, 0);
    KwGContextStroke(c);
    // Dashes are context state, so they are cleared here or the hairlines below would be dashed
    // too.
    KwGContextSetStrokeDashes(c, 0, nullptr, 0);
    KwGContextSetShouldAntialias(c, false);
    KwGContextSetStrokeWidth(c, 0); // hairlines
    StrokeColor(c, 0xFF000000);
    // The four lines gather in one path and are stroked together. Their ends lie on half
    // coordinates, the middles of pixels.
    for (int i = 0; i < 4; i++)
        KwGContextAddLine(c, 42.5f, 40.5f + 6 * float(i), 62.5f, 44.5f + 6 * float(i));
    KwGContextStroke(c);
}

void DrawGradients(KwGContextRef c) {
    float stops[3] = {0, 0.5f, 1};
    // The last stop has an alpha of 0x80, so each ramp changes in opacity as well as in colour.
    uint32_t colors[3] = {0xFFFF0000, 0xFF00FF00, 0x800000FF};
    for (uint32_t kind = 0; kind < 7; kind++) {
        // Tiles are 24 pixels apart, four to a row: kind 5 lands at 24, 24. The seven kinds leave
        // the eighth tile, at 72, 24, for the repeating gradient after the loop.
        float x = float(kind % 4) * 24, y = float(kind / 4) * 24;
        // The matrix maps the gradient's unit space to the tile: a linear one runs 20 pixels from
        // the left edge, while the others reach 10 pixels out from the centre.
        KwGAffineTransform unit = {20, 0, 0, 20, x + 2, y + 2};
        if (kind != kKwGGradientKindLinear) // centred kinds start in the middle of the tile
            unit = {10, 0, 0, 10, x + 12, y + 12};
        KwGContextSetFillGradient(c, KwGGradientKind(kind), stops, colors, 3, false, false, 1, unit, kKwGImageFilterNone);
        KwGContextAddRectangle(c, x + 2, y + 2, 20, 20);
        KwGContextFill(c);
    }
    // Repeat and mirror, and 2 × 2 sampling.
    KwGContextSetFillGradient(c, kKwGGradientKindLinear, stops, colors, 3, true, false, 3, {20, 0, 0, 20, 74, 26},
                              kKwGImageFilterMedium);
    KwGContextAddRectangle(c, 74, 26, 20, 20);
    KwGContextFill(c);
}

void DrawBlendModes(KwGContextRef c) {
    for (int32_t mode = 0; mode < kKwGBlendModeCount; mode++) {
        // Nine modes go to a row, 12 pixels apart, so the scene's 108 by 72 pixels have room for
        // 54. More modes than that need a taller scene in the table below.
        float x = float(mode % 9) * 12, y = float(mode / 9) * 12;
        Color(c, 0xFF3080C0);
        KwGContextAddRectangle(c, x, y, 8, 8);
        KwGContextFill(c);
        // This strip hangs 3 pixels below the opaque square and 2 to its right. The blended square
        // therefore meets four backdrops at once: opaque, opaque under the strip, the strip alone
        // and clear.
        Color(c, 0x80F0C020);
        KwGContextAddRectangle(c, x + 2, y + 5, 8, 6);
        KwGContextFill(c);
        KwGContextSetBlendMode(c, KwGBlendMode(mode));
        Color(c, 0xC0E02060);
        KwGContextAddRectangle(c, x + 4, y + 2, 8, 8);
        KwGContextFill(c);
        // The next tile's backdrop has to be laid down plainly, so the mode under test must not
        // carry over.
        KwGContextSetBlendMode(c, kKwGBlendModeSourceOver);
    }
}

void DrawLayer(KwGContextRef c) {
    KwGLayerEffects effects{};
    effects.flags = kKwGLayerEffectDropShadow | kKwGLayerEffectInnerGlow;
    effects.drop_shadow = {0xC0000000, kKwGBlendModeSourceOver, 4, 0.2f, 5, 5, false};
    effects.inner_glow = {0xFFFFFF80, kKwGBlendModeSourceOver, 3, 0, true};
    // Each begin needs its matching end. The circle spans 10 to 42 within bounds of 8 to 48, so
    // the layer holds it whole with some room left for the shadow.
    KwGContextBeginWithEffects(c, {8, 8, 40, 40}, effects);
    KwGContextSetShouldAntialias(c, true);
    Color(c, 0xFF4070E0);
    KwGContextAddEllipse(c, 26, 26, 16, 16, 0);
    KwGContextFill(c);
    KwGContextEnd(c);
    KwGContextSetOpacity(c, 0.5f);
    KwGContextBegin(c, false);
    Color(c, 0xFFE03030);
    KwGContextAddRectangle(c, 36, 36, 20, 20);
    KwGContextFill(c);
    KwGContextEnd(c);
}

void DrawImages(KwGContextRef c) {
    uint32_t checker[8 * 8];
    // Squares of 2 by 2 pixels alternate: pixel 18 is at 2, 2, where 1 + 1 is even, so it is dark.
    // Every pixel is opaque, so the premultiplied values equal the straight ones.
    for (uint32_t i = 0; i < 64; i++)
        checker[i] = ((i % 8) / 2 + (i / 8) / 2) % 2 == 0 ? 0xFF202020 : 0xFFE0E0E0;
    // One red pixel at 1, 1 breaks the pattern's symmetry, so a flipped or turned image would
    // show.
    checker[9] = 0xFFFF0000;
    KwGImageRef image;
    if (!KwGImageCreateWithRaster({kKwGRasterFormatPremultipliedARGB, 8, 8, 32, checker}, image))
        return;
    KwGContextDrawImage(c, image, {2, 2, 8, 8}, kKwGImageFilterHigh);          // one to one
    KwGContextDrawImage(c, image, {14, 2, 20, 20}, kKwGImageFilterHigh);       // scaled, filtered
    KwGContextDrawImage(c, image, {38, 2, 20, 20}, kKwGImageFilterNone);       // scaled, unfiltered
    // The 2-pixel margins keep their size while the 4 by 4 centre stretches to 26 by 12.
    KwGContextDrawImageWithCenter(c, image, {2, 2, 4, 4}, {2, 26, 30, 16}, kKwGImageFilterNone);
    // The part holds three dark pixels and the red one, so any light tint at its edges would mean
    // that the filter had read beyond it.
    KwGContextDrawRectOfImage(c, image, {0, 0, 2, 2}, {2, 44, 30, 10}, kKwGImageFilterHigh); // filtered within the part
    KwGContextSetFillPattern(c, image, KwGAffineTransformMakeScale(0.5f, 0.5f), kKwGImageFilterNone);
    KwGContextAddEllipse(c, 48, 40, 12, 12, 0);
    KwGContextFill(c);
    KwGImageRelease(image);
}

void DrawText(KwGContextRef c) {
    KwGFontFaceRef face;
    if (!KwGFontFaceCreateWithFile(kGraphicsSceneFont, 14, face))
        return;
    KwGFont font = {face, 14, 0, 0, 0, 0, 0};
    std::u16string line = u"Orvane draws fine text"; // "fi" in two glyphs
    KwGContextSetShouldAntialias(c, true);
    Color(c, 0xFF102040);
    // The length is in bytes, two for each UTF-16 unit: 22 characters make 44.
    KwGContextDrawPlatformText(c, line.data(), uint32_t(line.size() * 2), 3.25f, 16, &font, false);
    // The copy shares the face with `font`, so the face is released once, after both lines are
    // drawn.
    KwGFont printer = font;
    printer.flags = kKwGFontFlagPrinter;
    Color(c, 0xFF803000);
    KwGContextDrawPlatformText(c, line.data(), uint32_t(line.size() * 2), 3, 34, &printer, false);
    KwGFontFaceRelease(face);
}

} // namespace

// Sizes go with the coordinates in the drawing functions: the gradients' 96 by 48 is four by two
// tiles of 24. A drawing that grows needs its size changed here.
const GraphicsScene kGraphicsScenes[] = {
    {"paths", 64, 64, 8, DrawPaths},
    {"strokes", 64, 64, 8, DrawStrokes},
    {"gradients", 96, 48, 0, DrawGradients},
    {"blend-modes", 108, 72, 0, DrawBlendModes},
    {"layer-effects", 64, 64, 4, DrawLayer},
    {"images", 64, 56, 8, DrawImages},
    {"text", 172, 40, 16, DrawText},
};
const size_t kGraphicsSceneCount = sizeof kGraphicsScenes / sizeof kGraphicsScenes[0];

// Once the context has been created it belongs to the caller, even when the answer is false
// because drawing left it invalid.
bool GraphicsSceneRender(const GraphicsScene& scene, KwGContextRef& r_context) {
    if (!KwGContextCreate(scene.width, scene.height, true, r_context))
        return false;
    // Rows are cleared as packed, 4 bytes a pixel. The cast comes first so that the product is
    // worked out in size_t, not in 32 bits.
    std::memset(KwGContextGetBasePixels(r_context), 0, size_t(scene.width) * scene.height * 4);
    scene.draw(r_context);
    return KwGContextIsValid(r_context);
}
