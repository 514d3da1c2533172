// The rules by which engine pixels and drawings meet the Windows graphics interface, kept apart
// from it so that every host tests them.
#pragma once

#include "base/rectangle.h"

#include <cstdint>
#include <vector>

struct KwImageBitmap;

// One extent of a placeable metafile's picture in hundredths of a millimetre: the span in the
// file's units rounded up to points, then at 96 pixels per inch. 0 for a file that claims 0 units
// per inch.
int32_t KwPlaceableMetafileExtent(int32_t low, int32_t high, uint32_t units_per_inch);

// The rectangles that make a window region of the bitmap's shape: each run of pixels in a row
// whose alpha is not 0 is one rectangle of height 1, rows top to bottom.
std::vector<KwRectangle> KwShapeRuns(const KwImageBitmap* bitmap);
