// The pixels a native theme draws a piece into: at the drawing context's device scale of the
// piece, so that scaled stacks keep sharp themed controls, and only the window of them that the
// context's clip lets show, so that a large piece or a small repaint costs no more than what is
// seen. The picture then goes back over the window's place in the piece's rectangle.
#pragma once

#include "base/rectangle.h"

#include "graphics.h"

#include <cstdint>

struct KwThemePieceSize {
    uint32_t width, height;
};

// An edge-exclusive box in the piece's pixels.
struct KwThemePieceBox {
    int32_t left, top, right, bottom;
};

// The whole piece's size in device pixels (at least 1 a side) and the box of it to capture.
struct KwThemePieceWindow {
    KwThemePieceSize whole;
    KwThemePieceBox box;
};

// The piece's rectangle under the device transform's scale along each axis, rounded up, and the
// part of it inside the device clip, its edges rounded outwards to whole pixels. A capture is
// kept near 8192 pixels a side at most: beyond that the piece is taken at a lower scale.
KwThemePieceWindow KwThemePieceWindowOf(const KwGAffineTransform& device, KwGRectangle device_clip,
                                        KwRectangle rect);
// Nothing of the piece shows: there is nothing to capture or draw.
bool KwThemePieceWindowIsEmpty(const KwThemePieceWindow& window);
// Where the window's pixels go in the context's coordinates.
KwGRectangle KwThemePieceWindowRect(KwRectangle rect, const KwThemePieceWindow& window);

// Where a rectangle of the context's coordinates (one left out of the piece) falls in the
// pixels of the piece drawn at the size: its edges scaled outwards to whole pixels.
KwThemePieceBox KwThemePieceBoxOf(KwRectangle piece, KwThemePieceSize size, KwRectangle inner);
