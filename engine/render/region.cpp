// The engine's regions over the graphics library's.
#include "render/region.h"

#include <algorithm>
#include <cmath>

// Wraps the graphics library's regions so that the engine can work in its own rectangles.
// Rectangles are converted on the way in and converted back, with clamping, on the way out.
// Transformed rectangles become upright whole-pixel bounds before they join a region, so a region
// may cover more than the exact shape but not less. The calls that can fail answer with a bool,
// and a region made here belongs to the caller until KwRegionDestroy().
KwGIntegerRectangle KwRectangleToGIntegerRectangle(KwRectangle rect) {
    return KwGIntegerRectangleMake(rect.x, rect.y, rect.width, rect.height);
}

KwRectangle KwRectangleFromGIntegerRectangle(const KwGIntegerRectangle& rect) {
    // Sizes are unsigned on the library's side, so they are capped before the cast: 3000000000
    // becomes 2147483647 instead of a negative width.
    return KwRectangleMake(rect.x, rect.y, int32_t(std::min<uint32_t>(rect.width, INT32_MAX)),
                           int32_t(std::min<uint32_t>(rect.height, INT32_MAX)));
}

KwGIntegerRectangle KwGIntegerRectangleTransformBounds(const KwGIntegerRectangle& rect,
                                                       const KwGAffineTransform& transform) {
    KwGRectangle corners = {float(rect.x), float(rect.y), float(rect.width), float(rect.height)};
    KwGRectangle mapped = KwGRectangleApplyAffineTransform(corners, transform);
    // Edges round outward, so partly covered pixels count. With x 3 and width 5 scaled by 1.5, the
    // span 4.5 to 12 gives left 4, right 12 and width 8.
    double left = std::floor(double(mapped.x)), top = std::floor(double(mapped.y));
    double right = std::ceil(double(mapped.x) + mapped.width);
    double bottom = std::ceil(double(mapped.y) + mapped.height);
    // Converting a double outside the integer's range is undefined in C++, so the values are
    // clamped while still doubles.
    auto clampCoordinate = [](double v) {
        return int32_t(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
    };
    auto clampSize = [](double v) {
        return uint32_t(v > 2147483646.0 ? 2147483647.0 : std::max(v, 0.0));
    };
    return KwGIntegerRectangleMake(clampCoordinate(left), clampCoordinate(top),
                                   clampSize(right - left), clampSize(bottom - top));
}

KwRectangle KwRectangleApplyAffineTransform(KwRectangle rect, const KwGAffineTransform& transform) {
    return KwRectangleFromGIntegerRectangle(
        KwGIntegerRectangleTransformBounds(KwRectangleToGIntegerRectangle(rect), transform));
}

bool KwRegionCreate(KwRegionRef& r_region) {
    return KwGRegionCreate(r_region);
}

void KwRegionDestroy(KwRegionRef region) {
    KwGRegionDestroy(region);
}

bool KwRegionIsEmpty(KwRegionRef region) {
    return region == nullptr || KwGRegionIsEmpty(region);
}

bool KwRegionSetEmpty(KwRegionRef region) {
    return KwGRegionSetEmpty(region);
}

bool KwRegionSetRect(KwRegionRef region, KwRectangle rect) {
    return KwGRegionSetRect(region, KwRectangleToGIntegerRectangle(rect));
}

bool KwRegionIncludeRect(KwRegionRef region, KwRectangle rect) {
    return KwGRegionAddRect(region, KwRectangleToGIntegerRectangle(rect));
}

bool KwRegionIncludeRegion(KwRegionRef region, KwRegionRef other) {
    return KwGRegionAddRegion(region, other);
}

bool KwRegionCopyWithTransform(KwRegionRef region, const KwGAffineTransform& transform,
                               KwRegionRef& r_copy) {
    return KwGRegionCopyWithTransform(region, transform, r_copy);
}

bool KwRegionSetToUnion(KwRegionRef destination, KwRegionRef a, KwRegionRef b) {
    KwRegionRef copy = nullptr;
    // The union is built in a copy. Writing a into the destination first would lose b when both
    // are the same region, and a failed step would leave the destination half changed.
    if (!KwGRegionCopy(a, copy))
        return false;
    bool ok = KwGRegionAddRegion(copy, b) && KwGRegionSetRegion(destination, copy);
    KwGRegionDestroy(copy);
    return ok;
}

KwRectangle KwRegionGetBoundingBox(KwRegionRef region) {
    return KwRectangleFromGIntegerRectangle(KwGRegionGetBounds(region));
}

bool KwRegionIncludeTransformedRect(KwRegionRef region, const KwGAffineTransform& transform,
                                    KwRectangle rect) {
    return KwRegionIncludeRect(region, KwRectangleApplyAffineTransform(rect, transform));
}

bool KwRegionForEachRect(KwRegionRef region, bool (*callback)(void* context, KwRectangle rect),
                         void* context) {
    struct Walk {
        bool (*callback)(void*, KwRectangle);
        void* context;
    } walk = {callback, context};
    return KwGRegionIterate(
        region,
        [](void* walk_context, const KwGIntegerRectangle& rect) {
            // The lambda captures nothing, so that it can pass as a plain function pointer; the
            // callback and its context travel through walk instead.
            auto& w = *static_cast<Walk*>(walk_context);
            return w.callback(w.context, KwRectangleFromGIntegerRectangle(rect));
        },
        &walk);
}
