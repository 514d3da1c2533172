// Paths: lifetime and copy-on-share, the building operations, queries, iteration and subpaths.
#include "path-internal.h"

#include "foundation.h"
#include "geometry-internal.h"

#include <new>

static bool KwGPathCreate(bool is_mutable, KwGPathRef& r_path) {
    KwGPathRef path;
    if (!KwMemoryNew(path))
        return false;
    // The nothrow form gives null instead of an exception, so running out of memory is reported as
    // false like any other failure here.
    path->path = new (std::nothrow) KwGBackendPath;
    if (path->path == nullptr) {
        KwMemoryDelete(path);
        return false;
    }
    path->valid = true;
    path->is_mutable = is_mutable;
    path->references = 1;
    r_path = path;
    return true;
}

// Applies a building step to a valid mutable path. An immutable path is left as it is and made
// invalid, and so is a path the step could not grow.
template <typename Step> static void KwGPathBuild(KwGPathRef path, Step step) {
    // Null and already invalid paths are skipped silently, so a caller can run a whole series of
    // building calls and ask KwGPathIsValid once at the end.
    if (path == nullptr || !path->valid)
        return;
    // The mutability test comes first, so the step never runs on a path that other holders may
    // share. Commands a step added before it failed are not taken back, which is why the path
    // stops being valid.
    if (!path->is_mutable || !step(*path->path))
        path->valid = false;
}

static bool KwGPathIsUsable(KwGPathRef path) { return path != nullptr && path->valid; }

// A new path holding the source's commands; none when the source is unusable or memory runs out.
static bool KwGPathDuplicate(KwGPathRef source, bool is_mutable, KwGPathRef& r_copy) {
    // Cleared before any test, so each failure below leaves the caller with null.
    r_copy = nullptr;
    KwGPathRef copy;
    if (!KwGPathIsUsable(source) || !KwGPathCreate(true, copy))
        return false;
    copy->path->setFillType(source->path->fillType());
    if (!copy->path->addPath(*source->path)) {
        KwGPathRelease(copy);
        return false;
    }
    // The flag is set once the commands are in; a frozen copy is never built on after this.
    copy->is_mutable = is_mutable;
    r_copy = copy;
    return true;
}

