// Arcs defined by their end points: the endpoint elliptic arc, the arc that follows the previous segment, the tangent arc.
#include "path-internal.h"

#include "geometry-internal.h"

#include <algorithm>
#include <cmath>

namespace {

struct KwGVector {
    double x, y;
};

// The signed angle from u to v: acos of the normalised dot product, negative when v turns
// clockwise from u in the mathematical sense.
double KwGVectorAngle(KwGVector u, KwGVector v) {
    double quotient = (u.x * v.x + u.y * v.y) / (std::hypot(u.x, u.y) * std::hypot(v.x, v.y));
    double angle = std::acos(std::clamp(quotient, -1.0, 1.0));
    return u.x * v.y - u.y * v.x < 0 ? -angle : angle;
}

// The ellipse through the start and end points in the frame rotated by −φ around their midpoint.
struct KwGEndpointEllipse {
    KwGPoint start;
    KwGVector midpoint;
    double phi, cos_phi, sin_phi; // the rotation, radians
    double rx, ry;
    double x1, y1;  // start − midpoint, rotated by −φ
    double cx, cy;  // the centre in the rotated frame, for the positive root
};

// Steps shared by both elliptic arcs. False when the arc is a line or nothing, which it then adds.
bool KwGEndpointEllipseFind(KwGBackendPath& x_path, float rx, float ry, float rotation, KwGPoint end,
                            KwGEndpointEllipse& r_ellipse, bool& r_added) {
    r_added = true;
    if (rx == 0 || ry == 0) {
        r_added = x_path.lineTo(end);
        return false;
    }
    KwGPoint start = {0, 0};
    x_path.lastPoint(start);
    if (start.x == end.x && start.y == end.y)
        return false;
    KwGEndpointEllipse& e = r_ellipse;
    e.phi = KwGDegreesToRadians(rotation);
    e.start = start;
    e.cos_phi = std::cos(e.phi);
    e.sin_phi = std::sin(e.phi);
    e.midpoint = {(double(start.x) + end.x) / 2, (double(start.y) + end.y) / 2};
    double dx = start.x - e.midpoint.x, dy = start.y - e.midpoint.y;
    e.x1 = e.cos_phi * dx + e.sin_phi * dy;
    e.y1 = -e.sin_phi * dx + e.cos_phi * dy;
    e.rx = std::fabs(rx);
    e.ry = std::fabs(ry);
    double rx2 = e.rx * e.rx, ry2 = e.ry * e.ry, x12 = e.x1 * e.x1, y12 = e.y1 * e.y1;
    double lambda = x12 / rx2 + y12 / ry2;
    if (lambda > 1) {
        e.rx *= std::sqrt(lambda);
        e.ry *= std::sqrt(lambda);
        e.cx = e.cy = 0;
        return true;
    }
    // Near Λ = 1 rounding can take the radicand slightly below 0, where the root must be 0.
    double denominator = rx2 * y12 + ry2 * x12;
    double radicand = denominator == 0 ? 0 : (rx2 * ry2 - rx2 * y12 - ry2 * x12) / denominator;
    double c = std::sqrt(std::max(0.0, radicand));
    e.cx = c * e.rx * e.y1 / e.ry;
    e.cy = -c * e.ry * e.x1 / e.rx;
    return true;
}

// Adds the arc around the rotated-frame centre (cx, cy), from the start point to the end point.
bool KwGEndpointEllipseAdd(KwGBackendPath& x_path, const KwGEndpointEllipse& e, double cx, double cy, bool sweep) {
    KwGPoint centre = {float(e.cos_phi * cx - e.sin_phi * cy + e.midpoint.x),
                       float(e.sin_phi * cx + e.cos_phi * cy + e.midpoint.y)};
    KwGVector u1 = {(e.x1 - cx) / e.rx, (e.y1 - cy) / e.ry};
    KwGVector u2 = {(-e.x1 - cx) / e.rx, (-e.y1 - cy) / e.ry};
    double theta = KwGVectorAngle({1, 0}, u1);
    double delta = std::fmod(KwGVectorAngle(u1, u2), double(kKwGTwoPiFloat));
    if (sweep && delta < 0)
        delta += 6.283185307179586;
    else if (!sweep && delta > 0)
        delta -= 6.283185307179586;
    return x_path.addArcPieces(centre, float(e.rx), float(e.ry), e.phi, theta, delta,
                               KwGArcBegin::kNothing);
}

} // namespace

