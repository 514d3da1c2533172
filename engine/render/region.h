// The engine's regions: dirty areas in 16-bit rectangles over the graphics library's regions.
#pragma once

#include "base/rectangle.h"
#include "graphics.h"

// Owned by its creator; a null region counts as empty.
typedef KwGRegionRef KwRegionRef;

bool KwRegionCreate(KwRegionRef& r_region);
void KwRegionDestroy(KwRegionRef region);
bool KwRegionIsEmpty(KwRegionRef region);
bool KwRegionSetEmpty(KwRegionRef region);
bool KwRegionSetRect(KwRegionRef region, KwRectangle rect);
bool KwRegionIncludeRect(KwRegionRef region, KwRectangle rect);
bool KwRegionIncludeRegion(KwRegionRef region, KwRegionRef other);
// A new region covering the bounding boxes of the region's rectangles through the transform.
bool KwRegionCopyWithTransform(KwRegionRef region, const KwGAffineTransform& transform,
                               KwRegionRef& r_copy);
// The destination may be a or b.
bool KwRegionSetToUnion(KwRegionRef destination, KwRegionRef a, KwRegionRef b);
KwRectangle KwRegionGetBoundingBox(KwRegionRef region);
bool KwRegionIncludeTransformedRect(KwRegionRef region, const KwGAffineTransform& transform,
                                    KwRectangle rect);
// Stops when the callback answers false; the answer is the walk's.
bool KwRegionForEachRect(KwRegionRef region, bool (*callback)(void* context, KwRectangle rect),
                         void* context);

// The rectangle forms: 16-bit fields to the library's 32-bit ones and back (clamped).
KwGIntegerRectangle KwRectangleToGIntegerRectangle(KwRectangle rect);
KwRectangle KwRectangleFromGIntegerRectangle(const KwGIntegerRectangle& rect);
// The integer bounds of the rectangle through the transform, clamped to 16-bit fields; sizes
// past 2147483646 count as 2147483647 before that.
KwGIntegerRectangle KwGIntegerRectangleTransformBounds(const KwGIntegerRectangle& rect,
                                                       const KwGAffineTransform& transform);
KwRectangle KwRectangleApplyAffineTransform(KwRectangle rect, const KwGAffineTransform& transform);
