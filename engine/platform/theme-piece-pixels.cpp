// A theme piece's size in device pixels and the window of it the clip shows.
#include "platform/theme-piece-pixels.h"

#include <algorithm>
#include <cmath>

namespace {
// A capture's side: 8192 pixels of 32 bits make 256 MB for a square one, and the capture takes
// three such buffers.
constexpr double kLargestCapture = 8192;
// The whole piece's side, which only positions the window: kept where GDI coordinates and the
// arithmetic here stay exact.
constexpr double kLargestPiece = 1 << 24;

struct Span {
    int32_t whole, low, high;
};

// One axis: the piece from `start` over `length` user units, `scale` device pixels a unit, and
// the clip from `clip_low` to `clip_high` in user units.
Span SpanOf(double start, double length, double scale, double clip_low, double clip_high) {
    double seen = std::min(start + length, clip_high) - std::max(start, clip_low);
    if (seen <= 0 || scale <= 0 || !std::isfinite(scale))
        return {1, 0, 0};
    double pixels = std::min({length * scale, kLargestCapture * length / seen, kLargestPiece});
    auto whole = int32_t(std::max(std::ceil(pixels), 1.0));
    double pixels_per_unit = whole / length;
    auto low =
        int32_t(std::clamp(std::floor((clip_low - start) * pixels_per_unit), 0.0, double(whole)));
    auto high =
        int32_t(std::clamp(std::ceil((clip_high - start) * pixels_per_unit), 0.0, double(whole)));
    return {whole, low, std::max(low, high)};
}
} // namespace

KwThemePieceWindow KwThemePieceWindowOf(const KwGAffineTransform& device, KwGRectangle device_clip,
                                        KwRectangle rect) {
    KwThemePieceWindow none{{1, 1}, {0, 0, 0, 0}};
    double determinant = double(device.a) * device.d - double(device.b) * device.c;
    if (rect.width == 0 || rect.height == 0 || determinant == 0 || device_clip.width <= 0 ||
        device_clip.height <= 0)
        return none;
    // The clip seen from the piece's side: under a turned transform, the bounds of its corners.
    KwGRectangle clip =
        KwGRectangleApplyAffineTransform(device_clip, KwGAffineTransformInvert(device));
    Span across = SpanOf(rect.x, rect.width, std::hypot(device.a, device.b), clip.x,
                         double(clip.x) + clip.width);
    Span down = SpanOf(rect.y, rect.height, std::hypot(device.c, device.d), clip.y,
                       double(clip.y) + clip.height);
    return {{uint32_t(across.whole), uint32_t(down.whole)},
            {across.low, down.low, across.high, down.high}};
}

bool KwThemePieceWindowIsEmpty(const KwThemePieceWindow& window) {
    return window.box.right <= window.box.left || window.box.bottom <= window.box.top;
}

KwGRectangle KwThemePieceWindowRect(KwRectangle rect, const KwThemePieceWindow& window) {
    double units_x = double(rect.width) / window.whole.width;
    double units_y = double(rect.height) / window.whole.height;
    const KwThemePieceBox& box = window.box;
    return {float(rect.x + box.left * units_x), float(rect.y + box.top * units_y),
            float((box.right - box.left) * units_x), float((box.bottom - box.top) * units_y)};
}

KwThemePieceBox KwThemePieceBoxOf(KwRectangle piece, KwThemePieceSize size, KwRectangle inner) {
    if (piece.width == 0 || piece.height == 0)
        return {0, 0, 0, 0};
    double scale_x = double(size.width) / piece.width, scale_y = double(size.height) / piece.height;
    return {int32_t(std::floor((inner.x - piece.x) * scale_x)),
            int32_t(std::floor((inner.y - piece.y) * scale_y)),
            int32_t(std::ceil((inner.x + inner.width - piece.x) * scale_x)),
            int32_t(std::ceil((inner.y + inner.height - piece.y) * scale_y))};
}
