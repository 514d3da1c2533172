// Rectangles and points in 16-bit device coordinates, and snapping to the grid.
#pragma once

#include <cstdint>

// Empty when width or height is 0; the right and bottom edges are exclusive.
struct KwRectangle {
    int16_t x;
    int16_t y;
    uint16_t width;
    uint16_t height;
};

// In point lists a point whose x is kKwPointSeparator breaks the list into separate outlines.
struct KwPoint {
    int16_t x;
    int16_t y;
};

constexpr int16_t kKwPointSeparator = INT16_MIN;

// Results are clamped to the 16-bit ranges of the fields (x and y signed, sizes unsigned), so
// arithmetic near the edges of the coordinate space saturates instead of wrapping.
KwRectangle KwRectangleMake(int32_t x, int32_t y, int32_t width, int32_t height);
bool KwRectangleIsEmpty(KwRectangle r);
bool KwRectangleIsEqual(KwRectangle a, KwRectangle b);
bool KwRectangleContainsPoint(KwRectangle r, int32_t px, int32_t py);
bool KwRectangleContainsRect(KwRectangle inner, KwRectangle outer);
KwRectangle KwRectangleOffset(KwRectangle r, int32_t dx, int32_t dy);
// A negative n grows the rectangle; a side shorter than 2n becomes 0.
KwRectangle KwRectangleInset(KwRectangle r, int32_t n);
// k >= 0 multiplies every field by k; k < 0 divides every field by -k.
KwRectangle KwRectangleScale(KwRectangle r, int32_t k);
// An empty a answers a, an empty b answers b.
KwRectangle KwRectangleIntersect(KwRectangle a, KwRectangle b);
KwRectangle KwRectangleUnion(KwRectangle a, KwRectangle b);
// Both corners included.
KwRectangle KwRectangleFromPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
KwRectangle KwRectangleCenterSize(KwRectangle outer, KwRectangle inner);
// Keeps the size; the left and top edges win when r does not fit.
KwRectangle KwRectangleMoveInto(KwRectangle r, int32_t bx, int32_t by, int32_t bw, int32_t bh);
KwRectangle KwRectangleClip(KwRectangle r, int32_t bx, int32_t by, int32_t bw, int32_t bh);
// Whether b, with a zero side widened to 1, meets a.
bool KwRectangleTouches(KwRectangle a, KwRectangle b);

// The grid setting and its size, global properties that scripts change.
extern bool Kwgrid;
extern uint16_t Kwgridsize;

void KwSnapToGrid(int16_t& x_coordinate);
