// The drawing-context test scenes: shapes with their insets, every ink, patterns and stipples, each
// bitmap effect, each gradient kind, and images whole, cut, turned, dense and in nine parts.
#include "scenes.h"

#include "graphic-scenes.h"
#include "image-scenes.h"
#include "paint-scenes.h"

#include "exec/bitmap-effects.h"
#include "render/gradient-fill.h"
#include "render/path.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

namespace {

// Multiplying by 257 repeats the byte in both halves of the 16-bit channel, so 0x80 becomes 0x8080
// and 0xFF becomes 0xFFFF, full intensity.
KwColor Rgb(uint32_t rgb) {
    return {uint16_t(((rgb >> 16) & 0xFF) * 257), uint16_t(((rgb >> 8) & 0xFF) * 257),
            uint16_t((rgb & 0xFF) * 257)};
}

void Line(KwContext& c, uint16_t width, uint16_t style, uint16_t cap, uint16_t join) {
    c.setLineAttributes(width, style, cap, join);
}

// Draws a builder's path and lets it go.
template <typename Draw> void Outline(KwPath* path, Draw draw) {
    // A builder that gave no path draws nothing; otherwise the path is released once, after the
    // drawing, so the callback must not release it.
    if (path == nullptr)
        return;
    draw(path);
    path->release();
}

// Foreground, quality and line attributes stay set until the next call that changes them, so
// moving a shape changes how it looks. The first rectangle is drawn before any Line call and shows
// the attributes a new context starts with.
void DrawShapes(KwContext& c) {
    c.setForeground(Rgb(0x203080));
    // Rectangles: a hairline, a 3-pixel frame outside and inside its rectangle, a filled inset.
    c.drawRect({4, 4, 20, 14}, false);
    Line(c, 3, kKwLineStyleSolid, kKwCapStyleButt, kKwJoinStyleMiter);
    c.drawRect({28, 4, 20, 14}, false);
    c.drawRect({52, 4, 20, 14}, true);
    c.setForeground(Rgb(0xC04020));
    c.fillRect({76, 4, 20, 14}, true);
    c.setQuality(1);
    Line(c, 2, kKwLineStyleSolid, kKwCapStyleButt, kKwJoinStyleRound);
    c.setForeground(Rgb(0x208040));
    c.drawRoundRect({100, 4, 26, 14}, 10, true);
    // The corner size 40 is larger than both sides of the 26 x 14 rectangle, unlike the 10 above,
    // so this covers an oversized corner.
    c.fillRoundRect({130, 4, 26, 14}, 40, false);

    // Arcs: open, a stroked pie, a whole oval and a filled quarter.
    c.setForeground(Rgb(0x802080));
    Line(c, 0, kKwLineStyleSolid, kKwCapStyleButt, kKwJoinStyleBevel);
    c.drawArc({4, 24, 30, 24}, 30, 135, false);
    Line(c, 2, kKwLineStyleSolid, kKwCapStyleRound, kKwJoinStyleRound);
    c.drawSegmentArc({38, 24, 30, 24}, 45, 270, true);
    c.fillArc({72, 24, 30, 24}, 90, 360, false);
    c.setQuality(0);
    c.setForeground(Rgb(0xA06000));
    c.fillArc({106, 24, 30, 24}, 0, 90, false);

    // Lines: a polyline with round joins, a dashed one, butt, round and square caps, a dot and
    // segments.
    c.setQuality(1);
    c.setForeground(Rgb(0x004060));
    Line(c, 4, kKwLineStyleSolid, kKwCapStyleButt, kKwJoinStyleRound);
    const KwPoint zigzag[] = {{6, 70}, {14, 56}, {22, 70}, {30, 56}};
    c.drawLines(zigzag, 4, false);
    // A period is 6 + 3 = 9 pixels, so the 40-pixel line below holds four of them and 4 pixels of
    // a fifth dash.
    const uint8_t dashes[] = {6, 3};
    c.setDashes(0, dashes, 2);
    Line(c, 1, kKwLineStyleDashed, kKwCapStyleButt, kKwJoinStyleMiter);
    c.drawLine(36, 58, 76, 58);
    // The three lines share the ends 40 and 56, so only the caps differ: round and square ones
    // reach half the width, 2 pixels, past each end.
    Line(c, 4, kKwLineStyleSolid, kKwCapStyleButt, kKwJoinStyleMiter);
    c.drawLine(40, 64, 56, 64);
    Line(c, 4, kKwLineStyleSolid, kKwCapStyleRound, kKwJoinStyleMiter);
    c.drawLine(40, 72, 56, 72);
    Line(c, 4, kKwLineStyleSolid, kKwCapStyleSquare, kKwJoinStyleMiter);
    c.drawLine(40, 80, 56, 80);
    c.setQuality(0);
    Line(c, 0, kKwLineStyleSolid, kKwCapStyleButt, kKwJoinStyleBevel);
    const KwPoint dot = {66, 70};
    c.drawLines(&dot, 1, false);
    const KwSegment segments[] = {{80, 56, 96, 72}, {96, 56, 80, 72}};
    c.drawSegments(segments, 2);

    // Polygons and engine paths: a triangle, a star by both fill rules and a rounded outline.
    c.setQuality(1);
    c.setForeground(Rgb(0x109030));
    const KwPoint triangle[] = {{104, 88}, {124, 88}, {114, 112}};
    c.fillPolygon(triangle, 3);
    // The tips are listed so that the edges cross and go twice around the middle: the winding rule
    // fills it and the even-odd rule leaves a hole. The second star is this one moved 124 pixels
    // left.
    const KwPoint star[] = {{140, 88}, {148, 114}, {128, 97}, {152, 97}, {132, 114}};
    Outline(KwPathCreatePolygon(star, 5, false), [&](KwPath* path) { c.fillPath(path, true); });
    const KwPoint offset_star[] = {{16, 88}, {24, 114}, {4, 97}, {28, 97}, {8, 114}};
    Outline(KwPathCreatePolygon(offset_star, 5, false),
            [&](KwPath* path) { c.fillPath(path, false); });
    c.setForeground(Rgb(0xC02060));
    Line(c, 2, kKwLineStyleSolid, kKwCapStyleButt, kKwJoinStyleMiter);
    Outline(KwPathCreateRoundRectangle({40, 88, 50, 26}, 8, true),
            [&](KwPath* path) { c.drawPath(path); });
}

// Every ink over a destination of opaque blue above, half-transparent yellow below on the left and
// nothing below on the right.
void DrawInks(KwContext& c) {
    for (uint8_t ink = 0; ink < kKwInkCount; ink++) {
        // Ten inks to a row in 16-pixel cells: ink 23 goes to (48, 32). The scene's 160 x 80
        // pixels have room for 50 inks.
        int16_t x = int16_t(ink % 10 * 16), y = int16_t(ink / 10 * 16);
        // The previous pass left its own ink set; without this the backdrop would be combined by
        // that ink instead of copied.
        c.setFunction(kKwInkSrcCopy);
        c.setOpacity(255);
        c.setForeground(Rgb(0x2050C0));
        c.fillRect({x, y, 16, 8}, false);
        c.setOpacity(128); // a fill at half opacity is a layer composited at it
        c.begin(false);
        c.setForeground(Rgb(0xE0C020));
        c.fillRect({x, int16_t(y + 8), 8, 8}, false);
        c.end();
        // Full opacity comes back before the ink is set, so the layer's 128 does not weaken the
        // square under test.
        c.setOpacity(255);
        c.setFunction(ink);
        c.setForeground(Rgb(0xC04040));
        // The square covers 4 to 13 in both directions, so it crosses the blue, the yellow and the
        // empty part, and a border of each stays untouched for comparison.
        c.fillRect({int16_t(x + 4), int16_t(y + 4), 10, 10}, false);
    }
    c.setFunction(kKwInkSrcCopy);
}

// A 4 x 4 tile: a red and white checker of 2-pixel squares with one half-transparent pixel.
KwPatternRef MakeTile(float scale) {
    uint32_t pixels[16];
    // Halving the column and the row gives the 2-pixel squares, and an even sum is red: index 6 is
    // column 2, row 1, so 1 + 0 is odd and white.
    for (int i = 0; i < 16; i++)
        pixels[i] = ((i % 4) / 2 + (i / 4) / 2) % 2 == 0 ? 0xFFD02020 : 0xFFFFFFFF;
    // Index 5 is column 1, row 1, inside the top left red square; this odd pixel makes the tile's
    // position and direction visible.
    pixels[5] = 0x80000080; // premultiplied half-transparent navy
    KwPatternRef pattern = nullptr;
    KwPatternCreateWithRaster({kKwGRasterFormatPremultipliedARGB, 4, 4, 16, pixels}, scale,
                              kKwGImageFilterNone, pattern);
    return pattern;
}

void DrawPatterns(KwContext& c) {
    KwPatternRef tile = MakeTile(1), large = MakeTile(2);
    c.setFillStyle(kKwFillStyleTiled, tile, 0, 0);
    c.fillRect({4, 4, 40, 24}, false);
    // Both cells start at multiples of 4, the tile's size, so the difference between them comes
    // from the origin (1, 2) alone.
    c.setFillStyle(kKwFillStyleTiled, tile, 1, 2);
    c.fillRect({52, 4, 40, 24}, false);
    c.setFillStyle(kKwFillStyleTiled, large, 0, 0);
    c.fillRect({100, 4, 40, 24}, false);
    c.setFillStyle(kKwFillStyleTiled, tile, 0, 0);
    // The tile is still the fill style here, so this covers a wide stroke under a tiled style as
    // well as the fills.
    c.setLineAttributes(6, kKwLineStyleSolid, kKwCapStyleButt, kKwJoinStyleMiter);
    c.drawLine(4, 34, 140, 34);
    c.setFillStyle(kKwFillStyleSolid, nullptr, 0, 0);
    c.setForeground(Rgb(0x208040));
    // Both stippled styles are given no pattern; the solid cell after them, in the same green, is
    // there to compare with.
    c.setFillStyle(kKwFillStyleStippled, nullptr, 0, 0);
    c.fillRect({4, 40, 40, 20}, false);
    c.setFillStyle(kKwFillStyleOpaqueStippled, nullptr, 0, 0);
    c.fillRect({52, 40, 40, 20}, false);
    c.setFillStyle(kKwFillStyleSolid, nullptr, 0, 0);
    c.fillRect({100, 40, 40, 20}, false);
    // The tiles are released only after the style has gone back to solid, so the current fill
    // style no longer names them.
    KwPatternRelease(tile);
    KwPatternRelease(large);
}

// A shape drawn inside each effect alone, then inside three at once.
void DrawEffects(KwContext& c) {
    KwBitmapEffect drop = {0xC0000000, 0, 3, 4, 0, 45, 0, 0, 4, true};
    KwBitmapEffect inner_shadow = {0xC0000040, 0, 3, 4, 0, 300, 0, 0, 3, true};
    KwBitmapEffect outer_glow = {0xFFF0C000, 0, 3, 6, 64, 0, 255, 0, 0, false};
    KwBitmapEffect inner_glow = {0xFFFFFFFF, 0, 3, 5, 0, 0, 255, 0, 0, false};
    KwBitmapEffect overlay = {0x80FF0000, 0, 0, 0, 0, 0, 0, 0, 0, false};
    KwBitmapEffect multiply = {0xFFFF8000, 1, 0, 0, 0, 0, 0, 0, 0, false};
    struct Cell {
        // Bit n of the mask turns on effects[n], so mask 8 goes with index 3.
        uint32_t mask;
        KwBitmapEffect effects[kKwBitmapEffectKindCount];
    };
    // Empty braces only hold a place, so that each effect sits at its own index. The last mask is
    // 1 + 8 + 16 = 25, for indexes 0, 3 and 4.
    const Cell cells[] = {
        {1, {drop}},
        {2, {{}, inner_shadow}},
        {4, {{}, {}, outer_glow}},
        {8, {{}, {}, {}, inner_glow}},
        {16, {{}, {}, {}, {}, overlay}},
        {1 | 8 | 16, {drop, {}, {}, inner_glow, multiply}},
    };
    c.setQuality(1);
    for (size_t i = 0; i < std::size(cells); i++) {
        KwBitmapEffects effects = {};
        effects.mask = cells[i].mask;
        std::memcpy(effects.effects, cells[i].effects, sizeof effects.effects);
        // Cells are 48 pixels, three to a row, and the 28-pixel shape leaves 10 on each side for
        // shadows and glows to spread. Cell 4 has its shape at (58, 58).
        int16_t x = int16_t(i % 3 * 48 + 10), y = int16_t(i / 3 * 48 + 10);
        KwRectangle shape = {x, y, 28, 28};
        // When the layer could not be begun the cell stays empty, and end() is skipped because it
        // has no begin to match.
        if (!c.beginWithEffects(&effects, shape))
            continue;
        c.setForeground(Rgb(0x3060C0));
        c.fillRoundRect(shape, 24, false);
        c.end();
    }
}

// Each kind over its cell from the centre, and a mirrored linear one repeated three times.
void DrawGradients(KwContext& c) {
    const uint8_t kinds[] = {kKwGradientFillKindLinear,  kKwGradientFillKindRadial,
                             kKwGradientFillKindConical, kKwGradientFillKindDiamond,
                             kKwGradientFillKindSpiral,  kKwGradientFillKindXY,
                             kKwGradientFillKindSqrtXY,  kKwGradientFillKindLinear};
    for (size_t i = 0; i < std::size(kinds); i++) {
        int16_t x = int16_t(i % 4 * 40), y = int16_t(i / 4 * 40);
        KwGradientFill* gradient = KwGradientFillCreate({x, y, 40, 40});
        KwGradientStop* ramp = new (std::nothrow) KwGradientStop[3];
        // One allocation may fail without the other, so both are given back here, while the ramp
        // does not yet belong to the gradient.
        if (gradient == nullptr || ramp == nullptr) {
            KwGradientFillFree(gradient);
            delete[] ramp;
            continue;
        }
        // Offsets run from 0 to 65535, so 32768 is the middle, where the alpha of 0x80 lets the
        // ramp fade to about half opacity.
        ramp[0] = {0, 0xFFE02020, 0xFFE02020, 0};
        ramp[1] = {32768, 0x8020C020, 0x8020C020, 0};
        ramp[2] = {65535, 0xFF2020E0, 0xFF2020E0, 0};
        // This works on the filled stops, so it has to follow the three assignments.
        KwGradientRampComputeSteps(ramp, 3);
        // The gradient's earlier ramp is deleted before its pointer is replaced. From here the new
        // ramp belongs to the gradient, and ramp_length must match its three stops.
        delete[] gradient->ramp;
        gradient->ramp = ramp;
        gradient->ramp_length = 3;
        gradient->kind = kinds[i];
        // The two points lie 16 pixels right of and 16 below the cell's centre (x + 20, y + 20),
        // which gives axes of equal length at right angles.
        gradient->primary = {int16_t(x + 36), int16_t(y + 20)};
        gradient->secondary = {int16_t(x + 20), int16_t(y + 36)};
        if (i == 7) {
            gradient->mirror = true;
            gradient->repeat = 3;
            gradient->quality = kKwGradientFillQualityGood;
        }
        c.setGradient(gradient);
        c.fillRect({int16_t(x + 2), int16_t(y + 2), 36, 36}, false);
        // Freed only after fillRect has painted with it; each pass makes its own gradient.
        KwGradientFillFree(gradient);
    }
}

// A 12 x 12 picture: a dark frame 4 wide, a yellow middle and a red diagonal, so that each of the
// nine parts shows.
KwGImageRef MakePicture() {
    uint32_t pixels[144];
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 12; x++) {
            // Only columns and rows 4 to 7 are the middle. The diagonal is applied afterwards and
            // wins over both, so (5, 5) is red while (5, 6) is yellow.
            bool frame = x < 4 || y < 4 || x >= 8 || y >= 8;
            uint32_t pixel = frame ? ((x + y) % 2 == 0 ? 0xFF102060 : 0xFF3050A0) : 0xFFF0D020;
            pixels[y * 12 + x] = x == y ? 0xFFE02020 : pixel;
        }
    KwGImageRef image = nullptr;
    KwGImageCreateWithRaster({kKwGRasterFormatPremultipliedARGB, 12, 12, 48, pixels}, image);
    return image;
}

