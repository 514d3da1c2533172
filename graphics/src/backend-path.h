// The raster back end's path: verbs and points of lines, quadratics and cubics, with its primitive shapes.
#pragma once

#include "graphics-geometry.h"

enum class KwGPathVerb : uint8_t {
    kMove,  // one point
    kLine,  // one point
    kQuad,  // control point, end point
    kCubic, // two control points, end point
    kClose, // no point
};

enum class KwGFillType : uint8_t { kWinding, kEvenOdd };

// How a run of arc pieces joins the path before it.
enum class KwGArcBegin : uint8_t { kNothing, kMove, kLine };

// Points are stored per verb, in order, without the starting point of a segment (which is the
// end of the one before). Every segment follows a move: a segment added to an empty path or
// after a close first moves to the last subpath's start (or to (0, 0)). Growth goes through the
// foundation allocator; a building call answers false, changing nothing, when memory runs out.
class KwGBackendPath {
  public:
    KwGBackendPath() = default;
    KwGBackendPath(const KwGBackendPath&) = delete;
    KwGBackendPath& operator=(const KwGBackendPath&) = delete;
    ~KwGBackendPath();

    bool moveTo(KwGPoint p);
    bool lineTo(KwGPoint p);
    bool quadTo(KwGPoint control, KwGPoint end);
    bool cubicTo(KwGPoint control1, KwGPoint control2, KwGPoint end);
    bool close();

    bool addRect(KwGRectangle rect); // clockwise from the top-left corner, closed
    bool addRoundRect(KwGRectangle rect, float rx, float ry);
    bool addOval(KwGRectangle rect, bool clockwise); // from angle 0 (the right end), closed
    // A new subpath along the oval from the start over the sweep (degrees); nothing for a sweep of
    // 0 or an empty oval, the whole oval for a sweep of 360 degrees or more either way.
    bool addArc(KwGRectangle oval, float start_degrees, float sweep_degrees);
    // The same arc joined to the current point by a line (a move when the path is empty).
    bool arcTo(KwGRectangle oval, float start_degrees, float sweep_degrees);
    bool addPolygon(const KwGPoint* points, uint32_t count, bool closed);
    bool addPath(const KwGBackendPath& other);
    // Cubic pieces of at most a quarter turn of an ellipse rotated by `rotation` (radians) around
    // the centre, from angle `start` over `sweep` (radians).
    bool addArcPieces(KwGPoint centre, float rx, float ry, double rotation, double start, double sweep,
                      KwGArcBegin begin);

    bool isEmpty() const { return verb_count_ == 0; }
    uint32_t verbCount() const { return verb_count_; }
    KwGPathVerb verb(uint32_t index) const { return verbs_[index]; }
    uint32_t pointCount() const { return point_count_; }
    KwGPoint point(uint32_t index) const { return points_[index]; }
    const KwGPoint* points() const { return points_; }
    bool lastPoint(KwGPoint& r_point) const;
    KwGRectangle bounds() const; // of every point, control points included
    KwGFillType fillType() const { return fill_type_; }
    void setFillType(KwGFillType type) { fill_type_ = type; }
    void transform(const KwGAffineTransform& transform);
    bool operator==(const KwGBackendPath& other) const;

    static uint32_t pointsOfVerb(KwGPathVerb verb);

  private:
    bool reserve(uint32_t verbs, uint32_t points);
    bool appendSegment(KwGPathVerb verb, const KwGPoint* points, uint32_t count);

    KwGPathVerb* verbs_ = nullptr;
    KwGPoint* points_ = nullptr;
    uint32_t verb_count_ = 0, verb_capacity_ = 0;
    uint32_t point_count_ = 0, point_capacity_ = 0;
    int64_t last_move_point_ = -1; // index of the current subpath's start point, -1 before any
    bool subpath_open_ = false;    // false before the first move and after a close
    KwGFillType fill_type_ = KwGFillType::kWinding;
};
