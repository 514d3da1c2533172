// Rectangles and points in 16-bit device coordinates, and snapping to the grid.
#include "base/rectangle.h"

#include <algorithm>
#include <cstdlib>

bool Kwgrid = true;
uint16_t Kwgridsize = 4;

namespace {

// The exclusive edge can lie past the 16-bit range, so it stays 32 bits wide: x 32767 with width
// 65535 gives 98302.
int32_t Right(KwRectangle r) {
    return int32_t(r.x) + r.width;
}

int32_t Bottom(KwRectangle r) {
    return int32_t(r.y) + r.height;
}

// Every computation runs in 64 bits and lands here, clamped to the fields' ranges.
KwRectangle Make(int64_t x, int64_t y, int64_t width, int64_t height) {
    // Each field is clamped on its own, so a clamped position does not shorten the size: left
    // -40000 with width 100 becomes x -32768, still 100 wide.
    return {int16_t(std::clamp<int64_t>(x, INT16_MIN, INT16_MAX)),
            int16_t(std::clamp<int64_t>(y, INT16_MIN, INT16_MAX)),
            uint16_t(std::clamp<int64_t>(width, 0, UINT16_MAX)),
            uint16_t(std::clamp<int64_t>(height, 0, UINT16_MAX))};
}

// Edges that cross give a negative size, which Make turns into 0; this is how two rectangles that
// do not meet come out empty.
KwRectangle FromEdges(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return Make(left, top, right - left, bottom - top);
}

} // namespace

KwRectangle KwRectangleMake(int32_t x, int32_t y, int32_t width, int32_t height) {
    return Make(x, y, width, height);
}

bool KwRectangleIsEmpty(KwRectangle r) {
    return r.width == 0 || r.height == 0;
}

bool KwRectangleIsEqual(KwRectangle a, KwRectangle b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool KwRectangleContainsPoint(KwRectangle r, int32_t px, int32_t py) {
    return r.x <= px && px < Right(r) && r.y <= py && py < Bottom(r);
}

bool KwRectangleContainsRect(KwRectangle inner, KwRectangle outer) {
    // Only edges are compared, so equal rectangles contain each other, and an empty inner counts
    // as contained when its edges lie within the outer's.
    return inner.x >= outer.x && Right(inner) <= Right(outer) && inner.y >= outer.y &&
           Bottom(inner) <= Bottom(outer);
}

KwRectangle KwRectangleOffset(KwRectangle r, int32_t dx, int32_t dy) {
    return Make(int64_t(r.x) + dx, int64_t(r.y) + dy, r.width, r.height);
}

KwRectangle KwRectangleInset(KwRectangle r, int32_t n) {
    // Doubled in 64 bits so that a large n cannot overflow. With width 10, n 3 leaves 4; n 6 gives
    // -2, clamped to 0, while x still moves by 6.
    int64_t twice = 2 * int64_t(n);
    return Make(int64_t(r.x) + n, int64_t(r.y) + n, r.width - twice, r.height - twice);
}

KwRectangle KwRectangleScale(KwRectangle r, int32_t k) {
    if (k >= 0)
        return Make(int64_t(r.x) * k, int64_t(r.y) * k, int64_t(r.width) * k,
                    int64_t(r.height) * k);
    // Widened before the negation, because -INT32_MIN does not fit 32 bits. The divisions truncate
    // toward zero: with k -2, x -5 becomes -2 and width 5 becomes 2.
    int64_t divisor = -int64_t(k);
    return Make(r.x / divisor, r.y / divisor, r.width / divisor, r.height / divisor);
}

KwRectangle KwRectangleIntersect(KwRectangle a, KwRectangle b) {
    if (KwRectangleIsEmpty(a))
        return a;
    if (KwRectangleIsEmpty(b))
        return b;
    return FromEdges(std::max(a.x, b.x), std::max(a.y, b.y), std::min(Right(a), Right(b)),
                     std::min(Bottom(a), Bottom(b)));
}

KwRectangle KwRectangleUnion(KwRectangle a, KwRectangle b) {
    // An empty rectangle still has a position, which would stretch the union if its edges took
    // part.
    if (KwRectangleIsEmpty(a))
        return b;
    if (KwRectangleIsEmpty(b))
        return a;
    return FromEdges(std::min(a.x, b.x), std::min(a.y, b.y), std::max(Right(a), Right(b)),
                     std::max(Bottom(a), Bottom(b)));
}

KwRectangle KwRectangleFromPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The + 1 counts the far corner: x1 7 and x2 3 give x 3 and width 5. The difference is taken
    // in 64 bits because two 32-bit corners can lie further apart than 32 bits hold.
    return Make(std::min(x1, x2), std::min(y1, y2), std::abs(int64_t(x2) - x1) + 1,
                std::abs(int64_t(y2) - y1) + 1);
}

