// Arcs and rounded rectangles in whole half pixels.
#include "render/half-pixel-shapes.h"

#include <algorithm>
#include <cmath>

namespace {

// Exact at the quarters, where the library's sine and cosine are a rounding error off 0 and the
// truncation of a coordinate there would lose a half pixel.
double Cosine(uint32_t degrees) {
    // The division numbers the quarter and the modulo wraps it, as an arc's end can pass 360: 450
    // / 90 = 5, which wraps to 1 and gives 0.
    static constexpr double kQuarters[] = {1, 0, -1, 0};
    return degrees % 90 == 0 ? kQuarters[degrees / 90 % 4] : std::cos(degrees * M_PI / 180);
}

double Sine(uint32_t degrees) {
    static constexpr double kQuarters[] = {0, 1, 0, -1};
    return degrees % 90 == 0 ? kQuarters[degrees / 90 % 4] : std::sin(degrees * M_PI / 180);
}

// Cuts toward zero, so 2.7 gives 2 and -2.7 gives -2.
int32_t Truncate(double value) {
    return int32_t(std::trunc(value));
}

} // namespace

void KwHalfPixelArc(KwHalfPixelSink& sink, int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                    uint32_t start, uint32_t angle) {
    uint32_t remaining = std::min<uint32_t>(angle, 360);
    uint32_t a1 = start % 360;
    bool first = true;
    while (remaining > 0) {
        // Each piece ends at the next quarter or at the arc's end. A start of 45 with a full turn
        // gives 45, 90, 90, 90 and 45, the five pieces of kKwHalfPixelArcMaxPieces.
        uint32_t length = std::min(90 - a1 % 90, remaining);
        uint32_t a2 = a1 + length;
        int32_t kx, ky;
        // A whole quarter uses the same integer control distance as the rounded rectangle, so
        // their corners match.
        if (length == 90) {
            kx = KwHalfPixelQuarterControl(rx);
            ky = KwHalfPixelQuarterControl(ry);
        } else {
            // The control distance is 4/3 of the tangent of a quarter of the piece's angle. For 45
            // degrees and a radius of 100 it is 26.5, cut to 26.
            double t = std::tan(length * M_PI / 720);
            kx = Truncate(rx * 4 * t / 3);
            ky = Truncate(ry * 4 * t / 3);
        }
        // The sine is subtracted because y grows downward while angles run counterclockwise.
        int32_t x0 = Truncate(cx + rx * Cosine(a1)), y0 = Truncate(cy - ry * Sine(a1));
        int32_t x3 = Truncate(cx + rx * Cosine(a2)), y3 = Truncate(cy - ry * Sine(a2));
        if (first)
            sink.moveTo(x0, y0);
        first = false;
        sink.cubicTo(Truncate(x0 - kx * Sine(a1)), Truncate(y0 - ky * Cosine(a1)),
                     Truncate(x3 + kx * Sine(a2)), Truncate(y3 + ky * Cosine(a2)), x3, y3);
        remaining -= length;
        a1 = a2;
    }
    if (angle >= 360)
        sink.close();
}

void KwHalfPixelRoundRect(KwHalfPixelSink& sink, int32_t x, int32_t y, int32_t width,
                          int32_t height, int32_t rx, int32_t ry) {
    // The radii are used as given, so the caller keeps each within half its side. For x 0, width
    // 100 and rx 20, kx is 11: the first corner leaves the top edge at 80, with its control point
    // at 91, and ends at 100.
    int32_t kx = KwHalfPixelQuarterControl(rx), ky = KwHalfPixelQuarterControl(ry);
    int32_t right = x + width, bottom = y + height;
    sink.moveTo(right - rx, y);
    sink.cubicTo(right - rx + kx, y, right, y + ry - ky, right, y + ry);
    sink.lineTo(right, bottom - ry);
    sink.cubicTo(right, bottom - ry + ky, right - rx + kx, bottom, right - rx, bottom);
    sink.lineTo(x + rx, bottom);
    sink.cubicTo(x + rx - kx, bottom, x, bottom - ry + ky, x, bottom - ry);
    sink.lineTo(x, y + ry);
    sink.cubicTo(x, y + ry - ky, x + rx - kx, y, x + rx, y);
    sink.close();
}
