// A theme piece's size in device pixels.
#include "platform/theme-piece-pixels.h"

#include <algorithm>
#include <cmath>

KwThemePieceSize KwThemePieceDeviceSize(const KwGAffineTransform& device, KwRectangle rect) {
    constexpr double kLargest = 8192;
    double scale_x = std::hypot(device.a, device.b), scale_y = std::hypot(device.c, device.d);
    return {uint32_t(std::clamp(std::ceil(rect.width * scale_x), 1.0, kLargest)),
            uint32_t(std::clamp(std::ceil(rect.height * scale_y), 1.0, kLargest))};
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
