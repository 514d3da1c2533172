// Affine transforms, point and rectangle mapping, integer bounds and packed-pixel scaling.
#include "geometry-internal.h"
#include "graphics-pixel.h"

#include <algorithm>
#include <cmath>

extern "C" {

// The six fields are used as a point mapping: x' = a·x + c·y + tx and y' = b·x + d·y + ty, so (a,
// b) is where the unit x vector lands and (c, d) where the unit y vector lands.
KwGAffineTransform KwGAffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    return {a, b, c, d, tx, ty};
}

KwGAffineTransform KwGAffineTransformMakeIdentity() { return {1, 0, 0, 1, 0, 0}; }

// Takes degrees. The radians are already rounded to a float before the cosine and sine, so a
// quarter turn gives a cosine of about -4e-8, not 0.
KwGAffineTransform KwGAffineTransformMakeRotation(float angle) {
    double radians = KwGDegreesToRadians(angle);
    float cosine = float(std::cos(radians)), sine = float(std::sin(radians));
    return {cosine, sine, -sine, cosine, 0, 0};
}

KwGAffineTransform KwGAffineTransformMakeTranslation(float tx, float ty) { return {1, 0, 0, 1, tx, ty}; }

KwGAffineTransform KwGAffineTransformMakeScale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

// The arguments are plain factors, not angles: x' = px + x·py and y' = y·px + py.
KwGAffineTransform KwGAffineTransformMakeSkew(float x, float y) { return {1, y, x, 1, 0, 0}; }

// The matrix product A·B: B acts on a point first, then A. With A a translation by (10, 0) and B a
// scale by 2, the point (1, 1) goes to (2, 2) and then to (12, 2).
KwGAffineTransform KwGAffineTransformConcat(KwGAffineTransform A, KwGAffineTransform B) {
    return {A.a * B.a + A.c * B.b,         A.b * B.a + A.d * B.b,         A.a * B.c + A.c * B.d,
            A.b * B.c + A.d * B.d,         A.a * B.tx + A.c * B.ty + A.tx, A.b * B.tx + A.d * B.ty + A.ty};
}

// In the Post forms the new operation acts after T, in the Pre forms before it. With T a
// translation by (10, 0), a post-scale by 2 gives tx = 20, while a pre-scale by 2 leaves tx = 10.
KwGAffineTransform KwGAffineTransformPostRotate(KwGAffineTransform T, float angle) {
    return KwGAffineTransformConcat(KwGAffineTransformMakeRotation(angle), T);
}
KwGAffineTransform KwGAffineTransformPreRotate(KwGAffineTransform T, float angle) {
    return KwGAffineTransformConcat(T, KwGAffineTransformMakeRotation(angle));
}
KwGAffineTransform KwGAffineTransformPostTranslate(KwGAffineTransform T, float tx, float ty) {
    return KwGAffineTransformConcat(KwGAffineTransformMakeTranslation(tx, ty), T);
}
KwGAffineTransform KwGAffineTransformPreTranslate(KwGAffineTransform T, float tx, float ty) {
    return KwGAffineTransformConcat(T, KwGAffineTransformMakeTranslation(tx, ty));
}
KwGAffineTransform KwGAffineTransformPostScale(KwGAffineTransform T, float sx, float sy) {
    return KwGAffineTransformConcat(KwGAffineTransformMakeScale(sx, sy), T);
}
KwGAffineTransform KwGAffineTransformPreScale(KwGAffineTransform T, float sx, float sy) {
    return KwGAffineTransformConcat(T, KwGAffineTransformMakeScale(sx, sy));
}
KwGAffineTransform KwGAffineTransformPostSkew(KwGAffineTransform T, float x, float y) {
    return KwGAffineTransformConcat(KwGAffineTransformMakeSkew(x, y), T);
}
KwGAffineTransform KwGAffineTransformPreSkew(KwGAffineTransform T, float x, float y) {
    return KwGAffineTransformConcat(T, KwGAffineTransformMakeSkew(x, y));
}

