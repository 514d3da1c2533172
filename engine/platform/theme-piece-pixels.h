// The pixels a native theme draws a piece into: at the drawing context's device size of the
// piece, so that scaled stacks keep sharp themed controls, the picture then drawn back over the
// piece's rectangle.
#pragma once

#include "base/rectangle.h"

#include "graphics.h"

#include <cstdint>

struct KwThemePieceSize {
    uint32_t width, height;
};

// The rectangle's size under the device transform's scale along each axis, rounded up, at least
// 1 and at most 8192 pixels a side.
KwThemePieceSize KwThemePieceDeviceSize(const KwGAffineTransform& device, KwRectangle rect);

// An edge-exclusive box in the piece's pixels.
struct KwThemePieceBox {
    int32_t left, top, right, bottom;
};
// Where a rectangle of the context's coordinates (one left out of the piece) falls in the
// pixels of the piece drawn at the size: its edges scaled outwards to whole pixels.
KwThemePieceBox KwThemePieceBoxOf(KwRectangle piece, KwThemePieceSize size, KwRectangle inner);