KwRectangle KwRectangleCenterSize(KwRectangle outer, KwRectangle inner) {
    // The shift rounds down where a division would round toward zero: outer width 10 and inner
    // width 15 give -5 >> 1 = -3. The inner's own position is ignored.
    return Make(outer.x + ((int32_t(outer.width) - inner.width) >> 1),
                outer.y + ((int32_t(outer.height) - inner.height) >> 1), inner.width, inner.height);
}

// The start of a side of length `size` moved left of `limit_end`, then right of `limit_start`.
static int64_t MoveSideInto(int64_t start, int64_t size, int64_t limit_start, int64_t limit_end) {
    // The order decides which edge wins. With limits 0 to 100, start 90 and size 20 move to 80;
    // size 120 moves to -20 first, and the last line brings it back to 0.
    if (start + size > limit_end)
        start = limit_end - size;
    return std::max(start, limit_start);
}

KwRectangle KwRectangleMoveInto(KwRectangle r, int32_t bx, int32_t by, int32_t bw, int32_t bh) {
    int64_t x = MoveSideInto(r.x, r.width, bx, int64_t(bx) + bw);
    int64_t y = MoveSideInto(r.y, r.height, by, int64_t(by) + bh);
    return Make(x, y, r.width, r.height);
}

// Cuts the side [start, start + size) to [limit_start, limit_end).
static void ClipSide(int64_t& x_start, int64_t& x_size, int64_t limit_start, int64_t limit_end) {
    if (x_start < limit_start) {
        // The size must be cut while x_start still holds the old start. Side 5 to 25 in limits 10
        // to 20: size 15 and start 10 here, then size 10 from the end test below.
        x_size = std::max<int64_t>(x_start + x_size - limit_start, 0);
        x_start = limit_start;
    }
    if (x_start + x_size > limit_end)
        x_size = std::max<int64_t>(limit_end - x_start, 0);
}

KwRectangle KwRectangleClip(KwRectangle r, int32_t bx, int32_t by, int32_t bw, int32_t bh) {
    int64_t x = r.x, y = r.y, width = r.width, height = r.height;
    ClipSide(x, width, bx, int64_t(bx) + bw);
    ClipSide(y, height, by, int64_t(by) + bh);
    return Make(x, y, width, height);
}

bool KwRectangleTouches(KwRectangle a, KwRectangle b) {
    // b is a copy, so the caller's rectangle keeps its zero side. With a at x 10 and width 5, a
    // zero-width b touches at x 10 to 14 but not at 15.
    if (b.width == 0) {
        b.width = 1;
        if (b.x < a.x && b.x > INT16_MIN)
            b.x -= 1;
    }
    if (b.height == 0) {
        b.height = 1;
        if (b.y < a.y && b.y > INT16_MIN)
            b.y -= 1;
    }
    KwRectangle meeting = KwRectangleIntersect(a, b);
    return !KwRectangleIsEmpty(meeting);
}

void KwSnapToGrid(int16_t& x_coordinate) {
    if (!Kwgrid || Kwgridsize == 0)
        return;
    int32_t size = Kwgridsize;
    // Adding half the size before the truncating division rounds to the nearest step for
    // coordinates from 0 up: with size 4, 5 gives 4 and 6 gives 8. 32767 gives 32768, which the
    // clamp returns to 32767, off the grid.
    int32_t snapped = (x_coordinate + size / 2) / size * size;
    x_coordinate = int16_t(std::clamp<int32_t>(snapped, INT16_MIN, INT16_MAX));
}
