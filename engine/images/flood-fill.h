// The bucket's fill: the 4-connected area of the clicked pixel's exact colour, marked in a
// coverage mask, found a row run at a time without recursion.
#pragma once

#include "images/image-bitmap.h"

#include <cstdint>

// Marks with 255 every pixel of the mask (one byte a pixel, `mask_stride` bytes a row, the
// canvas's size, zeroed by the caller) whose canvas pixel is joined to (x, y) through pixels of
// its very colour, compared as stored. A point outside the canvas marks nothing. The runs waiting
// to be visited are kept in a table that grows as the area's shape needs, so every area fills
// completely; false, with the mask partly marked, only when that table cannot grow.
bool KwImageBitmapFloodFill(const KwImageBitmap* canvas, int32_t x, int32_t y, uint8_t* mask,
                            uint32_t mask_stride);
