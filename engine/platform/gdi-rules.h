// The rules by which engine pixels and drawings meet the Windows graphics interface, kept apart
// from it so that every host tests them.
#pragma once

#include "base/rectangle.h"

#include <cstdint>
#include <string>
#include <vector>

struct KwImageBitmap;

// One extent of a placeable metafile's picture in hundredths of a millimetre: the span in the
// file's units rounded up to points, then at 96 pixels per inch. 0 for a file that claims 0 units
// per inch.
int32_t KwPlaceableMetafileExtent(int32_t low, int32_t high, uint32_t units_per_inch);

// The rectangles that make a window region of the bitmap's shape: each run of pixels in a row
// whose alpha is not 0 is one rectangle of height 1, rows top to bottom.
std::vector<KwRectangle> KwShapeRuns(const KwImageBitmap* bitmap);

// How an arc or a pie of a box between two angles (integer degrees, counter-clockwise from
// three o'clock) is drawn: nothing when the angles are equal, the whole ellipse when they are a
// turn apart; otherwise a pie (filled) or an arc from the start point to the end point, which lie
// on the rays from the box's centre at the box's width and height (outside it, as GDI takes only
// their direction). A filled figure's box reaches one further right and down, as GDI leaves its
// right and bottom edges out.
enum class KwArcFigure { kNothing, kEllipse, kPie, kArc };
struct KwArcGeometry {
    KwArcFigure figure;
    int32_t left, top, right, bottom;
    int32_t start_x, start_y, end_x, end_y;
};
KwArcGeometry KwArcGeometryFor(bool filled, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, int32_t start_angle, int32_t end_angle);

// The packed device-independent bitmap of a drag image: a 108-byte version-4 header (top-down,
// 32 bits, bit fields of ARGB, the system's default colour space) and the premultiplied pixels as
// they are; or, for systems that know no alpha in a drag image, a 40-byte header and the pixels
// flattened onto white, where 0x010101 stands for a clear pixel (one that flattens to it becomes
// 0x020202). Empty for no bitmap.
std::string KwPackedDIBOf(const KwImageBitmap* bitmap, bool version4_header);