void DrawImages(KwContext& c) {
    KwImageDescriptor picture;
    // The descriptors copied from this one below use the same image reference, so there is a
    // single release, after the last draw.
    picture.image = MakePicture();
    if (picture.image == nullptr)
        return;
    c.drawImage(picture, 0, 0, 12, 12, 4, 4);
    c.drawImage(picture, 3, 3, 6, 6, 24, 4); // the cut part alone
    c.drawImage(picture, 0, 0, 6, 6, 40, 4); // the whole, whatever the visible part says
    KwImageDescriptor turned = picture;
    turned.flags = KwImageDescriptor::kFlagTransform;
    // A turn of 30 degrees: cosine 0.866, sine 0.5. The 12-pixel square then spans 12 x (0.866 +
    // 0.5), about 16.4 pixels.
    float cosine = std::cos(float(M_PI) / 6), sine = std::sin(float(M_PI) / 6);
    turned.transform = {cosine, sine, -sine, cosine, 0, 0};
    c.drawImage(turned, 0, 0, 12, 12, 64, 4);
    KwImageDescriptor dense = picture;
    // At density 2 the 12 picture pixels cover 6 units, which is why the draw below asks for 6 x
    // 6.
    dense.density_scale_x = dense.density_scale_y = 2;
    c.drawImage(dense, 0, 0, 6, 6, 84, 4);
    KwImageDescriptor nine = picture;
    nine.flags = KwImageDescriptor::kFlagTransform | KwImageDescriptor::kFlagCentre;
    // The drawn size must agree with the scale: 12 x 3 = 36. With 4-pixel borders kept, the middle
    // grows from 4 to 28; the next draw is 12 x 4 = 48 by 12 x 1.5 = 18.
    nine.transform = {3, 0, 0, 3, 0, 0};
    nine.centre = {4, 4, 4, 4};
    c.drawImage(nine, 0, 0, 36, 36, 100, 4);
    nine.transform = {4, 0, 0, 1.5f, 0, 0};
    c.drawImage(nine, 0, 0, 48, 18, 4, 42);
    KwGImageRelease(picture.image);
}

} // namespace

