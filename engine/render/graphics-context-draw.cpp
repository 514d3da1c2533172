// The graphics drawing context's shapes: lines, rectangles, polygons, rounded rectangles, arcs,
// engine paths and text.
#include "render/graphics-context.h"

#include "base/drawing-services.h"
#include "render/half-pixel-shapes.h"
#include "render/path.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Builds the outline into the library context's path, halving the units.
class GContextPathSink : public KwHalfPixelSink {
  public:
    // Only keeps the context and starts no path, so arcPath and roundRectPath call
    // KwGContextBeginPath before they hand the sink to a shape builder.
    explicit GContextPathSink(KwGContextRef context) : context_(context) {}

    void moveTo(int32_t x, int32_t y) override { KwGContextMoveTo(context_, x * 0.5f, y * 0.5f); }
    void lineTo(int32_t x, int32_t y) override { KwGContextLineTo(context_, x * 0.5f, y * 0.5f); }
    void cubicTo(int32_t c1x, int32_t c1y, int32_t c2x, int32_t c2y, int32_t x,
                 int32_t y) override {
        KwGContextCubicTo(context_, c1x * 0.5f, c1y * 0.5f, c2x * 0.5f, c2y * 0.5f, x * 0.5f,
                          y * 0.5f);
    }
    void close() override { KwGContextCloseSubpath(context_); }

  private:
    KwGContextRef context_;
};

// Drops the fraction toward zero, so 7.5 gives 7 and -7.5 gives -7.
int32_t Truncate(float value) {
    return int32_t(std::trunc(value));
}

// The points moved by the offset, as library points; null when memory runs out.
KwGPoint* OffsetPoints(const KwPoint* points, uint32_t count, float offset) {
    // The caller owns the array and frees it with delete[] once the path has been drawn.
    KwGPoint* moved = new (std::nothrow) KwGPoint[count];
    if (moved != nullptr)
        for (uint32_t i = 0; i < count; i++)
            moved[i] = {points[i].x + offset, points[i].y + offset};
    return moved;
}

// A path coordinate in pixels: only its half-pixel steps count.
float PathCoordinate(int32_t value) {
    // There are 256 units to a pixel, and the shift discards whatever lies below 128: 300 becomes
    // 2 half pixels, which is 1.0.
    return (value >> 7) * 0.5f;
}

} // namespace

// Replays the command list against the point array, each command taking its points from where the
// last one stopped. The caller owns the result and must release it; null means that creation
// failed or that the finished path was not valid.
KwGPathRef KwGraphicsContextBuildGPath(const KwPath* path) {
    KwGPathRef built;
    if (!KwGPathCreateMutable(built))
        return nullptr;
    const KwPathPoint* points = path->points;
    uint32_t used = 0;
    // The list ends at its end command or, when it has none, at command_room.
    for (uint32_t i = 0; i < path->command_room && path->commands[i] != kKwPathCommandEnd; i++) {
        uint8_t command = path->commands[i];
        // Points this command consumes; a close or an unknown command takes none, so it leaves the
        // following commands in step with their points.
        uint32_t needed = command == kKwPathCommandCubicTo                                     ? 3
                          : command == kKwPathCommandQuadraticTo                               ? 2
                          : command == kKwPathCommandMoveTo || command == kKwPathCommandLineTo ? 1
                                                                                               : 0;
        // used never exceeds point_count, so the subtraction cannot go below zero. With 4 points
        // and 2 used, a cubic needs 3 but finds 2 and ends the loop; what was built up to there is
        // kept.
        if (needed > path->point_count - used)
            break; // commands beyond the points the path holds
        const KwPathPoint* p = points + used;
        used += needed;
        switch (command) {
        case kKwPathCommandMoveTo:
            KwGPathMoveTo(built, PathCoordinate(p[0].x), PathCoordinate(p[0].y));
            break;
        case kKwPathCommandLineTo:
            KwGPathLineTo(built, PathCoordinate(p[0].x), PathCoordinate(p[0].y));
            break;
        case kKwPathCommandCubicTo:
            KwGPathCubicTo(built, PathCoordinate(p[0].x), PathCoordinate(p[0].y),
                           PathCoordinate(p[1].x), PathCoordinate(p[1].y), PathCoordinate(p[2].x),
                           PathCoordinate(p[2].y));
            break;
        case kKwPathCommandQuadraticTo:
            KwGPathQuadraticTo(built, PathCoordinate(p[0].x), PathCoordinate(p[0].y),
                               PathCoordinate(p[1].x), PathCoordinate(p[1].y));
            break;
        case kKwPathCommandClose:
            KwGPathCloseSubpath(built);
            break;
        default:
            break; // unknown commands are skipped
        }
    }
    if (!KwGPathIsValid(built)) {
        KwGPathRelease(built);
        return nullptr;
    }
    return built;
}