// The offset is the old one sent through the inverted 2×2 part and negated: a scale by 2 with tx =
// 10 inverts to a = 0.5 and tx = -5, so 12 returns to 1. A zero determinant is not reported; the
// divisions then give infinities or NaNs.
KwGAffineTransform KwGAffineTransformInvert(KwGAffineTransform T) {
    float det = T.a * T.d - T.b * T.c;
    return {T.d / det,           -(T.b / det), -(T.c / det), T.a / det, (T.c / det) * T.ty - (T.d / det) * T.tx,
            (T.b / det) * T.tx - (T.a / det) * T.ty};
}

// Compares exactly, with no tolerance: a rotation by 360 degrees does not count, since its rounded
// sine is not 0.
bool KwGAffineTransformIsIdentity(KwGAffineTransform T) {
    return T.a == 1 && T.b == 0 && T.c == 0 && T.d == 1 && T.tx == 0 && T.ty == 0;
}

// Scales by the ratio of the sizes, then shifts so that R1's origin lands on R2's. For x = 10,
// width 20 onto x = 0, width 40: sx = 2 and tx = -20, so 10 goes to 0 and 30 to 40. R1 needs a
// non-zero width and height.
KwGAffineTransform KwGAffineTransformFromRectangles(KwGRectangle R1, KwGRectangle R2) {
    float sx = R2.width / R1.width, sy = R2.height / R1.height;
    return {sx, 0, 0, sy, R2.x - sx * R1.x, R2.y - sy * R1.y};
}

// Solves u·x_i + v·y_i + w = target_i for the three points by Cramer's rule on the differences.
static bool KwGSolveAffineRow(const KwGPoint p_sources[3], const double targets[3], float& r_u, float& r_v,
                              float& r_w) {
    // Subtracting the first equation from the other two removes w and leaves two equations in u
    // and v.
    double x1 = double(p_sources[1].x) - p_sources[0].x, y1 = double(p_sources[1].y) - p_sources[0].y;
    double x2 = double(p_sources[2].x) - p_sources[0].x, y2 = double(p_sources[2].y) - p_sources[0].y;
    double t1 = targets[1] - targets[0], t2 = targets[2] - targets[0];
    double det = x1 * y2 - x2 * y1;
    // Zero when the three source points lie on one line or coincide, so they fix no single
    // transform.
    if (det == 0)
        return false;
    r_u = float((t1 * y2 - t2 * y1) / det);
    r_v = float((x1 * t2 - x2 * t1) / det);
    // Taken from the already rounded u and v, so that w absorbs their rounding at the first point.
    r_w = float(targets[0] - double(r_u) * p_sources[0].x - double(r_v) * p_sources[0].y);
    // Floats rarely reproduce the targets exactly: each equation is accepted within a small
    // tolerance relative to the size of its terms (which also refuses infinities and NaNs).
    for (int i = 0; i < 3; i++) {
        double ux = double(r_u) * p_sources[i].x, vy = double(r_v) * p_sources[i].y;
        double residual = std::fabs(ux + vy + r_w - targets[i]);
        double scale = std::fabs(ux) + std::fabs(vy) + std::fabs(double(r_w)) + std::fabs(targets[i]);
        // Must accept equality: a source at the origin with target 0 can make every term 0. The
        // negated form makes a NaN fail as well.
        if (!(residual <= 1e-5 * scale))
            return false;
    }
    return true;
}

bool KwGAffineTransformFromPoints(const KwGPoint p_sources[3], const KwGPoint p_destinations[3],
                                  KwGAffineTransform& r_transform) {
    double xs[3], ys[3];
    for (int i = 0; i < 3; i++) {
        xs[i] = p_destinations[i].x;
        ys[i] = p_destinations[i].y;
    }
    // Filled locally because the y row can fail after the x row has succeeded; r_transform is
    // written only when both are solved.
    KwGAffineTransform T;
    if (!KwGSolveAffineRow(p_sources, xs, T.a, T.c, T.tx) || !KwGSolveAffineRow(p_sources, ys, T.b, T.d, T.ty))
        return false;
    r_transform = T;
    return true;
}

KwGPoint KwGPointApplyAffineTransform(KwGPoint p, KwGAffineTransform T) {
    return {T.a * p.x + T.c * p.y + T.tx, T.b * p.x + T.d * p.y + T.ty};
}

// A size has no position, so tx and ty are left out. A mirroring transform gives negative sizes
// here.
KwGSize KwGSizeApplyAffineTransform(KwGSize s, KwGAffineTransform T) {
    return {T.a * s.width + T.c * s.height, T.b * s.width + T.d * s.height};
}

