// Regions: sets of whole pixels made of rectangles, with one owner each.
#pragma once

#include "graphics-geometry.h"

// Returns false to stop the walk.
typedef bool (*KwGRegionIterateCallback)(void* context, const KwGIntegerRectangle& rectangle);

extern "C" {

// Operations answer false, and do nothing, for a null region or other region.
bool KwGRegionCreate(KwGRegionRef& r_region);
void KwGRegionDestroy(KwGRegionRef region);
bool KwGRegionCopy(KwGRegionRef region, KwGRegionRef& r_copy);
// The pixels covered by the region mapped through the transform (rounded outwards).
bool KwGRegionCopyWithTransform(KwGRegionRef region, KwGAffineTransform transform, KwGRegionRef& r_copy);

bool KwGRegionIsEmpty(KwGRegionRef region); // true for null
KwGIntegerRectangle KwGRegionGetBounds(KwGRegionRef region); // zeros for null

bool KwGRegionSetEmpty(KwGRegionRef region);
bool KwGRegionSetRect(KwGRegionRef region, KwGIntegerRectangle rectangle);
bool KwGRegionSetRegion(KwGRegionRef region, KwGRegionRef other);
bool KwGRegionAddRect(KwGRegionRef region, KwGIntegerRectangle rectangle);
bool KwGRegionAddRegion(KwGRegionRef region, KwGRegionRef other);
bool KwGRegionIntersectRect(KwGRegionRef region, KwGIntegerRectangle rectangle);
bool KwGRegionIntersectRegion(KwGRegionRef region, KwGRegionRef other);
bool KwGRegionTranslate(KwGRegionRef region, int32_t dx, int32_t dy);
// Rectangles in banded order (top to bottom, then left to right); true when the region is empty.
bool KwGRegionIterate(KwGRegionRef region, KwGRegionIterateCallback callback, void* context);
}
