// The rules by which engine pixels and drawings meet the Windows graphics interface.
#include "platform/gdi-rules.h"

#include "images/image-bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the arithmetic and pixel conversions used for drawing through GDI: metafile extents, the
// runs of a window shape, arc figures and packed DIBs. Small bitmaps are filled by hand, and the
// results are compared as numbers, as bytes at fixed offsets, or as rectangles written out as text
// so that one comparison covers their order as well as their values.
std::string Text(const std::vector<KwRectangle>& rects) {
    std::string text;
    for (const KwRectangle& r : rects)
        text += std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) +
                "," + std::to_string(r.height) + " ";
    return text;
}

TEST(GdiRules, PlaceableMetafileExtentsInHundredthsOfAMillimetre) {
    EXPECT_EQ(KwPlaceableMetafileExtent(0, 1440, 1440), 1905); // one inch
    EXPECT_EQ(KwPlaceableMetafileExtent(100, 1540, 1440), 1905);
    // The numbers fit a count of whole points, 72 to the inch, times 2540 / 96: one unit of 1440
    // rounds up to 1 point and gives 26.46, cut to 26, while 72 points give 1905.
    EXPECT_EQ(KwPlaceableMetafileExtent(0, 1, 1440), 26);      // rounded up to a point
    EXPECT_EQ(KwPlaceableMetafileExtent(0, 2880, 576), 9525);  // five inches
    // The span of 65535 does not fit a signed 16-bit number, and 65535 * 72 * 2540 does not fit 32
    // bits, so the steps in between need wider types.
    EXPECT_EQ(KwPlaceableMetafileExtent(-32768, 32767, 1), 124844175);
    EXPECT_EQ(KwPlaceableMetafileExtent(0, 1440, 0), 0) << "no units per inch divides nothing";
}