extern "C" {

bool KwGPathCreateMutable(KwGPathRef& r_path) {
    r_path = nullptr;
    return KwGPathCreate(true, r_path);
}

KwGPathRef KwGPathRetain(KwGPathRef path) {
    if (path != nullptr)
        path->references++;
    return path;
}

void KwGPathRelease(KwGPathRef path) {
    // Only the last release goes on to free the back-end path and then the record that points to
    // it.
    if (path == nullptr || --path->references != 0)
        return;
    delete path->path;
    KwMemoryDelete(path);
}

bool KwGPathIsValid(KwGPathRef path) { return KwGPathIsUsable(path); }

bool KwGPathIsMutable(KwGPathRef path) { return path != nullptr && path->is_mutable; }

// Looks at the commands alone: a path that has become invalid still answers by what it holds, and
// null counts as empty.
bool KwGPathIsEmpty(KwGPathRef path) { return path == nullptr || path->path->isEmpty(); }

bool KwGPathIsEqual(KwGPathRef path, KwGPathRef other) {
    if (path == nullptr || other == nullptr)
        return path == other;
    // Validity, mutability and reference counts play no part in equality.
    return *path->path == *other->path;
}

bool KwGPathCopy(KwGPathRef path, KwGPathRef& r_copy) {
    // A frozen path can no longer change, so a copy is just one more reference to it. A mutable
    // one must be duplicated, or later building on it would show in the copy.
    if (KwGPathIsUsable(path) && !path->is_mutable) {
        r_copy = KwGPathRetain(path);
        return true;
    }
    return KwGPathDuplicate(path, false, r_copy);
}

// On success the caller's reference to the path is used up; on failure the caller still holds it
// and must release it.
bool KwGPathCopyAndRelease(KwGPathRef path, KwGPathRef& r_copy) {
    if (!KwGPathIsUsable(path)) {
        r_copy = nullptr;
        return false;
    }
    // With a count of 1 nobody else can build on the path, so it is frozen in place and handed
    // back without copying. With a count of 2 and a mutable path, the other holder may go on
    // building, so a duplicate is made and the count falls to 1.
    if (!path->is_mutable || path->references == 1) { // the caller's reference is the only one
        path->is_mutable = false;
        r_copy = path;
        return true;
    }
    if (!KwGPathDuplicate(path, false, r_copy))
        return false;
    KwGPathRelease(path);
    return true;
}

bool KwGPathMutableCopy(KwGPathRef path, KwGPathRef& r_copy) { return KwGPathDuplicate(path, true, r_copy); }

bool KwGPathMutableCopyAndRelease(KwGPathRef path, KwGPathRef& r_copy) {
    // Duplicates even when the caller holds the only reference. The release waits for success, so
    // a failure costs the caller nothing.
    if (!KwGPathDuplicate(path, true, r_copy))
        return false;
    KwGPathRelease(path);
    return true;
}

void KwGPathMoveTo(KwGPathRef path, float x, float y) {
    // The step captures its arguments by reference, here and in the calls below; that holds
    // because KwGPathBuild runs it before returning and does not keep it.
    KwGPathBuild(path, [&](KwGBackendPath& p) { return p.moveTo({x, y}); });
}

void KwGPathLineTo(KwGPathRef path, float x, float y) {
    KwGPathBuild(path, [&](KwGBackendPath& p) { return p.lineTo({x, y}); });
}

void KwGPathQuadraticTo(KwGPathRef path, float cx, float cy, float x, float y) {
    KwGPathBuild(path, [&](KwGBackendPath& p) { return p.quadTo({cx, cy}, {x, y}); });
}

void KwGPathCubicTo(KwGPathRef path, float c1x, float c1y, float c2x, float c2y, float x, float y) {
    KwGPathBuild(path, [&](KwGBackendPath& p) { return p.cubicTo({c1x, c1y}, {c2x, c2y}, {x, y}); });
}

void KwGPathCloseSubpath(KwGPathRef path) {
    KwGPathBuild(path, [&](KwGBackendPath& p) { return p.close(); });
}

void KwGPathAddLine(KwGPathRef path, float x1, float y1, float x2, float y2) {
    KwGPathBuild(path, [&](KwGBackendPath& p) { return p.moveTo({x1, y1}) && p.lineTo({x2, y2}); });
}

void KwGPathAddRectangle(KwGPathRef path, float x, float y, float width, float height) {
    KwGPathBuild(path, [&](KwGBackendPath& p) { return p.addRect({x, y, width, height}); });
}

void KwGPathAddRoundedRectangle(KwGPathRef path, float x, float y, float width, float height, float radius_x,
                                float radius_y) {
    KwGPathBuild(path, [&](KwGBackendPath& p) { return p.addRoundRect({x, y, width, height}, radius_x, radius_y); });
}

void KwGPathAddPolygon(KwGPathRef path, const KwGPoint* points, uint32_t count) {
    KwGPathBuild(path, [&](KwGBackendPath& p) { return p.addPolygon(points, count, true); });
}

void KwGPathAddPolyline(KwGPathRef path, const KwGPoint* points, uint32_t count) {
    KwGPathBuild(path, [&](KwGBackendPath& p) { return p.addPolygon(points, count, false); });
}

void KwGPathAddPath(KwGPathRef path, KwGPathRef other) {
    // An unusable other path makes the step fail, so the receiving path becomes invalid instead of
    // quietly lacking a part.
    KwGPathBuild(path, [&](KwGBackendPath& p) { return KwGPathIsUsable(other) && p.addPath(*other->path); });
}

// The box around an unrotated ellipse: centre (50, 40) with radii 20 and 10 gives x 30, y 30,
// width 40, height 20.
static KwGRectangle KwGOvalRectangle(float cx, float cy, float rx, float ry) {
    return {cx - rx, cy - ry, 2 * rx, 2 * ry};
}

void KwGPathAddEllipse(KwGPathRef path, float cx, float cy, float rx, float ry, float rotation) {
    KwGPathBuild(path, [&](KwGBackendPath& p) {
        // A rectangle cannot express a turned ellipse, so any other rotation is drawn as arc
        // pieces through a full turn from angle 0 and then closed.
        if (rotation == 0)
            return p.addOval(KwGOvalRectangle(cx, cy, rx, ry), true);
        return p.addArcPieces({cx, cy}, rx, ry, KwGDegreesToRadians(rotation), 0, kKwGTwoPiFloat, KwGArcBegin::kMove) &&
               p.close();
    });
}

// The arc of a rotated ellipse as cubic pieces, angles in degrees.
static bool KwGAddRotatedArc(KwGBackendPath& x_path, float cx, float cy, float rx, float ry, float rotation,
                             float start_angle, float end_angle, KwGArcBegin begin) {
    // The sweep is end minus start with its sign kept and no wrapping: 90 to 30 sweeps −60
    // degrees, and 350 to 10 sweeps −340, not 20.
    return x_path.addArcPieces({cx, cy}, rx, ry, KwGDegreesToRadians(rotation), KwGDegreesToRadians(start_angle),
                               KwGDegreesToRadians(end_angle - start_angle), begin);
}

void KwGPathAddArc(KwGPathRef path, float cx, float cy, float rx, float ry, float rotation, float start_angle,
                   float end_angle) {
    KwGPathBuild(path, [&](KwGBackendPath& p) {
        // This call takes the angles in degrees as they come, while the rotated branch converts
        // them to radians; both take a sweep, not an end angle.
        if (rotation == 0)
            return p.addArc(KwGOvalRectangle(cx, cy, rx, ry), start_angle, end_angle - start_angle);
        return KwGAddRotatedArc(p, cx, cy, rx, ry, rotation, start_angle, end_angle, KwGArcBegin::kMove);
    });
}

void KwGPathAddSector(KwGPathRef path, float cx, float cy, float rx, float ry, float rotation, float start_angle,
                      float end_angle) {
    KwGPathBuild(path, [&](KwGBackendPath& p) {
        // The centre is placed first so that the arc is joined to it and the close returns to it,
        // which makes the pie slice.
        if (!p.moveTo({cx, cy}))
            return false;
        bool drawn = rotation == 0
                         ? p.arcTo(KwGOvalRectangle(cx, cy, rx, ry), start_angle, end_angle - start_angle)
                         : KwGAddRotatedArc(p, cx, cy, rx, ry, rotation, start_angle, end_angle, KwGArcBegin::kLine);
        return drawn && p.close();
    });
}

void KwGPathAddSegment(KwGPathRef path, float cx, float cy, float rx, float ry, float rotation, float start_angle,
                       float end_angle) {
    KwGPathBuild(path, [&](KwGBackendPath& p) {
        // Unlike the sector, no point is placed at the centre, so the outline has no corner there.
        bool drawn = rotation == 0
                         ? p.arcTo(KwGOvalRectangle(cx, cy, rx, ry), start_angle, end_angle - start_angle)
                         : KwGAddRotatedArc(p, cx, cy, rx, ry, rotation, start_angle, end_angle, KwGArcBegin::kMove);
        return drawn && p.close();
    });
}

void KwGPathArcTo(KwGPathRef path, float rx, float ry, float rotation, bool large_arc, bool sweep, float x, float y) {
    // The arc starts at the last point. A zero radius gives a straight line, and an end equal to
    // the start adds nothing yet succeeds. Radii too small to span the distance are scaled up:
    // from (0, 0) to (10, 0) with radii 2, the ratio is 25 / 4 = 6.25, its root 2.5, and the radii
    // become 5.
    KwGPathBuild(path, [&](KwGBackendPath& p) {
        return KwGBackendPathArcToEndpoint(p, rx, ry, rotation, large_arc, sweep, {x, y});
    });
}

void KwGPathArcToWithRadii(KwGPathRef path, float rx, float ry, float rotation, float x, float y) {
    // The direction is taken from the last two points, so what was added before matters. With
    // fewer than two points the origin stands in for the earlier one.
    KwGPathBuild(path, [&](KwGBackendPath& p) { return KwGBackendPathArcToFollowing(p, rx, ry, rotation, {x, y}); });
}

void KwGPathArcToWithRadius(KwGPathRef path, float cx, float cy, float x, float y, float radius) {
    // Here (cx, cy) is the corner, not a centre. From (0, 0) with corner (10, 0), end (10, 10) and
    // radius 3, the path runs to (7, 0), curves to (10, 3) and goes on to (10, 10).
    KwGPathBuild(path, [&](KwGBackendPath& p) { return KwGBackendPathArcToTangent(p, {cx, cy}, {x, y}, radius); });
}

bool KwGPathGetBoundingBox(KwGPathRef path, KwGRectangle& r_bounds) {
    if (!KwGPathIsUsable(path))
        return false;
    r_bounds = path->path->bounds();
    return true;
}

bool KwGPathGetLastPoint(KwGPathRef path, KwGPoint& r_point) { return path != nullptr && path->path->lastPoint(r_point); }

bool KwGPathGetPreviousPoint(KwGPathRef path, KwGPoint& r_point) {
    // Control points count too: after a cubic, the previous point is its second control point, not
    // the point where the curve began.
    if (path == nullptr || path->path->pointCount() < 2)
        return false;
    r_point = path->path->point(path->path->pointCount() - 2);
    return true;
}

bool KwGPathTransform(KwGPathRef path, KwGAffineTransform transform) {
    // Unlike the building steps, a refused transform leaves a frozen path valid and reports false
    // instead.
    if (!KwGPathIsUsable(path) || !path->is_mutable)
        return false;
    path->path->transform(transform);
    return true;
}

bool KwGPathIterate(KwGPathRef path, KwGPathIterateCallback callback, void* context) {
    if (!KwGPathIsUsable(path))
        return false;
    // Indexed by the verb's number, so the order here must match that of KwGPathVerb.
    static const KwGPathCommand kCommands[] = {kKwGPathCommandMoveTo, kKwGPathCommandLineTo,
                                               kKwGPathCommandQuadraticTo, kKwGPathCommandCubicTo,
                                               kKwGPathCommandCloseSubpath};
    const KwGBackendPath& source = *path->path;
    uint32_t next_point = 0;
    for (uint32_t i = 0; i < source.verbCount(); i++) {
        KwGPathVerb verb = source.verb(i);
        uint32_t count = KwGBackendPath::pointsOfVerb(verb);
        // Points lie end to end for all verbs, so the offset grows by each verb's count: a move, a
        // cubic and a line start at 0, 1 and 4. The callback gets pointers into the path's own
        // storage, which it must not keep once the path changes or is freed.
        const KwGPoint* points = count == 0 ? nullptr : source.points() + next_point;
        next_point += count;
        // A callback that stops the walk gives the same false as an unusable path; a caller that
        // must tell them apart has to record it in the context.
        if (!callback(context, kCommands[uint32_t(verb)], points, count))
            return false;
    }
    // The end command is sent even for an empty path, and the callback's answer to it becomes the
    // result.
    return callback(context, kKwGPathCommandEnd, nullptr, 0);
}

// The walk behind KwGPathGetSubpaths: a counter moved on by every move command.
struct KwGSubpathWalk {
    KwGPathRef target;
    // Both ends are included. 64 bits hold any uint32_t index as well as the −1 the counter starts
    // from.
    int64_t first, last;
    int64_t subpath;
};

static bool KwGSubpathVisit(void* context, KwGPathCommand command, const KwGPoint* p, uint32_t) {
    KwGSubpathWalk& walk = *static_cast<KwGSubpathWalk*>(context);
    // Counted before the range tests, so a move belongs to the subpath it opens; the first one
    // takes the counter from −1 to 0.
    if (command == kKwGPathCommandMoveTo)
        walk.subpath++;
    // Past the range nothing more can match, so false ends the walk early instead of reading the
    // rest.
    if (command == kKwGPathCommandEnd || walk.subpath > walk.last)
        return false;
    // True skips this command but keeps the walk going. Anything before the first move is skipped
    // as well, since −1 is below any first.
    if (walk.subpath < walk.first)
        return true;
    switch (command) {
    case kKwGPathCommandMoveTo:
        KwGPathMoveTo(walk.target, p[0].x, p[0].y);
        break;
    case kKwGPathCommandLineTo:
        KwGPathLineTo(walk.target, p[0].x, p[0].y);
        break;
    case kKwGPathCommandQuadraticTo:
        KwGPathQuadraticTo(walk.target, p[0].x, p[0].y, p[1].x, p[1].y);
        break;
    case kKwGPathCommandCubicTo:
        KwGPathCubicTo(walk.target, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
        break;
    case kKwGPathCommandCloseSubpath:
        KwGPathCloseSubpath(walk.target);
        break;
    case kKwGPathCommandEnd:
        break;
    }
    // The building calls return nothing, so a target that could not grow is noticed here and stops
    // the walk.
    return KwGPathIsValid(walk.target);
}

bool KwGPathGetSubpaths(KwGPathRef path, uint32_t first, uint32_t last, KwGPathRef& r_subpaths) {
    r_subpaths = nullptr;
    KwGPathRef target;
    // The source is tested first, so no target is made that would then need releasing.
    if (!KwGPathIsUsable(path) || !KwGPathCreateMutable(target))
        return false;
    KwGSubpathWalk walk = {target, first, last, -1};
    // The result is ignored because the visitor answers false at the end command even when all
    // went well; the target's validity tells success from failure. With first and last both 1 and
    // three subpaths, the walk skips subpath 0, copies 1 and stops at the move of 2.
    KwGPathIterate(path, KwGSubpathVisit, &walk);
    if (!KwGPathIsValid(target)) {
        KwGPathRelease(target);
        return false;
    }
    // A range that matches no subpath still succeeds, with an empty path. The result is mutable
    // and the caller owns its one reference.
    r_subpaths = target;
    return true;
}

bool KwGPathThicken(KwGPathRef, const KwGStrokeStyle&, KwGPathRef& r_path) {
    r_path = nullptr;
    return false;
}

bool KwGPathFlatten(KwGPathRef, float, KwGPathRef& r_path) {
    r_path = nullptr;
    return false;
}

bool KwGPathSimplify(KwGPathRef, KwGPathRef& r_path) {
    r_path = nullptr;
    return false;
}
}
