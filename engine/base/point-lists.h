// Point lists: parsing them from text, outlines of ovals and arcs, and polygon and polyline hit
// tests.
#pragma once

#include "base/rectangle.h"

#include "foundation.h"

// Fills the quarter-circle table behind the arc outlines; start-up runs it once.
void KwQuarterCircleInitialize();

// Moves every point that is not a separator.
void KwPointsOffset(KwPoint* x_points, uint32_t count, int32_t dx, int32_t dy);

// Pairs "x,y" separated by commas or lines. An unreadable pair becomes a separator, and an empty
// line adds one; either makes the answer false. The array comes from KwMemoryNewArray.
bool KwStringToPoints(KwStringRef text, KwPoint*& r_points, uint32_t& r_count);

// Closes an arc outline into a wedge through the centre.
constexpr uint32_t kKwArcFlagWedge = 0x40;

// The outline of an oval, rounded rectangle or arc (arc_angle 0: the whole outline), at most 360
// points, from KwMemoryNewArray. False only when memory runs out.
bool KwArcPoints(KwRectangle rect, uint16_t radius, int32_t start_angle, int32_t arc_angle,
                 uint32_t flags, KwPoint*& r_points, uint32_t& r_count);

// Even-odd rule over the points in list order (a closed outline repeats its first point).
bool KwPointInPolygon(const KwPoint* points, uint32_t count, int32_t px, int32_t py);
bool KwPointNearPolyline(const KwPoint* points, uint32_t count, int32_t px, int32_t py,
                         uint16_t line_width);
