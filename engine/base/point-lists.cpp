// Point lists: parsing them from text, outlines of ovals and arcs, and polygon and polyline hit
// tests.
#include "base/point-lists.h"

#include "base/number-parse.h"

#include <algorithm>
#include <cmath>

namespace {

// One point a whole degree from 0 to 90: (sin, 1 - cos) scaled to 32767.
KwPoint gQuarterCircle[91];

bool IsSeparator(KwPoint point) {
    return point.x == kKwPointSeparator;
}

// Saturates instead of wrapping: 40000 becomes 32767, not a negative coordinate.
int16_t Clamp16(int64_t value) {
    return int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

} // namespace

// Must run before KwArcPoints, which would otherwise read zeros and lose its curves. Values are
// truncated: 30 degrees gives (16383, 4389).
void KwQuarterCircleInitialize() {
    double angle = 0.0;
    for (KwPoint& point : gQuarterCircle) {
        point.x = int16_t(std::sin(angle) * 32767);
        point.y = int16_t(32767 - std::cos(angle) * 32767);
        angle += 0.017453292519943295;
    }
}

void KwPointsOffset(KwPoint* x_points, uint32_t count, int32_t dx, int32_t dy) {
    for (uint32_t i = 0; i < count; i++)
        if (!IsSeparator(x_points[i]))
            x_points[i] = {Clamp16(int64_t(x_points[i].x) + dx),
                           Clamp16(int64_t(x_points[i].y) + dy)};
}

// The two early false returns leave r_points and r_count untouched. A false after parsing still
// hands over an array that the caller must free. Empty text gives true with a count of 0.
bool KwStringToPoints(KwStringRef text, KwPoint*& r_points, uint32_t& r_count) {
    char_t* chars;
    uindex_t length;
    if (!KwStringConvertToNative(text, chars, length))
        return false;
    // Each pair takes at least two characters and an empty line one more, so this is room enough.
    KwPoint* points;
    uint32_t capacity = length + 1;
    if (!KwMemoryNewArray(capacity, points)) {
        KwMemoryDeallocate(chars);
        return false;
    }
    const char* start = reinterpret_cast<const char*>(chars);
    KwParseCursor cursor{start, length};
    uint32_t count = 0;
    bool all_read = true;
    // One pass can store two points, the pair and an empty-line separator, so two free places are
    // required.
    while (cursor.left != 0 && count + 2 <= capacity) {
        const char* before = cursor.chars;
        // y is read even after a failed x, so that the rest of a broken pair goes with it.
        bool x_done, y_done;
        int32_t x = KwStringParseInteger(cursor, ',', true, false, x_done);
        int32_t y = KwStringParseInteger(cursor, ',', true, false, y_done);
        while (cursor.left != 0 && !(*cursor.chars >= '0' && *cursor.chars <= '9') &&
               *cursor.chars != '-' && *cursor.chars != '+') {
            cursor.chars += 1;
            cursor.left -= 1;
        }
        if (x_done && y_done) {
            points[count++] = {Clamp16(x), Clamp16(y)};
        } else {
            points[count++] = {kKwPointSeparator, kKwPointSeparator};
            all_read = false;
        }
        // Looks back at the last two characters passed, so "1,2\n\n3,4" gives a point, a separator
        // and a point. Three line feeds in a row still add one separator. The distance from start
        // keeps the look-back inside the buffer.
        bool empty_line =
            cursor.chars - start >= 2 && cursor.chars[-1] == '\n' && cursor.chars[-2] == '\n';
        if (empty_line) {
            points[count++] = {kKwPointSeparator, kKwPointSeparator};
            all_read = false;
        }
        // Without this step a pass that consumed nothing would repeat at the same place, adding
        // separators until the array is full.
        if (cursor.chars == before && cursor.left != 0) {
            cursor.chars += 1; // a character no reading moves past
            cursor.left -= 1;
        }
    }
    KwMemoryDeallocate(chars);
    r_points = points;
    r_count = count;
    return all_read;
}

bool KwArcPoints(KwRectangle rect, uint16_t radius, int32_t start_angle, int32_t arc_angle,
                 uint32_t flags, KwPoint*& r_points, uint32_t& r_count) {
    KwPoint* points;
    if (!KwMemoryNewArray(361, points))
        return false;
    // The far edge is the last pixel inside: width 100 at x 0 reaches 99. A zero width gives -1,
    // which the radius limits below raise to 0.
    int64_t w = int64_t(rect.width) - 1, h = int64_t(rect.height) - 1;
    // Capping at half the side turns a large radius into an oval; a smaller one leaves straight
    // stretches between the corner arcs.
    int64_t rx = std::min<int64_t>(radius, std::max<int64_t>(w, 0) / 2);
    int64_t ry = std::min<int64_t>(radius, std::max<int64_t>(h, 0) / 2);
    int64_t x = rect.x, y = rect.y;
    int64_t end_angle = int64_t(start_angle) + arc_angle;
    uint32_t count = 0;
    for (int32_t a = 0; a < 360; a++) {
        // Angles past 359 wrap: start 300 with arc 120 ends at 420, so 300 to 359 and 0 to 60 are
        // drawn. The list still runs from degree 0 up, so the wrapped part comes first.
        bool drawn = arc_angle == 0 || (a >= start_angle && a <= end_angle) ||
                     (end_angle > 359 && a <= end_angle - 360);
        KwPoint point;
        if (drawn) {
            // Degree 0 is the right edge and 90 the top. The index mirrors the one stored quarter
            // into each quadrant: 0 gives 90, 89 and 90 both give 1, and 180 gives 90 again.
            int k = a < 90 ? 90 - a : a < 180 ? a - 89 : a < 270 ? 270 - a : a - 269;
            int64_t dx = gQuarterCircle[k].x * rx / 32767, dy = gQuarterCircle[k].y * ry / 32767;
            bool right = a < 90 || a >= 270, top = a < 180;
            point = {Clamp16(right ? x + w - rx + dx : x + rx - dx),
                     Clamp16(top ? y + dy : y + h - dy)};
        } else if (flags & kKwArcFlagWedge) {
            point = {Clamp16(x + rx), Clamp16(y + ry)};
        } else {
            continue;
        }
        // Neighbouring degrees often round to the same pixel, and a wedge's undrawn degrees all
        // give the same point. With radius 0 a whole outline shrinks to its four corners.
        if (count != 0 && points[count - 1].x == point.x && points[count - 1].y == point.y)
            continue;
        points[count++] = point;
    }
    uint32_t capacity = 361;
    (void)KwMemoryReallocateArray(std::max(count, 1u), points,
                                  capacity); // a failed shrink keeps the block
    r_points = points;
    r_count = count;
    return true;
}

// Counts the edges that a ray towards growing x crosses; an odd count means inside. For a closed
// square from (0,0) to (10,10) and the point (5,5), only the right side counts.
bool KwPointInPolygon(const KwPoint* points, uint32_t count, int32_t px, int32_t py) {
    if (count < 2)
        return false;
    // Coordinates relative to the test point, in 64 bits so that the products cannot overflow;
    // the caller's points are left as they are.
    uint32_t crossings = 0;
    for (uint32_t i = 0; i + 1 < count; i++) {
        KwPoint a = points[i], b = points[i + 1];
        int64_t x0 = IsSeparator(a) ? a.x : int64_t(a.x) - px,
                y0 = IsSeparator(a) ? a.y : int64_t(a.y) - py;
        int64_t x1 = IsSeparator(b) ? b.x : int64_t(b.x) - px,
                y1 = IsSeparator(b) ? b.y : int64_t(b.y) - py;
        // Height zero belongs to the positive side, so a vertex level with the point is not
        // counted twice. Horizontal edges drop out here too, which keeps the division below from
        // dividing by zero.
        if ((y0 >= 0) == (y1 >= 0))
            continue;
        if (x0 >= 1 && x1 >= 1) {
            crossings += 1;
        } else if (x0 < 1 && x1 < 0) {
            continue;
        } else {
            // x0 - t is where the edge meets the ray's height. From (8,-4) to (-2,6), t is 4 and
            // the meeting point is 4 to the right.
            int64_t t = ((x1 - x0) * y0) / (y1 - y0);
            if (x0 - t >= 1)
                crossings += 1;
        }
    }
    return crossings % 2 == 1;
}

bool KwPointNearPolyline(const KwPoint* points, uint32_t count, int32_t px, int32_t py,
                         uint16_t line_width) {
    uint32_t half = line_width / 2;
    // Compared with squared distances. Width 6 gives 9 + 16 = 25, so anything closer than 5 hits;
    // the 16 keeps thin lines within reach.
    int64_t threshold = int64_t((half * half) & 0xFFFF) + 16;
    for (uint32_t i = 0; i + 1 < count; i++) {
        int64_t x0 = points[i].x, y0 = points[i].y, x1 = points[i + 1].x, y1 = points[i + 1].y;
        int64_t dx = x1 - x0, dy = y1 - y0;
        // The first end is the default, which serves projections before the segment and segments
        // of zero length.
        int64_t nx = x0, ny = y0;
        int64_t length2 = dx * dx + dy * dy;
        if (length2 != 0) {
            double u = double((px - x0) * dx + (py - y0) * dy) / double(length2);
            if (u >= 1) {
                nx = x1;
                ny = y1;
            } else if (u > 0) {
                nx = x0 + int64_t(u * double(dx));
                ny = y0 + int64_t(u * double(dy));
            }
        }
        int64_t ex = px - nx, ey = py - ny;
        if (ex * ex + ey * ey < threshold)
            return true;
    }
    return false;
}
