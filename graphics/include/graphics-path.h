// Reference-counted vector paths: built mutable, shared immutable, queried and iterated.
#pragma once

#include "graphics-paint.h"

enum KwGPathCommand : uint32_t {
    kKwGPathCommandEnd = 0,       // reported once after the last command
    kKwGPathCommandMoveTo = 1,    // one point
    kKwGPathCommandLineTo = 2,    // one point
    kKwGPathCommandCubicTo = 3,   // two control points and the end point
    kKwGPathCommandQuadraticTo = 4, // control point and end point
    kKwGPathCommandCloseSubpath = 5,
};

// Returns false to stop the walk.
typedef bool (*KwGPathIterateCallback)(void* context, KwGPathCommand command, const KwGPoint* points,
                                       uint32_t point_count);

extern "C" {

// A new path is valid, mutable and held once. Building on an immutable path does nothing and
// makes it invalid, so a chain of building calls is checked once, at its end; invalid stays
// invalid. Out-parameters receive none (null) on failure.
bool KwGPathCreateMutable(KwGPathRef& r_path);
KwGPathRef KwGPathRetain(KwGPathRef path);
void KwGPathRelease(KwGPathRef path);

bool KwGPathIsValid(KwGPathRef path);
bool KwGPathIsMutable(KwGPathRef path);
bool KwGPathIsEmpty(KwGPathRef path);
bool KwGPathIsEqual(KwGPathRef path, KwGPathRef other);

// Immutable results: an immutable source is shared, a mutable one copied (or, held once and
// handed over, frozen in place).
bool KwGPathCopy(KwGPathRef path, KwGPathRef& r_copy);
bool KwGPathCopyAndRelease(KwGPathRef path, KwGPathRef& r_copy);
// New mutable paths.
bool KwGPathMutableCopy(KwGPathRef path, KwGPathRef& r_copy);
bool KwGPathMutableCopyAndRelease(KwGPathRef path, KwGPathRef& r_copy);

// Building. Rectangles, rounded rectangles and unrotated ellipses run clockwise on the screen
// (y down) and are closed; angles are in degrees.
void KwGPathMoveTo(KwGPathRef path, float x, float y);
void KwGPathLineTo(KwGPathRef path, float x, float y);
void KwGPathQuadraticTo(KwGPathRef path, float cx, float cy, float x, float y);
void KwGPathCubicTo(KwGPathRef path, float c1x, float c1y, float c2x, float c2y, float x, float y);
void KwGPathCloseSubpath(KwGPathRef path);
void KwGPathAddLine(KwGPathRef path, float x1, float y1, float x2, float y2);
void KwGPathAddRectangle(KwGPathRef path, float x, float y, float width, float height);
void KwGPathAddRoundedRectangle(KwGPathRef path, float x, float y, float width, float height,
                                float radius_x, float radius_y);
void KwGPathAddPolygon(KwGPathRef path, const KwGPoint* points, uint32_t count);
void KwGPathAddPolyline(KwGPathRef path, const KwGPoint* points, uint32_t count);
void KwGPathAddPath(KwGPathRef path, KwGPathRef other);
void KwGPathAddEllipse(KwGPathRef path, float cx, float cy, float rx, float ry, float rotation);
void KwGPathAddArc(KwGPathRef path, float cx, float cy, float rx, float ry, float rotation,
                   float start_angle, float end_angle);
void KwGPathAddSector(KwGPathRef path, float cx, float cy, float rx, float ry, float rotation,
                      float start_angle, float end_angle);
void KwGPathAddSegment(KwGPathRef path, float cx, float cy, float rx, float ry, float rotation,
                       float start_angle, float end_angle);
// The endpoint form of an elliptic arc, from the last point.
void KwGPathArcTo(KwGPathRef path, float rx, float ry, float rotation, bool large_arc, bool sweep,
                  float x, float y);
// An elliptic arc to the end point whose direction follows the previous segment.
void KwGPathArcToWithRadii(KwGPathRef path, float rx, float ry, float rotation, float x, float y);
// A tangent arc of the radius in the corner at (cx, cy), then a line to the end point.
void KwGPathArcToWithRadius(KwGPathRef path, float cx, float cy, float x, float y, float radius);

// Queries and whole-path operations.
bool KwGPathGetBoundingBox(KwGPathRef path, KwGRectangle& r_bounds); // control points included
bool KwGPathGetLastPoint(KwGPathRef path, KwGPoint& r_point);
bool KwGPathGetPreviousPoint(KwGPathRef path, KwGPoint& r_point);
// Only on a valid mutable path; a refusal leaves the valid flag alone.
bool KwGPathTransform(KwGPathRef path, KwGAffineTransform transform);
bool KwGPathIterate(KwGPathRef path, KwGPathIterateCallback callback, void* context);
// A new mutable path of the subpaths numbered first to last (from 0).
bool KwGPathGetSubpaths(KwGPathRef path, uint32_t first, uint32_t last, KwGPathRef& r_subpaths);
// No path geometry engine stands behind these: they produce no path.
bool KwGPathThicken(KwGPathRef path, const KwGStrokeStyle& stroke, KwGPathRef& r_path);
bool KwGPathFlatten(KwGPathRef path, float flatness, KwGPathRef& r_path);
bool KwGPathSimplify(KwGPathRef path, KwGPathRef& r_path);
}
