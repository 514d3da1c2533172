// The back end's path storage, its primitive shapes and the cubic pieces of elliptic arcs.
#include "backend-path.h"

#include "foundation.h"
#include "geometry-internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The control-point factor of a cubic quarter circle used by the primitive rounded corners.
constexpr float kKwGQuarterCircleKappa = 0.5522847498f;
// The factor the arc pieces use for an exact quarter turn.
constexpr float kKwGArcQuarterKappa = 0.551784f;

KwGBackendPath::~KwGBackendPath() {
    KwMemoryDeleteArray(verbs_);
    KwMemoryDeleteArray(points_);
}

// Points are stored without per-verb offsets, so a reader such as addPath finds a verb's points by
// summing these counts over the verbs before it. A segment counts only its own points, as it
// starts at the last point before it.
uint32_t KwGBackendPath::pointsOfVerb(KwGPathVerb verb) {
    switch (verb) {
    case KwGPathVerb::kMove:
    case KwGPathVerb::kLine:
        return 1;
    case KwGPathVerb::kQuad:
        return 2;
    case KwGPathVerb::kCubic:
        return 3;
    case KwGPathVerb::kClose:
        break;
    }
    return 0;
}

// Takes the needed size in 64 bits so that a count plus an addition near the 32-bit limit cannot
// wrap to a small number. Doubling keeps repeated appends cheap: from a capacity of 16, needing 17
// asks for 32, while needing 40 asks for 40.
template <typename T> static bool KwGGrow(T*& x_items, uint32_t& x_capacity, uint64_t needed) {
    if (needed <= x_capacity)
        return true;
    uint64_t capacity = std::max<uint64_t>({needed, uint64_t(x_capacity) * 2, 16});
    // Bounds the array's byte size to 32 bits; a larger request is refused before the array is
    // touched.
    if (capacity > UINT32_MAX / sizeof(T))
        return false;
    return KwMemoryReallocateArray(uint32_t(capacity), x_items, x_capacity);
}

// The arguments are additions to the present counts, not totals. Only capacities change here, so a
// failure leaves the path's contents as they were.
bool KwGBackendPath::reserve(uint32_t verbs, uint32_t points) {
    return KwGGrow(verbs_, verb_capacity_, uint64_t(verb_count_) + verbs) &&
           KwGGrow(points_, point_capacity_, uint64_t(point_count_) + points);
}

bool KwGBackendPath::moveTo(KwGPoint p) {
    if (!reserve(1, 1))
        return false;
    // Kept as an index rather than a pointer, so it stays right when the point array is
    // reallocated.
    last_move_point_ = point_count_;
    subpath_open_ = true;
    verbs_[verb_count_++] = KwGPathVerb::kMove;
    points_[point_count_++] = p;
    return true;
}

bool KwGBackendPath::appendSegment(KwGPathVerb verb, const KwGPoint* points, uint32_t count) {
    // One verb and one point more than the segment itself needs: this covers the move that may be
    // put in below, whose result can therefore be ignored.
    if (!reserve(2, count + 1))
        return false;
    if (!subpath_open_) { // continue from where the last subpath began, or from the origin
        // After a closed rectangle at (10, 20), a line to (50, 50) first stores a move to (10,
        // 20), so that every subpath in the arrays begins with a move.
        KwGPoint start = last_move_point_ < 0 ? KwGPoint{0, 0} : points_[last_move_point_];
        moveTo(start);
    }
    verbs_[verb_count_++] = verb;
    std::memcpy(points_ + point_count_, points, sizeof(KwGPoint) * count);
    point_count_ += count;
    return true;
}

bool KwGBackendPath::lineTo(KwGPoint p) { return appendSegment(KwGPathVerb::kLine, &p, 1); }

bool KwGBackendPath::quadTo(KwGPoint control, KwGPoint end) {
    KwGPoint points[2] = {control, end};
    return appendSegment(KwGPathVerb::kQuad, points, 2);
}

bool KwGBackendPath::cubicTo(KwGPoint control1, KwGPoint control2, KwGPoint end) {
    KwGPoint points[3] = {control1, control2, end};
    return appendSegment(KwGPathVerb::kCubic, points, 3);
}

bool KwGBackendPath::close() {
    if (!subpath_open_)
        return true; // nothing to close
    if (!reserve(1, 0))
        return false;
    verbs_[verb_count_++] = KwGPathVerb::kClose;
    // The index of the last move is left alone, because a segment added after the close takes its
    // start from it.
    subpath_open_ = false;
    return true;
}

bool KwGBackendPath::addRect(KwGRectangle r) {
    float right = r.x + r.width, bottom = r.y + r.height;
    return reserve(5, 4) && moveTo({r.x, r.y}) && lineTo({right, r.y}) && lineTo({right, bottom}) &&
           lineTo({r.x, bottom}) && close();
}