// Each size has to hold the cells its function lays out: the effects take 3 x 2 cells of 48, so
// 144 x 96. The inks have tolerance 0 and must match exactly.
const RenderScene kRenderScenes[] = {
    {"context-shapes", 160, 120, 2, DrawShapes},
    {"context-inks", 160, 80, 0, DrawInks},
    {"context-patterns", 144, 64, 2, DrawPatterns},
    {"context-effects", 144, 96, 4, DrawEffects},
    {"context-gradients", 160, 80, 2, DrawGradients},
    {"context-images", 140, 64, 2, DrawImages},
    {"graphic-styles", 160, 104, 2, DrawGraphicStyles},
    {"graphic-strokes", 160, 104, 2, DrawGraphicStrokes},
    {"graphic-gradients", 140, 76, 2, DrawGraphicGradients},
    {"image-controls", 140, 84, 2, DrawImageControls},
    {"paint-tools", 64, 64, 2, DrawPaintTools},
    {"paint-selection", 48, 40, 2, DrawPaintSelection},
};
const size_t kRenderSceneCount = std::size(kRenderScenes);

KwGraphicsContext* RenderSceneDraw(const RenderScene& scene) {
    KwGraphicsContext* context = KwGraphicsContextCreate(scene.width, scene.height, true);
    if (context == nullptr)
        return nullptr;
    KwGContextRef pixels = context->getGContext();
    // Clears the whole bitmap as one block of 4-byte pixels, with rows taken to follow each other
    // without padding.
    std::memset(KwGContextGetBasePixels(pixels), 0, size_t(scene.width) * scene.height * 4);
    scene.draw(*context);
    // Scene functions return nothing, so a failure while drawing is looked for here, once, on the
    // pixel context. On success the caller owns the returned context.
    if (!KwGContextIsValid(pixels)) {
        delete context;
        return nullptr;
    }
    return context;
}