KwGRectangle KwGRectangleApplyAffineTransform(KwGRectangle R, KwGAffineTransform T) {
    // Without rotation or skew the size is scaled directly. A scale of -1 in x takes x = 10, width
    // 20 to x = -10, width -20, which is then turned into x = -30, width 20.
    if (T.b == 0 && T.c == 0) {
        KwGRectangle mapped = {T.a * R.x + T.c * R.y + T.tx, T.b * R.x + T.d * R.y + T.ty, T.a * R.width,
                               T.d * R.height};
        if (mapped.width < 0) { // a mirroring scale moves the origin to the other edge
            mapped.x += mapped.width;
            mapped.width = -mapped.width;
        }
        if (mapped.height < 0) {
            mapped.y += mapped.height;
            mapped.height = -mapped.height;
        }
        return mapped;
    }
    // Otherwise the result is the upright box around the four mapped corners, which can be larger
    // than the mapped shape itself.
    KwGPoint corners[4] = {{R.x, R.y}, {R.x + R.width, R.y}, {R.x, R.y + R.height}, {R.x + R.width, R.y + R.height}};
    KwGPoint low = KwGPointApplyAffineTransform(corners[0], T), high = low;
    for (int i = 1; i < 4; i++) {
        KwGPoint p = KwGPointApplyAffineTransform(corners[i], T);
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Goes through floats, so coordinates beyond 2^24 can lose their lowest bits before the outward
// rounding.
KwGIntegerRectangle KwGIntegerRectangleApplyAffineTransform(KwGIntegerRectangle R, KwGAffineTransform T) {
    KwGRectangle floats = {float(R.x), float(R.y), float(R.width), float(R.height)};
    return KwGRectangleGetIntegerBounds(KwGRectangleApplyAffineTransform(floats, T));
}

KwGIntegerRectangle KwGRectangleGetIntegerBounds(KwGRectangle R) {
    int32_t left = KwGFloatToInt32(std::floor(R.x)), top = KwGFloatToInt32(std::floor(R.y));
    // Without this exit a zero width at x = 1.5 would grow to 1, from floor 1 to ceil 2.
    if (R.width == 0 || R.height == 0)
        return {left, top, 0, 0};
    // Held in 64 bits because right - left can reach 2^32 - 1, which fits the unsigned result but
    // not an int32_t. A negative width ends as 0.
    int64_t right = KwGFloatToInt32(std::ceil(R.x + R.width)), bottom = KwGFloatToInt32(std::ceil(R.y + R.height));
    return {left, top, uint32_t(std::max<int64_t>(right - left, 0)), uint32_t(std::max<int64_t>(bottom - top, 0))};
}

// Returns edges, not a size, and has no exit for empty input: a zero width at x = 1.5 gives left 1
// and right 2.
KwGIntegerBounds KwGRectangleGetExpandedIntegerBounds(KwGRectangle R) {
    return {KwGFloatToInt32(std::floor(R.x)), KwGFloatToInt32(std::floor(R.y)),
            KwGFloatToInt32(std::ceil(R.x + R.width)), KwGFloatToInt32(std::ceil(R.y + R.height))};
}

// Rectangles that do not meet get a size of 0 in the separated direction, but x and y still hold
// the larger of the two origins.
KwGRectangle KwGRectangleIntersection(KwGRectangle R1, KwGRectangle R2) {
    float x = std::max(R1.x, R2.x), y = std::max(R1.y, R2.y);
    float right = std::min(R1.x + R1.width, R2.x + R2.width), bottom = std::min(R1.y + R1.height, R2.y + R2.height);
    return {x, y, std::max(0.0f, right - x), std::max(0.0f, bottom - y)};
}

static bool KwGRectangleIsEmpty(KwGRectangle R) { return R.width == 0 || R.height == 0; }

// An empty rectangle is skipped whatever its position, so {0, 0, 0, 0} does not stretch the union
// to the origin.
KwGRectangle KwGRectangleUnion(KwGRectangle R1, KwGRectangle R2) {
    if (KwGRectangleIsEmpty(R1))
        return R2;
    if (KwGRectangleIsEmpty(R2))
        return R1;
    float x = std::min(R1.x, R2.x), y = std::min(R1.y, R2.y);
    float right = std::max(R1.x + R1.width, R2.x + R2.width), bottom = std::max(R1.y + R1.height, R2.y + R2.height);
    return {x, y, right - x, bottom - y};
}

KwGIntegerRectangle KwGIntegerRectangleIntersection(KwGIntegerRectangle R1, KwGIntegerRectangle R2) {
    // Edges in 64 bits: x + width can pass the 32-bit range.
    int64_t x = std::max(R1.x, R2.x), y = std::max(R1.y, R2.y);
    int64_t right = std::min(int64_t(R1.x) + R1.width, int64_t(R2.x) + R2.width);
    int64_t bottom = std::min(int64_t(R1.y) + R1.height, int64_t(R2.y) + R2.height);
    // Raising the far edge to at least the near one gives 0 for rectangles that do not meet; a
    // negative difference would wrap to a huge unsigned size.
    return {int32_t(x), int32_t(y), uint32_t(std::max(right, x) - x), uint32_t(std::max(bottom, y) - y)};
}

// Unlike the float union, this does not skip empty input: {5, 5, 9, 9} with {0, 0, 0, 0} gives {0,
// 0, 9, 9}.
KwGIntegerBounds KwGIntegerRectangleUnion(KwGIntegerBounds B1, KwGIntegerBounds B2) {
    return {std::min(B1.left, B2.left), std::min(B1.top, B2.top), std::max(B1.right, B2.right),
            std::max(B1.bottom, B2.bottom)};
}

// Bounds that do not meet come out with crossed edges, not clamped: 0 to 10 with 20 to 30 gives
// left 20, right 10.
KwGIntegerBounds KwGIntegerBoundsIntersection(KwGIntegerBounds B1, KwGIntegerBounds B2) {
    return {std::max(B1.left, B2.left), std::max(B1.top, B2.top), std::min(B1.right, B2.right),
            std::min(B1.bottom, B2.bottom)};
}

// An edge moved by an amount, held at the ends of the 32-bit range instead of wrapping.
static int32_t KwGMoveEdge(int32_t edge, int64_t amount) {
    return int32_t(std::clamp<int64_t>(edge + amount, INT32_MIN, INT32_MAX));
}

// Each edge is held at the range's end on its own, so bounds pushed against it shrink.
KwGIntegerBounds KwGIntegerBoundsOffset(KwGIntegerBounds B, int32_t dx, int32_t dy) {
    return {KwGMoveEdge(B.left, dx), KwGMoveEdge(B.top, dy), KwGMoveEdge(B.right, dx), KwGMoveEdge(B.bottom, dy)};
}

// Widened before negating, as -INT32_MIN does not fit 32 bits. Negative amounts move the edges
// inward and can make them cross.
KwGIntegerBounds KwGIntegerBoundsOutset(KwGIntegerBounds B, int32_t dx, int32_t dy) {
    return {KwGMoveEdge(B.left, -int64_t(dx)), KwGMoveEdge(B.top, -int64_t(dy)), KwGMoveEdge(B.right, dx),
            KwGMoveEdge(B.bottom, dy)};
}

KwGIntegerRectangle KwGIntegerRectangleMake(int32_t x, int32_t y, uint32_t width, uint32_t height) {
    return {x, y, width, height};
}

KwGRectangle KwGRectangleFromIntegerBounds(const KwGIntegerBounds* p_bounds) {
    if (p_bounds == nullptr)
        return {0, 0, 0, 0};
    // The subtraction is done in 64 bits, since the distance between two 32-bit edges can overflow
    // an int32_t.
    return {float(p_bounds->left), float(p_bounds->top), float(int64_t(p_bounds->right) - p_bounds->left),
            float(int64_t(p_bounds->bottom) - p_bounds->top)};
}

uint32_t KwGPixelScale(uint32_t pixel, uint8_t factor) { return KwPixelScale(pixel, factor); }

// Only the colour bytes take the scaled value; the top byte, the alpha, is put back from the
// original pixel so that it is not multiplied by itself.
uint32_t KwGPixelPremultiply(uint32_t pixel) {
    return (KwPixelScale(pixel, KwPixelAlpha(pixel)) & 0x00FFFFFF) | (pixel & 0xFF000000);
}
}
