// The engine's flat path: command bytes and fixed-point points in one reference-counted block, and
// the builders of the shapes that graphics and printing hand to drawing contexts.
#pragma once

#include "base/rectangle.h"

#include <cstdint>

enum KwPathCommand : uint8_t {
    kKwPathCommandEnd = 0,
    kKwPathCommandMoveTo = 1,
    kKwPathCommandLineTo = 2,
    kKwPathCommandCubicTo = 3,     // control 1, control 2, end
    kKwPathCommandQuadraticTo = 4, // control, end
    kKwPathCommandClose = 5,       // as is every other non-zero byte
};

// A coordinate in 1/256 pixel: (2 × pixels + h) × 128 for a half-pixel flag h, so only half-pixel
// steps carry meaning. Readers take (value >> 7) × 0.5.
struct KwPathPoint {
    int32_t x, y;
};

// One heap block: this header, then room for the commands (a multiple of 4 bytes with room for
// the terminating 0 always), then room for the points. The block knows its room, so a cached path
// is reused only for a shape that fits, and its points, so no reader goes past them whatever the
// commands say. Reference counts are plain: paths belong to the engine thread.
struct KwPath {
    uint32_t references;
    uint8_t* commands;
    KwPathPoint* points;
    uint32_t point_count;  // the points the commands were given
    uint32_t command_room; // bytes for commands, the terminating 0 included
    uint32_t point_room;

    KwPath* retain() {
        references++;
        return this;
    }
    // Frees the block with the last reference.
    void release();
    // Commands up to and including the terminating 0, and the points they take: one for a move
    // or line, three for a cubic, two for a quadratic, none for a close.
    void countPoints(uint32_t& r_commands, uint32_t& r_points) const;
};

// A new path (one reference) holding copies of the command bytes and of the points; null when
// memory runs out.
KwPath* KwPathCreateWithData(const uint8_t* commands, uint32_t command_length,
                             const KwPathPoint* points, uint32_t point_count);

// The shape builders. Each answers a path its caller releases, null only when memory runs out;
// an empty shape answers the one shared empty path. A builder reuses its own cached path when no
// one else holds it. With adjust, every point moves half a pixel right and down, and rectangles,
// ovals and arcs lose a pixel of width and height, so that strokes lie on pixel centres.
KwPath* KwPathCreateLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool adjust);
KwPath* KwPathCreatePolyline(const KwPoint* points, uint32_t count, bool adjust);
KwPath* KwPathCreatePolygon(const KwPoint* points, uint32_t count, bool adjust);
// A point whose x is kKwPointSeparator starts a new outline; only the last one is closed.
KwPath* KwPathCreatePolygonWithSeparators(const KwPoint* points, uint32_t count, bool adjust);
KwPath* KwPathCreateRectangle(KwRectangle rect, bool adjust);
// The radius is the corner's, in pixels, at most half of each side.
KwPath* KwPathCreateRoundRectangle(KwRectangle rect, uint16_t radius, bool adjust);
// The arc of the inscribed ellipse from start for angle degrees, counter-clockwise from the
// positive x axis; closed only when the angle is 360. The segment adds the lines to the centre.
KwPath* KwPathCreateArc(KwRectangle rect, uint16_t start, uint16_t angle, bool adjust);
KwPath* KwPathCreateSegment(KwRectangle rect, uint16_t start, uint16_t angle, bool adjust);
