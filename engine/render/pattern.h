// Fill patterns: a reference-counted tile image with the transform and filter it is drawn with,
// as the drawing contexts ask for it at each draw.
#pragma once

#include "graphics.h"

// Made from a raster, whose image it keeps. Reference counts are plain: patterns belong to the
// engine thread.
struct KwPattern {
    KwGAffineTransform transform; // pattern space to user space
    KwGImageFilter filter;
    KwGImageRef fixed_image;
    uint32_t references;
};
typedef KwPattern* KwPatternRef;

// A pattern of a copy of the raster's pixels, scaled uniformly by the factor; false when memory
// runs out.
bool KwPatternCreateWithRaster(const KwGRaster& raster, float scale, KwGImageFilter filter,
                               KwPatternRef& r_pattern);
// Both accept none.
KwPatternRef KwPatternRetain(KwPatternRef pattern);
void KwPatternRelease(KwPatternRef pattern);

// The image to tile with for drawing under the device transform, retained, and the transform that
// maps it into user space; false for none. KwPatternReleaseImage gives the image back.
bool KwPatternGetImage(KwPatternRef pattern, const KwGAffineTransform& device_transform,
                       KwGImageRef& r_image, KwGAffineTransform& r_transform);
void KwPatternReleaseImage(KwPatternRef pattern, KwGImageRef image);
// False for none.
bool KwPatternGetFilter(KwPatternRef pattern, KwGImageFilter& r_filter);
// Whether every pixel of the tile is opaque; false for none.
bool KwPatternIsOpaque(KwPatternRef pattern);
// The tile's bounds through the pattern's transform, each side rounded up; false for none.
bool KwPatternGetTileSize(KwPatternRef pattern, int32_t& r_width, int32_t& r_height);

// The larger of |a| + |c| and |b| + |d|: the density a tile is asked for under the transform
// (a rotation by 45 degrees gives the square root of 2, where the image transforms' measure of
// the same name gives 1).
float KwPatternGetMaxScale(const KwGAffineTransform& transform);