bool KwGBackendPath::addRoundRect(KwGRectangle r, float rx, float ry) {
    // Each axis is limited on its own, so corners may turn elliptical: radii of 15 by 15 in a 100
    // by 20 rectangle become 15 by 10.
    rx = std::min(rx, r.width / 2);
    ry = std::min(ry, r.height / 2);
    // Written as a negated test so that a NaN radius, like a zero or negative one, gives a plain
    // rectangle.
    if (!(rx > 0 && ry > 0))
        return addRect(r);
    float right = r.x + r.width, bottom = r.y + r.height;
    float kx = rx * kKwGQuarterCircleKappa, ky = ry * kKwGQuarterCircleKappa;
    // Ten verbs: a move, four lines, four cubics and a close. The points are 1 + 4 + 4 × 3 = 17.
    return reserve(10, 17) && moveTo({r.x + rx, r.y}) && lineTo({right - rx, r.y}) &&
           cubicTo({right - rx + kx, r.y}, {right, r.y + ry - ky}, {right, r.y + ry}) &&
           lineTo({right, bottom - ry}) &&
           cubicTo({right, bottom - ry + ky}, {right - rx + kx, bottom}, {right - rx, bottom}) &&
           lineTo({r.x + rx, bottom}) && cubicTo({r.x + rx - kx, bottom}, {r.x, bottom - ry + ky}, {r.x, bottom - ry}) &&
           lineTo({r.x, r.y + ry}) && cubicTo({r.x, r.y + ry - ky}, {r.x + rx - kx, r.y}, {r.x + rx, r.y}) && close();
}