bool KwGBackendPathArcToEndpoint(KwGBackendPath& x_path, float rx, float ry, float rotation, bool large_arc,
                                 bool sweep, KwGPoint end) {
    KwGEndpointEllipse e;
    bool added;
    if (!KwGEndpointEllipseFind(x_path, rx, ry, rotation, end, e, added))
        return added;
    double sign = large_arc == sweep ? -1 : 1;
    return KwGEndpointEllipseAdd(x_path, e, sign * e.cx, sign * e.cy, sweep);
}

bool KwGBackendPathArcToFollowing(KwGBackendPath& x_path, float rx, float ry, float rotation, KwGPoint end) {
    KwGEndpointEllipse e;
    bool added;
    if (!KwGEndpointEllipseFind(x_path, rx, ry, rotation, end, e, added))
        return added;
    KwGPoint previous = {0, 0};
    uint32_t count = x_path.pointCount();
    if (count >= 2)
        previous = x_path.point(count - 2);
    double cx = e.cx, cy = e.cy;
    bool sweep = true;
    if (previous.x != e.start.x || previous.y != e.start.y) {
        double dx = double(e.start.x) - previous.x, dy = double(e.start.y) - previous.y;
        KwGVector incoming = {e.cos_phi * dx + e.sin_phi * dy, -e.sin_phi * dx + e.cos_phi * dy};
        // Of the two centres, keep the one whose tangent at the start deviates least from the
        // incoming direction, either way along the tangent.
        double best_folded = 0, best_deviation = 0;
        for (int candidate = 0; candidate < 2; candidate++) {
            double ccx = candidate == 0 ? e.cx : -e.cx, ccy = candidate == 0 ? e.cy : -e.cy;
            KwGVector tangent = {e.rx * (e.y1 - ccy) / e.ry, -e.ry * (e.x1 - ccx) / e.rx};
            double deviation = std::fabs(KwGVectorAngle(incoming, tangent));
            double folded = std::min(deviation, M_PI - deviation);
            if (candidate == 0 || folded < best_folded) {
                best_folded = folded;
                best_deviation = deviation;
                cx = ccx;
                cy = ccy;
            }
        }
        sweep = M_PI - best_deviation < best_deviation;
    }
    return KwGEndpointEllipseAdd(x_path, e, cx, cy, sweep);
}

bool KwGBackendPathArcToTangent(KwGBackendPath& x_path, KwGPoint corner, KwGPoint end, float radius) {
    KwGPoint current = {0, 0};
    x_path.lastPoint(current);
    KwGVector a = {double(current.x) - corner.x, double(current.y) - corner.y};
    KwGVector b = {double(end.x) - corner.x, double(end.y) - corner.y};
    double length_a = std::hypot(a.x, a.y), length_b = std::hypot(b.x, b.y);
    // A corner on the current point or on the end has no angle (0 / 0): the arc collapses into it.
    if (length_a == 0 || length_b == 0)
        return x_path.lineTo(corner) && x_path.lineTo(end);
    double alpha = KwGVectorAngle(a, b);
    double d = std::fabs(radius / std::tan(alpha / 2));
    KwGPoint first = length_a <= d ? current
                                   : KwGPoint{float(corner.x + d * a.x / length_a), float(corner.y + d * a.y / length_a)};
    KwGPoint second = length_b <= d ? end
                                    : KwGPoint{float(corner.x + d * b.x / length_b), float(corner.y + d * b.y / length_b)};
    return x_path.lineTo(first) && KwGBackendPathArcToEndpoint(x_path, radius, radius, 0, false, alpha < 0, second) &&
           x_path.lineTo(end);
}
