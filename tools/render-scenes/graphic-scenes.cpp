// The graphic control's test scenes.
#include "graphic-scenes.h"

#include "controls/graphic-edit-tools.h"
#include "controls/graphic.h"
#include "render/context.h"

#include <initializer_list>

namespace {

KwColor Rgb(uint32_t rgb) {
    return {uint16_t(((rgb >> 16) & 0xFF) * 257), uint16_t(((rgb >> 8) & 0xFF) * 257),
            uint16_t((rgb & 0xFF) * 257)};
}

void SetColor(KwGraphic& g, uint32_t slot, uint32_t rgb) {
    uint16_t index;
    if (g.getColorIndex(slot, index) || g.createColorSlot(slot, index))
        g.colorAt(index) = Rgb(rgb);
}

// A graphic of the style in the rectangle: stroked in dark blue, filled in orange when asked.
KwGraphic Shape(KwGraphicStyle style, KwRectangle rect, bool filled, uint16_t line_size = 2) {
    KwGraphic g;
    g.setStyleCode(style);
    g.applyRect(rect);
    g.line_size_ = line_size;
    g.setFlag(filled, kKwGraphicFlagFilled);
    SetColor(g, 0, 0x203080);
    SetColor(g, 1, 0xE09030);
    return g;
}

// A graphic of the points, its rectangle from them.
KwGraphic Lines(KwGraphicStyle style, std::initializer_list<KwPoint> points, uint16_t line_size) {
    KwGraphic g = Shape(style, {0, 0, 0, 0}, false, line_size);
    g.assignPoints(points);
    g.recomputeRect();
    return g;
}

void Draw(KwContext& context, KwGraphic& g) {
    g.draw(context, g.getRect(), false, false);
}

} // namespace

void DrawGraphicStyles(KwContext& c) {
    KwGraphic rect = Shape(kKwGraphicStyleRectangle, {4, 4, 36, 24}, true);
    KwGraphic round = Shape(kKwGraphicStyleRoundRect, {44, 4, 36, 24}, true);
    round.round_radius_ = 12;
    KwGraphic oval = Shape(kKwGraphicStyleOval, {84, 4, 36, 24}, false);
    KwGraphic pie = Shape(kKwGraphicStyleOval, {124, 4, 32, 28}, true);
    pie.start_angle_ = 0;
    pie.arc_angle_ = 90;
    KwGraphic hexagon = Shape(kKwGraphicStyleRegular, {4, 36, 36, 36}, true);
    hexagon.poly_sides_ = 6;
    // A pentagram filled even-odd leaves its centre open.
    KwGraphic star = Lines(kKwGraphicStylePolygon,
                           {{62, 36}, {72, 68}, {46, 48}, {78, 48}, {52, 68}, {62, 36}}, 1);
    star.setFlag(true, kKwGraphicFlagFilled);
    star.setFillRule(2);
    KwGraphic curve = Lines(kKwGraphicStyleCurve,
                            {{86, 60}, {90, 44}, {96, 40}, {102, 48}, {108, 64}, {116, 66}}, 2);
    KwGraphic line = Lines(kKwGraphicStyleLine, {{124, 40}, {154, 70}}, 3);
    // Two sub-polygons of one graphic, both filled.
    KwGraphic twins = Lines(kKwGraphicStylePolygon,
                            {{8, 80}, {30, 80}, {19, 96}, {8, 80},
                             {kKwPointSeparator, kKwPointSeparator},
                             {36, 80}, {58, 80}, {47, 96}, {36, 80}},
                            1);
    twins.setFlag(true, kKwGraphicFlagFilled);
    for (KwGraphic* g : {&rect, &round, &oval, &pie, &hexagon, &star, &curve, &line, &twins})
        Draw(c, *g);
}

void DrawGraphicStrokes(KwContext& c) {
    // Caps: butt, round, square, on thick horizontal lines.
    int16_t y = 8;
    for (uint16_t cap : {1, 2, 3}) {
        KwGraphic line = Lines(kKwGraphicStyleLine, {{10, y}, {50, y}}, 7);
        line.setCapStyle(cap);
        Draw(c, line);
        y = int16_t(y + 14);
    }
    // Joins: round, miter, bevel, on a sharp open polygon.
    int16_t x = 62;
    for (uint16_t join : {0, 1, 2}) {
        KwGraphic vee = Lines(kKwGraphicStylePolygon,
                              {{x, 10}, {int16_t(x + 12), 36}, {int16_t(x + 24), 10}}, 6);
        vee.setJoinStyle(join);
        vee.setCapStyle(1);
        Draw(c, vee);
        x = int16_t(x + 32);
    }
    // Dashes, and arrows at either end.
    KwGraphic dashed = Lines(kKwGraphicStyleLine, {{10, 52}, {150, 52}}, 2);
    dashed.assignDashes({8, 4});
    Draw(c, dashed);
    KwGraphic arrows = Lines(kKwGraphicStyleLine, {{16, 68}, {80, 84}}, 2);
    arrows.setFlag(true, kKwGraphicFlagStartArrow | kKwGraphicFlagEndArrow);
    arrows.arrow_size_ = 4;
    Draw(c, arrows);
    // Filled square markers at each vertex of a polygon, its points under the edit tool.
    KwGraphic marked = Lines(kKwGraphicStylePolygon, {{96, 70}, {120, 90}, {148, 66}}, 1);
    marked.assignMarkerPoints({{-3, -3}, {3, -3}, {3, 3}, {-3, 3}, {-3, -3}});
    marked.setFlag(true, kKwGraphicFlagMarkerDrawn | kKwGraphicFlagMarkerFilled);
    SetColor(marked, 2, 0x208040);
    SetColor(marked, 3, 0xA0E0A0);
    Draw(c, marked);
    KwGraphic edited = Lines(kKwGraphicStylePolygon, {{100, 96}, {150, 96}}, 1);
    edited.setEditMode(kKwGraphicEditModePolygon);
    Draw(c, edited);
}

void DrawGraphicGradients(KwContext& c) {
    // A linear fill from its default, a radial one, and a stroke gradient along a thick line.
    KwGraphic linear = Shape(kKwGraphicStyleRectangle, {4, 4, 60, 40}, true, 1);
    linear.fillGradient() = KwGradientFillCreate(linear.getRect());
    KwGraphic radial = Shape(kKwGraphicStyleOval, {72, 4, 60, 40}, true, 0);
    radial.fillGradient() = KwGradientFillCreate(radial.getRect());
    radial.fillGradient()->kind = kKwGradientFillKindRadial;
    radial.fillGradient()->origin = {102, 24};
    KwGraphic stroke = Lines(kKwGraphicStyleLine, {{8, 60}, {130, 60}}, 8);
    stroke.strokeGradient() = KwGradientFillCreate(stroke.getRect());
    stroke.strokeGradient()->origin = {8, 60};
    stroke.strokeGradient()->primary = {130, 60};
    stroke.strokeGradient()->secondary = {8, 70};
    for (KwGraphic* g : {&linear, &radial, &stroke})
        Draw(c, *g);
}
