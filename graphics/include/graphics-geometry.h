// Plain value types of the graphics library (transforms, points, sizes, rectangles, rasters) and the references to its records.
#pragma once

#include <cstdint>

// The library's records are opaque to callers; each is made and released by its own module.
typedef struct __KwGImage* KwGImageRef;
typedef struct __KwGPattern* KwGPatternRef;
typedef struct __KwGGradient* KwGGradientRef;
typedef struct __KwGDashes* KwGDashesRef;
typedef struct __KwGMask* KwGMaskRef;
typedef struct __KwGPath* KwGPathRef;
typedef struct __KwGRegion* KwGRegionRef;

// A point (x, y) maps to (a·x + c·y + tx, b·x + d·y + ty). Angles given to transform operations
// are in degrees.
struct KwGAffineTransform {
    float a, b, c, d, tx, ty;
};

struct KwGPoint {
    float x, y;
};

struct KwGSize {
    float width, height;
};

// Empty, where an operation says so, when its width or its height is zero.
struct KwGRectangle {
    float x, y, width, height;
};

struct KwGIntegerRectangle {
    int32_t x, y;
    uint32_t width, height;
};

// The edge form used for clip and device bounds.
struct KwGIntegerBounds {
    int32_t left, top, right, bottom;
};

// A 32-bit pixel is the packed word 0xAARRGGBB (blue, green, red, alpha in memory).
enum KwGRasterFormat : uint32_t {
    kKwGRasterFormatxRGB = 0,                // alpha byte ignored, read as 255
    kKwGRasterFormatPremultipliedARGB = 1,
    kKwGRasterFormatUnpremultipliedARGB = 2, // accepted on input only
    kKwGRasterFormatA8 = 3,                  // one coverage byte per pixel
};

// A pixel buffer handed into or out of the library; the library never owns a raster, each
// operation that takes one says who owns the memory.
struct KwGRaster {
    KwGRasterFormat format;
    uint32_t width, height;
    uint32_t stride; // bytes from one row to the next
    void* pixels;
};

enum KwGImageFilter : uint32_t {
    kKwGImageFilterNone = 0,
    kKwGImageFilterLow = 1,
    kKwGImageFilterMedium = 2,
    kKwGImageFilterHigh = 3,
};

extern "C" {

KwGAffineTransform KwGAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
KwGAffineTransform KwGAffineTransformMakeIdentity();
KwGAffineTransform KwGAffineTransformMakeRotation(float angle);
KwGAffineTransform KwGAffineTransformMakeTranslation(float tx, float ty);
KwGAffineTransform KwGAffineTransformMakeScale(float sx, float sy);
KwGAffineTransform KwGAffineTransformMakeSkew(float x, float y); // x goes to c, y to b

// A∘B: B applies to a point first, then A. Post operations put the new step after T, Pre
// operations before it.
KwGAffineTransform KwGAffineTransformConcat(KwGAffineTransform A, KwGAffineTransform B);
KwGAffineTransform KwGAffineTransformPostRotate(KwGAffineTransform T, float angle);
KwGAffineTransform KwGAffineTransformPreRotate(KwGAffineTransform T, float angle);
KwGAffineTransform KwGAffineTransformPostTranslate(KwGAffineTransform T, float tx, float ty);
KwGAffineTransform KwGAffineTransformPreTranslate(KwGAffineTransform T, float tx, float ty);
KwGAffineTransform KwGAffineTransformPostScale(KwGAffineTransform T, float sx, float sy);
KwGAffineTransform KwGAffineTransformPreScale(KwGAffineTransform T, float sx, float sy);
KwGAffineTransform KwGAffineTransformPostSkew(KwGAffineTransform T, float x, float y);
KwGAffineTransform KwGAffineTransformPreSkew(KwGAffineTransform T, float x, float y);
// No test for a zero determinant: a singular transform gives infinities or NaNs.
KwGAffineTransform KwGAffineTransformInvert(KwGAffineTransform T);
bool KwGAffineTransformIsIdentity(KwGAffineTransform T);
// Maps R1 onto R2; sizes of 0 are not checked.
KwGAffineTransform KwGAffineTransformFromRectangles(KwGRectangle R1, KwGRectangle R2);
// The transform mapping each source point onto its destination; false for collinear source
// points or a solution that does not reproduce the destinations within float accuracy.
bool KwGAffineTransformFromPoints(const KwGPoint p_sources[3], const KwGPoint p_destinations[3],
                                  KwGAffineTransform& r_transform);

KwGPoint KwGPointApplyAffineTransform(KwGPoint p, KwGAffineTransform T);
KwGSize KwGSizeApplyAffineTransform(KwGSize s, KwGAffineTransform T); // the linear part only
KwGRectangle KwGRectangleApplyAffineTransform(KwGRectangle R, KwGAffineTransform T);
KwGIntegerRectangle KwGIntegerRectangleApplyAffineTransform(KwGIntegerRectangle R, KwGAffineTransform T);

KwGIntegerRectangle KwGRectangleGetIntegerBounds(KwGRectangle R);
KwGIntegerBounds KwGRectangleGetExpandedIntegerBounds(KwGRectangle R);
KwGRectangle KwGRectangleIntersection(KwGRectangle R1, KwGRectangle R2);
KwGRectangle KwGRectangleUnion(KwGRectangle R1, KwGRectangle R2);
KwGIntegerRectangle KwGIntegerRectangleIntersection(KwGIntegerRectangle R1, KwGIntegerRectangle R2);
KwGIntegerBounds KwGIntegerRectangleUnion(KwGIntegerBounds B1, KwGIntegerBounds B2);
KwGIntegerBounds KwGIntegerBoundsIntersection(KwGIntegerBounds B1, KwGIntegerBounds B2);
KwGIntegerBounds KwGIntegerBoundsOffset(KwGIntegerBounds B, int32_t dx, int32_t dy);
KwGIntegerBounds KwGIntegerBoundsOutset(KwGIntegerBounds B, int32_t dx, int32_t dy);
KwGIntegerRectangle KwGIntegerRectangleMake(int32_t x, int32_t y, uint32_t width, uint32_t height);
KwGRectangle KwGRectangleFromIntegerBounds(const KwGIntegerBounds* p_bounds); // zeros for null

// Each channel, alpha included, times the 8-bit factor, rounded to nearest.
uint32_t KwGPixelScale(uint32_t pixel, uint8_t factor);
// Red, green and blue times the pixel's own alpha; alpha unchanged.
uint32_t KwGPixelPremultiply(uint32_t pixel);
}