TEST(GdiRules, ShapeRunsCoverThePixelsThatAreNotClear) {
    KwImageBitmap* bitmap = nullptr;
    ASSERT_TRUE(KwImageBitmapCreate(4, 3, bitmap));
    const uint32_t rows[3][4] = {
        {0, 0, 0, 0},
        {0xFF000000, 0x01000000, 0, 0x80000000},
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    // The stride is in bytes and the data is indexed in 32-bit pixels, hence the division by 4.
    // Indexing by stride rather than by width stays right if rows are padded.
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            bitmap->data[y * (bitmap->stride / 4) + x] = rows[y][x];
    // Each run is one row high. The clear row 0 gives none, the gap at x = 2 splits row 1 into
    // two, and the full row 2 is not joined with the run above it. An alpha of 1 already counts as
    // covered.
    EXPECT_EQ(Text(KwShapeRuns(bitmap)), "0,1,2,1 3,1,1,1 0,2,4,1 ");
    KwImageBitmapDestroy(bitmap);
    EXPECT_TRUE(KwShapeRuns(nullptr).empty());
}

TEST(GdiRules, ArcsBecomePiesArcsOrEllipsesWithPointsOnTheirRays) {
    struct Case {
        const char* what;
        bool filled;
        int32_t box[4], start, end;
        KwArcFigure figure;
        // The points lie on the rays from the centre, a whole width or height away, so beyond the
        // curve. For the box 0, 0, 40, 20 the centre is (20, 10): 180 degrees gives 20 - 40 = -20,
        // and 270 degrees gives 10 + 20 = 30, as y grows downwards.
        int32_t right, bottom, start_x, start_y, end_x, end_y;
    } cases[] = {
        {"a quarter arc", false, {0, 0, 100, 100}, 0, 90, KwArcFigure::kArc, 100, 100, 150, 50, 50, -50},
        {"a filled quarter reaches one further", true, {0, 0, 100, 100}, 0, 90, KwArcFigure::kPie,
         101, 101, 151, 50, 50, -51},
        {"from the left downwards", false, {0, 0, 40, 20}, 180, 270, KwArcFigure::kArc, 40, 20, -20,
         10, 20, 30},
        {"no sweep", true, {0, 0, 100, 100}, 45, 45, KwArcFigure::kNothing, 100, 100, 0, 0, 0, 0},
        {"a whole turn", true, {0, 0, 100, 100}, 30, 390, KwArcFigure::kEllipse, 100, 100, 0, 0, 0, 0},
        {"a whole turn backwards", false, {0, 0, 100, 100}, 390, 30, KwArcFigure::kEllipse, 100, 100,
         0, 0, 0, 0},
        {"a box of no size still has a direction", false, {10, 10, 10, 10}, 0, 90, KwArcFigure::kArc,
         10, 10, 10, 10, 10, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KwArcGeometry arc =
            KwArcGeometryFor(c.filled, c.box[0], c.box[1], c.box[2], c.box[3], c.start, c.end);
        EXPECT_EQ(arc.figure, c.figure);
        EXPECT_EQ(arc.right, c.right);
        EXPECT_EQ(arc.bottom, c.bottom);
        // An ellipse or an empty figure has no start or end ray, so the zeros in those rows are
        // not compared.
        if (c.figure == KwArcFigure::kArc || c.figure == KwArcFigure::kPie) {
            EXPECT_EQ(arc.start_x, c.start_x);
            EXPECT_EQ(arc.start_y, c.start_y);
            EXPECT_EQ(arc.end_x, c.end_x);
            EXPECT_EQ(arc.end_y, c.end_y);
        }
    }
}

// Copying the bytes out allows any offset, aligned or not; offset + 4 must lie within the string.
uint32_t WordAt(const std::string& bytes, size_t offset) {
    uint32_t word = 0;
    std::memcpy(&word, bytes.data() + offset, 4);
    return word;
}

TEST(GdiRules, PackedDIBsOfDragImagesWithAndWithoutAlpha) {
    KwImageBitmap* bitmap = nullptr;
    ASSERT_TRUE(KwImageBitmapCreate(3, 1, bitmap));
    // Half-transparent red, clear, and an opaque colour that is the old form's key for clear.
    const uint32_t pixels[3] = {0x80800000, 0x00000000, 0xFF010101};
    std::memcpy(KwImageBitmapRow(bitmap, 0), pixels, sizeof pixels);

    std::string v4 = KwPackedDIBOf(bitmap, true);
    ASSERT_EQ(v4.size(), 108u + 12);
    EXPECT_EQ(WordAt(v4, 0), 108u);
    EXPECT_EQ(WordAt(v4, 4), 3u);
    EXPECT_EQ(int32_t(WordAt(v4, 8)), -1) << "top-down";
    EXPECT_EQ(WordAt(v4, 12), 1u | 32u << 16) << "one plane of 32 bits";
    EXPECT_EQ(WordAt(v4, 16), 3u) << "bit fields";
    EXPECT_EQ(WordAt(v4, 20), 12u);
    EXPECT_EQ(WordAt(v4, 40), 0x00FF0000u);
    EXPECT_EQ(WordAt(v4, 52), 0xFF000000u);
    EXPECT_EQ(WordAt(v4, 56), 0x57696E20u) << "the system's colour space";
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(WordAt(v4, 108 + 4 * i), pixels[i]) << "pixels as they are";

    std::string old = KwPackedDIBOf(bitmap, false);
    ASSERT_EQ(old.size(), 40u + 12);
    EXPECT_EQ(WordAt(old, 0), 40u);
    EXPECT_EQ(WordAt(old, 16), 0u);
    // The red is already multiplied by its alpha of 0x80, so white adds 0xFF - 0x80 = 0x7F to each
    // channel: 0x80 + 0x7F = 0xFF for red and 0x7F for the others.
    EXPECT_EQ(WordAt(old, 40), 0xFF7F7Fu) << "flattened onto white";
    EXPECT_EQ(WordAt(old, 44), 0x010101u) << "the key of a clear pixel";
    // Left as it was, this opaque pixel would equal the key and be taken for a clear one, so it
    // moves to a neighbouring colour.
    EXPECT_EQ(WordAt(old, 48), 0x020202u) << "the key's colour stands in";
    KwImageBitmapDestroy(bitmap);
    EXPECT_TRUE(KwPackedDIBOf(nullptr, true).empty());
}

} // namespace
