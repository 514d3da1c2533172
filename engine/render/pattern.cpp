// Fill patterns made from rasters.
#include "render/pattern.h"

#include <algorithm>
#include <cmath>
#include <new>

bool KwPatternCreateWithRaster(const KwGRaster& raster, float scale, KwGImageFilter filter,
                               KwPatternRef& r_pattern) {
    KwPattern* pattern = new (std::nothrow) KwPattern{};
    if (pattern == nullptr)
        return false;
    // On either failure r_pattern is left untouched, and here only the bare record needs deleting.
    if (!KwGImageCreateWithRaster(raster, pattern->fixed_image)) {
        delete pattern;
        return false;
    }
    pattern->transform = KwGAffineTransformMakeScale(scale, scale);
    pattern->filter = filter;
    // This first reference is the caller's, to be given back with KwPatternRelease.
    pattern->references = 1;
    r_pattern = pattern;
    return true;
}

KwPatternRef KwPatternRetain(KwPatternRef pattern) {
    if (pattern != nullptr)
        pattern->references++;
    return pattern;
}

void KwPatternRelease(KwPatternRef pattern) {
    if (pattern == nullptr || --pattern->references != 0)
        return;
    // The image goes first, as its handle is read from the record.
    KwGImageRelease(pattern->fixed_image);
    delete pattern;
}

bool KwPatternGetImage(KwPatternRef pattern, const KwGAffineTransform&, KwGImageRef& r_image,
                       KwGAffineTransform& r_transform) {
    if (pattern == nullptr || pattern->fixed_image == nullptr)
        return false;
    // The device transform plays no part: the same image serves at every scale. The added
    // reference keeps it alive even if the pattern is released before KwPatternReleaseImage is
    // called.
    r_image = KwGImageRetain(pattern->fixed_image);
    r_transform = pattern->transform;
    return true;
}

void KwPatternReleaseImage(KwPatternRef, KwGImageRef image) {
    KwGImageRelease(image);
}

bool KwPatternGetFilter(KwPatternRef pattern, KwGImageFilter& r_filter) {
    if (pattern == nullptr)
        return false;
    r_filter = pattern->filter;
    return true;
}

bool KwPatternIsOpaque(KwPatternRef pattern) {
    return pattern != nullptr && pattern->fixed_image != nullptr &&
           KwGImageIsOpaque(pattern->fixed_image);
}

bool KwPatternGetTileSize(KwPatternRef pattern, int32_t& r_width, int32_t& r_height) {
    if (pattern == nullptr || pattern->fixed_image == nullptr)
        return false;
    KwGRectangle tile{0, 0, float(KwGImageGetWidth(pattern->fixed_image)),
                      float(KwGImageGetHeight(pattern->fixed_image))};
    // The size is measured after the transform: a 15 by 10 tile at scale 1.5 covers 22.5 by 15 and
    // is reported as 23 by 15.
    KwGRectangle bounds = KwGRectangleApplyAffineTransform(tile, pattern->transform);
    r_width = int32_t(std::ceil(bounds.width));
    r_height = int32_t(std::ceil(bounds.height));
    return true;
}

float KwPatternGetMaxScale(const KwGAffineTransform& transform) {
    // Each sum is the furthest a unit square's sides can reach along one output axis: plain scales
    // of 2 across and 3 down give 3.
    return std::max(std::fabs(transform.a) + std::fabs(transform.c),
                    std::fabs(transform.b) + std::fabs(transform.d));
}
