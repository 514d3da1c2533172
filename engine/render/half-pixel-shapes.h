// Arcs and rounded rectangles in whole half pixels: the outline geometry that the drawing
// contexts and the path builders share.
#pragma once

#include <cstdint>

// Receives an outline in half-pixel units.
class KwHalfPixelSink {
  public:
    virtual ~KwHalfPixelSink() = default;
    virtual void moveTo(int32_t x, int32_t y) = 0;
    virtual void lineTo(int32_t x, int32_t y) = 0;
    virtual void cubicTo(int32_t c1x, int32_t c1y, int32_t c2x, int32_t c2y, int32_t x,
                         int32_t y) = 0;
    virtual void close() = 0;
};

// The most pieces an arc is cut into: a full turn from a start between two quarters.
constexpr uint32_t kKwHalfPixelArcMaxPieces = 5;

// The elliptic arc about (cx, cy) with radii rx and ry from start for angle degrees, counter-
// clockwise on the screen: the start taken modulo 360 and the angle limited to 360, cut at every
// quarter into cubic pieces after one move; closed when the angle is 360. An angle of 0 emits
// nothing.
void KwHalfPixelArc(KwHalfPixelSink& sink, int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                    uint32_t start, uint32_t angle);
// The rectangle (x, y, width, height) with corners of radii rx and ry, clockwise from the top
// edge's right end, closed.
void KwHalfPixelRoundRect(KwHalfPixelSink& sink, int32_t x, int32_t y, int32_t width,
                          int32_t height, int32_t rx, int32_t ry);
// A quarter's control distance for a radius: 36195 / 65536 of it, truncated.
inline int32_t KwHalfPixelQuarterControl(int32_t radius) {
    return int32_t(int64_t(radius) * 36195 / 65536);
}
