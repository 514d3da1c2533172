// The built-in shapes of the stamping tools: their forms drawn as letters, their hot spots in
// their middles, and every number making a stamp a cursor can show.
#include "images/brush-shapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The shape drawn back as '#' for ink and '.' for clear; empty when it is not made.
std::vector<std::string> Drawn(uint32_t number, KwPaintShape& r_shape) {
    std::vector<std::string> rows;
    KwGRaster raster;
    // The shape must be made first, since the raster is read from the image it fills in. When a
    // shape is made, its image is the caller's to release.
    if (!KwPaintMakeBuiltInShape(number, r_shape) || !KwGImageGetRaster(r_shape.image, raster))
        return rows;
    for (uint32_t y = 0; y < raster.height; y++) {
        // The stride is in bytes, so the row is found with a byte pointer and only then read as
        // 32-bit pixels.
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(raster.pixels) +
                                                      size_t(y) * raster.stride);
        std::string line;
        for (uint32_t x = 0; x < raster.width; x++) {
            // A stamp has no soft edges. Without this check a half-transparent pixel would also be
            // drawn as '#' and pass for ink.
            EXPECT_TRUE(row[x] == 0 || row[x] == 0xFF000000u) << number;
            line += row[x] != 0 ? '#' : '.';
        }
        rows.push_back(line);
    }
    return rows;
}

TEST(BrushShapes, EachFormIsDrawnWithItsMiddleAsTheHotSpot) {
    struct Case {
        uint32_t number;
        std::vector<std::string> drawn;
        // Hot spots count from 1 and are size / 2 + 1 in whole numbers: a width of 8 gives 5, a
        // height of 1 gives 1.
        int32_t hot_x, hot_y;
    } const cases[] = {
        {5, {"#"}, 1, 1},
        {4, {"##", "##"}, 2, 2},
        {15, {"########", "########"}, 5, 2},
        {7, {".##.", "####", "####", ".##."}, 3, 3},
        {17, {"########"}, 5, 1},
        {19, {"#", "#", "#", "#", "#", "#", "#", "#"}, 1, 5},
        // Slants rise to the right at 45 degrees and fall at 135 (angles turn anticlockwise).
        {18, {".....#", "....#.", "...#..", "..#...", ".#....", "#....."}, 4, 4},
        {20, {"#.....", ".#....", "..#...", "...#..", "....#.", ".....#"}, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        KwPaintShape shape;
        // Drawn fills in the shape, so it must run before the hot spot is read.
        EXPECT_EQ(Drawn(c.number, shape), c.drawn);
        EXPECT_EQ(shape.hot_x, c.hot_x);
        EXPECT_EQ(shape.hot_y, c.hot_y);
        KwGImageRelease(shape.image);
    }
}

TEST(BrushShapes, TheDefaultsAreARoundBrushASquareEraserAndASprayOfDotsInADisc) {
    KwPaintShape shape;
    std::vector<std::string> brush = Drawn(8, shape);
    // The same shape is filled again below, so its image is released first. The rows are copies
    // and outlive it.
    KwGImageRelease(shape.image);
    // Stops the test here if the shape was not made, as front() and brush[3] need rows to exist.
    ASSERT_EQ(brush.size(), 8u);
    EXPECT_EQ(brush.front(), "..####..");
    EXPECT_EQ(brush[3], "########");

    std::vector<std::string> eraser = Drawn(2, shape);
    KwGImageRelease(shape.image);
    EXPECT_EQ(eraser, std::vector<std::string>(16, std::string(16, '#')));

    std::vector<std::string> spray = Drawn(34, shape);
    KwGImageRelease(shape.image);
    ASSERT_EQ(spray.size(), 16u);
    size_t dots = 0;
    for (size_t y = 0; y < spray.size(); y++)
        for (size_t x = 0; x < spray[y].size(); x++) {
            if (spray[y][x] != '#')
                continue;
            dots++;
            // Measured from the centre of the pixel to the middle of the 16 by 16 square. The
            // corner pixel gives 7.5² + 7.5² = 112.5, beyond the radius of 8, whose square is 64.
            double dx = x + 0.5 - 8, dy = y + 0.5 - 8;
            EXPECT_LE(dx * dx + dy * dy, 64.0) << x << "," << y;
        }
    EXPECT_EQ(dots, 16u);
    // A second shape made from the same number, to show that the dots do not change from one call
    // to the next.
    KwPaintShape again;
    EXPECT_EQ(Drawn(34, again), spray) << "the same dots every time";
    KwGImageRelease(again.image);
}

TEST(BrushShapes, EveryNumberMakesAStampACursorCanShowAndNoOtherDoes) {
    for (uint32_t number = 1; number <= kKwPaintBuiltInShapeCount; number++) {
        SCOPED_TRACE(number);
        KwPaintShape shape;
        std::vector<std::string> rows = Drawn(number, shape);
        KwGImageRelease(shape.image);
        // Comes after the release, so leaving the test here does not skip it, and before rows[0]
        // is read.
        ASSERT_FALSE(rows.empty());
        EXPECT_LE(rows.size(), 32u);
        EXPECT_LE(rows[0].size(), 32u);
        // A wholly clear stamp would pass the size checks, so at least one inked pixel is
        // required.
        bool inked = false;
        for (const std::string& row : rows)
            inked |= row.find('#') != std::string::npos;
        EXPECT_TRUE(inked);
    }
    // The numbers are written out, not taken from the count: if the count grows to 37, the loop
    // above and this one will contradict each other.
    for (uint32_t number : {0u, 37u}) {
        KwPaintShape shape;
        EXPECT_FALSE(KwPaintMakeBuiltInShape(number, shape)) << number;
    }
}

} // namespace