// Shrinks the rectangle by half the line width on each side, so that a stroke centred on the
// result stays within the original edges. With line width 4 and inside set, 10,10 sized 20 by 10
// becomes 12,12 sized 16 by 6.
KwGRectangle KwGraphicsContext::insetRect(KwRectangle rect, bool inside, bool stroke) const {
    // Line width 0 is treated as one pixel wide, and its stroke is inset by 0.5 even when inside
    // is false. A wider stroke that is not inside stays centred on the rectangle's edge.
    float half_width = line_width_ == 0 ? 0.5f : line_width_ / 2.0f;
    float amount = 0;
    if (stroke)
        amount = line_width_ == 0 || inside ? half_width : 0;
    else if (inside)
        amount = half_width;
    // A rectangle narrower than the line collapses to size 0 instead of turning negative, though
    // its corner still moves by the full amount.
    return {rect.x + amount, rect.y + amount, std::max(0.0f, rect.width - 2 * amount),
            std::max(0.0f, rect.height - 2 * amount)};
}

// Leaves the arc as the context's current path for the caller to stroke or fill. False means there
// is nothing to draw and the current path was not touched.
bool KwGraphicsContext::arcPath(KwRectangle rect, uint16_t start, uint16_t angle, bool inside,
                                bool stroke, bool pie) {
    if (angle == 0 || KwRectangleIsEmpty(rect))
        return false;
    KwGRectangle r = insetRect(rect, inside, stroke);
    // The centre is in half pixels: for x 10 and width 20, 2 * 10 + 20 is 40, or pixel 20. For the
    // same reason the undoubled width passed below, 20 half pixels, is half the rectangle's width.
    int32_t cx = Truncate(2 * r.x + r.width), cy = Truncate(2 * r.y + r.height);
    KwGContextBeginPath(context_);
    GContextPathSink sink(context_);
    KwHalfPixelArc(sink, cx, cy, Truncate(r.width), Truncate(r.height), start, angle);
    // Joins the end of the arc to the centre and closes back to its start, making a wedge; without
    // this the arc stays open.
    if (pie) {
        sink.lineTo(cx, cy);
        sink.close();
    }
    return true;
}

void KwGraphicsContext::roundRectPath(KwRectangle rect, uint16_t radius, bool inside, bool stroke) {
    KwGRectangle r = insetRect(rect, inside, stroke);
    // Sides are doubled into half pixels while the radius is passed as given, capped at half the
    // doubled side: a width of 20 becomes 40, so a radius of 50 is cut to 20.
    int32_t width = Truncate(2 * r.width), height = Truncate(2 * r.height);
    KwGContextBeginPath(context_);
    GContextPathSink sink(context_);
    KwHalfPixelRoundRect(sink, Truncate(2 * r.x), Truncate(2 * r.y), width, height,
                         std::min<int32_t>(radius, width / 2),
                         std::min<int32_t>(radius, height / 2));
}

void KwGraphicsContext::drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    KwGContextBeginPath(context_);
    // The half pixel puts the line on pixel centres, so a one-pixel horizontal line at y 3 runs
    // along 3.5 and covers row 3 exactly rather than straddling two rows.
    KwGContextAddLine(context_, x1 + 0.5f, y1 + 0.5f, x2 + 0.5f, y2 + 0.5f);
    KwGContextStroke(context_);
}

void KwGraphicsContext::drawLines(const KwPoint* points, uint32_t count, bool closed) {
    if (count == 0)
        return;
    if (count == 1) { // a dot, whatever the line settings
        // Join, cap and miter limit are changed only between this save and the restore, so the
        // caller's line settings survive the dot.
        KwGContextSave(context_);
        KwGContextSetStrokeJoinStyle(context_, kKwGJoinStyleMiter);
        KwGContextSetStrokeCapStyle(context_, kKwGCapStyleButt);
        KwGContextSetStrokeMiterLimit(context_, 4);
        KwGContextBeginPath(context_);
        KwGContextAddDot(context_, points[0].x + 0.5f, points[0].y + 0.5f);
        KwGContextStroke(context_);
        KwGContextRestore(context_);
        return;
    }
    KwGPoint* centred = OffsetPoints(points, count, 0.5f);
    if (centred == nullptr)
        return;
    KwGContextBeginPath(context_);
    if (closed)
        KwGContextAddPolygon(context_, centred, count);
    else
        KwGContextAddPolyline(context_, centred, count);
    KwGContextStroke(context_);
    delete[] centred;
}

// Each segment begins with its own move, so the segments stay unconnected though a single stroke
// draws them all. Coordinates are used as given, without the half pixel drawLine adds.
void KwGraphicsContext::drawSegments(const KwSegment* segments, uint32_t count) {
    KwGContextBeginPath(context_);
    for (uint32_t i = 0; i < count; i++) {
        KwGContextMoveTo(context_, segments[i].x1, segments[i].y1);
        KwGContextLineTo(context_, segments[i].x2, segments[i].y2);
    }
    KwGContextStroke(context_);
}

void KwGraphicsContext::drawText(float x, int16_t y, KwStringRef text, KwFont* font, bool image,
                                 bool split_into_runs, bool right_to_left) {
    drawTextSubstring(x, y, text, 0, KwStringGetLength(text), font, image, split_into_runs,
                      right_to_left);
}