static KwGPoint KwGRectangleCentre(KwGRectangle r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// Starts at the middle of the right edge. With y pointing down, a positive sweep heads for the
// bottom edge first, which is clockwise on screen.
bool KwGBackendPath::addOval(KwGRectangle r, bool clockwise) {
    float sweep = clockwise ? kKwGTwoPiFloat : -kKwGTwoPiFloat;
    return addArcPieces(KwGRectangleCentre(r), r.width / 2, r.height / 2, 0, 0, sweep, KwGArcBegin::kMove) && close();
}

bool KwGBackendPath::addArc(KwGRectangle oval, float start_degrees, float sweep_degrees) {
    if (sweep_degrees == 0 || oval.width <= 0 || oval.height <= 0)
        return true;
    // A full turn or more becomes one closed oval, and the start angle is then ignored. Shorter
    // arcs stay open subpaths.
    if (sweep_degrees >= 360 || sweep_degrees <= -360)
        return addOval(oval, sweep_degrees > 0);
    return addArcPieces(KwGRectangleCentre(oval), oval.width / 2, oval.height / 2, 0,
                        KwGDegreesToRadians(start_degrees), KwGDegreesToRadians(sweep_degrees), KwGArcBegin::kMove);
}

// Joins the arc to the existing path with a line to its first point. Unlike addArc, a sweep of
// zero still adds that line, and a sweep past a full turn is not cut to one oval.
bool KwGBackendPath::arcTo(KwGRectangle oval, float start_degrees, float sweep_degrees) {
    if (oval.width <= 0 || oval.height <= 0)
        return true;
    return addArcPieces(KwGRectangleCentre(oval), oval.width / 2, oval.height / 2, 0,
                        KwGDegreesToRadians(start_degrees), KwGDegreesToRadians(sweep_degrees),
                        isEmpty() ? KwGArcBegin::kMove : KwGArcBegin::kLine);
}

bool KwGBackendPath::addPolygon(const KwGPoint* points, uint32_t count, bool closed) {
    if (count == 0)
        return true;
    if (!reserve(count + 1, count) || !moveTo(points[0]))
        return false;
    for (uint32_t i = 1; i < count; i++)
        lineTo(points[i]);
    return !closed || close();
}

bool KwGBackendPath::addPath(const KwGBackendPath& other) {
    // Counts first: adding a path to itself must stop at its old end.
    uint32_t verbs = other.verb_count_, points = other.point_count_;
    if (!reserve(verbs, points))
        return false;
    uint32_t next_point = 0;
    for (uint32_t i = 0; i < verbs; i++) {
        KwGPathVerb verb = other.verbs_[i];
        uint32_t count = pointsOfVerb(verb);
        const KwGPoint* p = other.points_ + next_point;
        next_point += count;
        switch (verb) {
        // Replaying moves and closes through the methods, not copying the arrays whole, keeps this
        // path's last move index and open flag in step with what was added. The fill type is not
        // taken over.
        case KwGPathVerb::kMove:
            moveTo(p[0]);
            break;
        case KwGPathVerb::kClose:
            close();
            break;
        default:
            appendSegment(verb, p, count); // room was reserved, so this cannot fail
            break;
        }
    }
    return true;
}

// Rotates (x, y) by the angle whose cosine and sine are given, then moves it by the centre.
static KwGPoint KwGPlaceOnEllipse(double x, double y, double cosine, double sine, KwGPoint centre) {
    return {float(x * cosine - y * sine + centre.x), float(x * sine + y * cosine + centre.y)};
}

// Angles are in radians, and the start is the ellipse's parameter before rotation, not the
// direction seen from the centre when the radii differ. Any other begin value than move or line
// adds no first point, so the path must already end there. A failure part way leaves the pieces
// added so far.
bool KwGBackendPath::addArcPieces(KwGPoint centre, float rx, float ry, double rotation, double start, double sweep,
                                  KwGArcBegin begin) {
    double cos_phi = std::cos(rotation), sin_phi = std::sin(rotation);
    double angle = std::fmod(start, double(kKwGTwoPiFloat));
    auto at = [&](double alpha) {
        return KwGPlaceOnEllipse(rx * std::cos(alpha), ry * std::sin(alpha), cos_phi, sin_phi, centre);
    };
    auto beginWith = [&](KwGPoint p) {
        if (begin == KwGArcBegin::kMove)
            return moveTo(p);
        if (begin == KwGArcBegin::kLine)
            return lineTo(p);
        return true;
    };
    if (!beginWith(at(angle)))
        return false;
    // Pieces of at most a quarter turn (the 32-bit float π/2), all in the sweep's direction.
    double direction = sweep < 0 ? -1 : 1;
    double remaining = sweep * direction;
    // Past two turns the arc only retraces the ellipse: keep two to four turns with the same end
    // and the same parity of turns (what an even-odd fill sees), so that a huge sweep cannot run
    // on without end. An infinite sweep becomes NaN and adds nothing.
    constexpr double kTwoTurns = 4 * M_PI;
    // Nine turns, 18π, become 4π + 2π, or three turns: still odd, with the same end.
    if (remaining > 2 * kTwoTurns)
        remaining = kTwoTurns + std::fmod(remaining, kTwoTurns);
    while (remaining > 0) {
        double magnitude = remaining < kKwGHalfPiFloat ? remaining : double(kKwGHalfPiFloat);
        double piece = magnitude * direction;
        // The exact comparison holds because a full piece was assigned from this very constant.
        // The factor carries the sweep's sign: an eighth turn gives 4/3 · tan(π/16), about 0.265,
        // or its negative when swept backwards.
        float k = magnitude == kKwGHalfPiFloat ? float(direction) * kKwGArcQuarterKappa
                                               : 4.0f / 3.0f * std::tan(float(piece) / 4.0f);
        double m = double(k) * rx, l = double(k) * ry;
        double end = angle + piece;
        double cos_a = std::cos(angle), sin_a = std::sin(angle), cos_e = std::cos(end), sin_e = std::sin(end);
        // Each control point lies along the ellipse's tangent, forward from the start and back
        // from the end. For radii of 100 about the origin, the quarter from angle 0 gets controls
        // near (100, 55.2) and (55.2, 100).
        KwGPoint control1 = KwGPlaceOnEllipse(rx * cos_a - m * sin_a, ry * sin_a + l * cos_a, cos_phi, sin_phi, centre);
        KwGPoint control2 = KwGPlaceOnEllipse(rx * cos_e + m * sin_e, ry * sin_e - l * cos_e, cos_phi, sin_phi, centre);
        if (!cubicTo(control1, control2, at(end)))
            return false;
        angle = end;
        remaining -= magnitude;
    }
    return true;
}

// Gives the last stored point, which after a close is not where the subpath began: after addRect
// it is the bottom left corner.
bool KwGBackendPath::lastPoint(KwGPoint& r_point) const {
    if (point_count_ == 0)
        return false;
    r_point = points_[point_count_ - 1];
    return true;
}

// Takes in control points as well, so the box encloses the curves but may be larger: a quad from
// (0, 0) by (50, 100) to (100, 0) reports a height of 100 though it only reaches 50.
KwGRectangle KwGBackendPath::bounds() const {
    if (point_count_ == 0)
        return {0, 0, 0, 0};
    KwGPoint low = points_[0], high = points_[0];
    for (uint32_t i = 1; i < point_count_; i++) {
        low = {std::min(low.x, points_[i].x), std::min(low.y, points_[i].y)};
        high = {std::max(high.x, points_[i].x), std::max(high.y, points_[i].y)};
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Moving the control points is enough, since an affine map of a Bézier curve is the curve of its
// mapped points.
void KwGBackendPath::transform(const KwGAffineTransform& transform) {
    for (uint32_t i = 0; i < point_count_; i++)
        points_[i] = KwGPointApplyAffineTransform(points_[i], transform);
}

bool KwGBackendPath::operator==(const KwGBackendPath& other) const {
    if (fill_type_ != other.fill_type_ || verb_count_ != other.verb_count_ || point_count_ != other.point_count_)
        return false;
    if (verb_count_ != 0 && std::memcmp(verbs_, other.verbs_, verb_count_) != 0)
        return false;
    // Compared as floats, not bytes: 0 and -0 match, while a path holding a NaN differs even from
    // itself.
    for (uint32_t i = 0; i < point_count_; i++)
        if (points_[i].x != other.points_[i].x || points_[i].y != other.points_[i].y)
            return false;
    return true;
}
