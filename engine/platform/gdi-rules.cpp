// The rules by which engine pixels and drawings meet the Windows graphics interface.
#include "platform/gdi-rules.h"

#include "images/image-bitmap.h"
#include "platform/flatten-onto-white.h"

#include <cmath>
#include <numbers>

// Turns extents, bitmaps and angles into the numbers, rectangles and bytes that GDI takes, without
// calling GDI itself. The functions are independent of one another and keep no state; a null
// bitmap, or one without data, gives an empty result. Both bitmap walks go row by row from the top
// and read a pixel's alpha from its highest byte. The packed bitmap is written strictly in order
// through two append helpers, so its header fields must stay in sequence.
int32_t KwPlaceableMetafileExtent(int32_t low, int32_t high, uint32_t units_per_inch) {
    if (units_per_inch == 0)
        return 0;
    int64_t inch = units_per_inch;
    // The span is widened to 64 bits so that high - low cannot overflow, and adding inch - 1
    // rounds a positive span up to whole points. 1001 units at 1440 per inch give 73511 / 1440 =
    // 51 points, then 51 * 2540 / 96 = 1349.
    int64_t points = ((int64_t(high) - low) * 72 + inch - 1) / inch;
    return int32_t(points * 2540 / 96);
}

std::vector<KwRectangle> KwShapeRuns(const KwImageBitmap* bitmap) {
    std::vector<KwRectangle> runs;
    if (bitmap == nullptr || bitmap->data == nullptr)
        return runs;
    for (uint32_t y = 0; y < bitmap->height; ++y) {
        // The stride counts bytes, so the row is found on a byte pointer before the cast back to
        // pixels.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const uint8_t*>(bitmap->data) + size_t(y) * bitmap->stride);
        uint32_t x = 0;
        while (x < bitmap->width) {
            while (x < bitmap->width && (row[x] >> 24) == 0)
                ++x;
            uint32_t start = x;
            while (x < bitmap->width && (row[x] >> 24) != 0)
                ++x;
            // A row that ends in clear pixels leaves both inner loops with start at the width, and
            // must not add an empty rectangle. Alphas 0, 255, 255, 0, 9 give a run at 1 of width 2
            // and one at 4 of width 1.
            if (x > start)
                runs.push_back(KwRectangle{int16_t(start), int16_t(y), uint16_t(x - start), 1});
        }
    }
    return runs;
}

KwArcGeometry KwArcGeometryFor(bool filled, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, int32_t start_angle, int32_t end_angle) {
    KwArcGeometry arc{KwArcFigure::kNothing, left, top, right, bottom, 0, 0, 0, 0};
    if (start_angle == end_angle)
        return arc;
    // The printer passes the start and the start plus the sweep, so a whole turn comes either way.
    if (int64_t(start_angle) - end_angle == 360 || int64_t(end_angle) - start_angle == 360) {
        arc.figure = KwArcFigure::kEllipse;
        return arc;
    }
    // Comes after the full-turn return, so an ellipse keeps the caller's box even when it is
    // filled.
    if (filled) {
        arc.right++;
        arc.bottom++;
    }
    int32_t cx = (arc.left + arc.right) / 2, cy = (arc.top + arc.bottom) / 2;
    double width = double(arc.right) - arc.left, height = double(arc.bottom) - arc.top;
    auto ray = [&](int32_t angle, int32_t& r_x, int32_t& r_y) {
        double radians = angle * std::numbers::pi / 180;
        r_x = int32_t(std::trunc(std::cos(radians) * width));
        // Negated because y grows downward while the angles run counter-clockwise: 90 degrees in a
        // box 100 high gives -100, above the centre.
        r_y = -int32_t(std::trunc(std::sin(radians) * height));
    };
    int32_t dx = 0, dy = 0;
    ray(start_angle, dx, dy);
    arc.start_x = cx + dx;
    arc.start_y = cy + dy;
    ray(end_angle, dx, dy);
    // An end on the centre itself would give GDI no direction.
    if (dx == 0 && dy == 0)
        dy = 1;
    arc.end_x = cx + dx;
    arc.end_y = cy + dy;
    arc.figure = filled ? KwArcFigure::kPie : KwArcFigure::kArc;
    return arc;
}

namespace {

// Appends the low byte first by shifting, so the result does not depend on the host's byte order.
void PutWord(std::string& x_bytes, uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8)
        x_bytes.push_back(char((word >> shift) & 0xFF));
}

void PutHalf(std::string& x_bytes, uint16_t half) {
    x_bytes.push_back(char(half & 0xFF));
    x_bytes.push_back(char(half >> 8));
}

constexpr uint32_t kBitFields = 3;
constexpr uint32_t kWindowsColorSpace = 0x57696E20; // "Win "
constexpr uint32_t kClearKey = 0x010101, kClearKeyStandIn = 0x020202;

} // namespace

std::string KwPackedDIBOf(const KwImageBitmap* bitmap, bool version4_header) {
    if (bitmap == nullptr || bitmap->data == nullptr)
        return {};
    uint32_t width = bitmap->width, height = bitmap->height;
    std::string bytes;
    uint32_t header_size = version4_header ? 108 : 40;
    bytes.reserve(header_size + size_t(width) * height * 4);
    PutWord(bytes, header_size);
    PutWord(bytes, width);
    PutWord(bytes, uint32_t(-int32_t(height))); // top-down rows
    PutHalf(bytes, 1);
    PutHalf(bytes, 32);
    PutWord(bytes, version4_header ? kBitFields : 0);
    PutWord(bytes, width * height * 4);
    // These 16 bytes bring the header to 40. The version-4 branch adds 16 of masks, 4 of colour
    // space and 48 of zeros, which makes the 108 written as its size.
    for (int i = 0; i < 4; i++)
        PutWord(bytes, 0); // resolution and colour table: none
    if (version4_header) {
        for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
            PutWord(bytes, mask);
        PutWord(bytes, kWindowsColorSpace);
        bytes.append(36 + 12, '\0'); // end points and gammas, unused by that colour space
    }
    for (uint32_t y = 0; y < height; y++) {
        const uint32_t* row = KwImageBitmapRow(bitmap, y);
        for (uint32_t x = 0; x < width; x++) {
            uint32_t pixel = row[x];
            if (!version4_header) {
                // The high byte is cleared so that the comparison with the key sees colour alone.
                uint32_t flattened = KwFlattenPixelOntoWhite(pixel) & 0xFFFFFF;
                pixel = (pixel >> 24) == 0          ? kClearKey
                        : flattened == kClearKey ? kClearKeyStandIn
                                                 : flattened;
            }
            PutWord(bytes, pixel);
        }
    }
    return bytes;
}