// With image set, a box in the background colour is painted first and the text goes over it, so
// the order matters. Each text service may be absent: a missing measure counts as 0, and without
// the drawing service no text appears.
void KwGraphicsContext::drawTextSubstring(float x, int16_t y, KwStringRef text, uint32_t start,
                                          uint32_t length, KwFont* font, bool image,
                                          bool split_into_runs, bool right_to_left) {
    const KwDrawingServices& text_services = Kwdrawingservices;
    if (image) {
        float width = 0, ascent = 0, descent = 0;
        if (text_services.measureTextSubstring != nullptr)
            width = std::ceil(text_services.measureTextSubstring(font, text, start, length,
                                                                 getDeviceTransform()));
        if (text_services.getAscent != nullptr)
            ascent = text_services.getAscent(font);
        if (text_services.getDescent != nullptr)
            descent = text_services.getDescent(font);
        // fillRect paints with the foreground, so the background colour stands in for it until
        // restore.
        save();
        setForeground(background_);
        // y is the baseline, so the box starts an ascent above it and its values are truncated: y
        // 50, ascent 11.5 and descent 3.25 give top 38 and height 14. Passing false keeps the line
        // width from shrinking the box.
        fillRect(KwRectangleMake(int32_t(x), int32_t(y - ascent), int32_t(width),
                                 int32_t(ascent + descent)),
                 false);
        restore();
    }
    if (text_services.drawTextSubstring != nullptr)
        text_services.drawTextSubstring(context_, x, y, text, start, length, font, right_to_left,
                                        split_into_runs);
}

void KwGraphicsContext::drawRect(KwRectangle rect, bool inside) {
    KwGRectangle r = insetRect(rect, inside, true);
    KwGContextBeginPath(context_);
    KwGContextAddRectangle(context_, r.x, r.y, r.width, r.height);
    KwGContextStroke(context_);
}

void KwGraphicsContext::fillRect(KwRectangle rect, bool inside) {
    KwGRectangle r = insetRect(rect, inside, false);
    KwGContextBeginPath(context_);
    KwGContextAddRectangle(context_, r.x, r.y, r.width, r.height);
    KwGContextFill(context_);
}

// All rectangles share one path and one fill, so a translucent colour is not laid down twice where
// they overlap. No inset is applied.
void KwGraphicsContext::fillRects(const KwRectangle* rects, uint32_t count) {
    KwGContextBeginPath(context_);
    for (uint32_t i = 0; i < count; i++)
        KwGContextAddRectangle(context_, rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    KwGContextFill(context_);
}

// Points move by a quarter pixel, not the half used for lines: 3 becomes 3.25. Nothing is drawn
// when the copy cannot be allocated.
void KwGraphicsContext::fillPolygon(const KwPoint* points, uint32_t count) {
    KwGPoint* moved = OffsetPoints(points, count, 0.25f);
    if (moved == nullptr)
        return;
    KwGContextBeginPath(context_);
    KwGContextAddPolygon(context_, moved, count);
    KwGContextFill(context_);
    delete[] moved;
}

void KwGraphicsContext::drawRoundRect(KwRectangle rect, uint16_t radius, bool inside) {
    roundRectPath(rect, radius, inside, true);
    KwGContextStroke(context_);
}

void KwGraphicsContext::fillRoundRect(KwRectangle rect, uint16_t radius, bool inside) {
    roundRectPath(rect, radius, inside, false);
    KwGContextFill(context_);
}

// Strokes the curve alone; drawSegmentArc also strokes the two straight edges to the centre.
void KwGraphicsContext::drawArc(KwRectangle rect, uint16_t start, uint16_t angle, bool inside) {
    if (arcPath(rect, start, angle, inside, true, false))
        KwGContextStroke(context_);
}

void KwGraphicsContext::drawSegmentArc(KwRectangle rect, uint16_t start, uint16_t angle,
                                       bool inside) {
    if (arcPath(rect, start, angle, inside, true, true))
        KwGContextStroke(context_);
}

// Filled as a wedge through the centre; an open arc would be filled only up to the chord between
// its ends.
void KwGraphicsContext::fillArc(KwRectangle rect, uint16_t start, uint16_t angle, bool inside) {
    if (arcPath(rect, start, angle, inside, false, true))
        KwGContextFill(context_);
}

void KwGraphicsContext::drawPath(KwPath* path) {
    KwGPathRef built = KwGraphicsContextBuildGPath(path);
    if (built == nullptr)
        return;
    KwGContextAddPath(context_, built);
    KwGContextStroke(context_);
    KwGPathRelease(built);
}

void KwGraphicsContext::fillPath(KwPath* path, bool even_odd) {
    KwGPathRef built = KwGraphicsContextBuildGPath(path);
    if (built == nullptr)
        return;
    // The even-odd rule is set inside this save and restore, so later fills keep the rule that was
    // in force before.
    KwGContextSave(context_);
    if (even_odd)
        KwGContextSetFillRule(context_, kKwGFillRuleEvenOdd);
    KwGContextAddPath(context_, built);
    KwGContextFill(context_);
    KwGContextRestore(context_);
    KwGPathRelease(built);
}
