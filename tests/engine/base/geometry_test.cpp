// Rectangles, grid snapping, point lists, arc outlines and the polygon and polyline hit tests.
#include "base/engine-utilities.h"
#include "base/point-lists.h"
#include "base/rectangle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Checks integer geometry by comparing results with values worked out by hand, from single
// rectangles up to point arrays and hit tests. Rectangles are half-open: x and y are the first
// column and row, and x + width is the first column outside. Parsed points and arc outlines come
// back as arrays that the test must free after reading them. A point whose x is kKwPointSeparator
// marks a break in an outline instead of a position. Many cases sit at the 16-bit limits, where
// results must clamp instead of wrapping.
void ExpectRect(KwRectangle r, int x, int y, int w, int h) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
}

TEST(Geometry, RectangleArithmetic) {
    KwRectangle ten = KwRectangleMake(0, 0, 10, 10);
    EXPECT_TRUE(KwRectangleContainsPoint(ten, 9, 9));
    EXPECT_FALSE(KwRectangleContainsPoint(ten, 10, 5));
    // The first argument is the inner rectangle: 2 + 8 = 10 just fits, while 2 + 9 = 11 sticks
    // out.
    EXPECT_TRUE(KwRectangleContainsRect(KwRectangleMake(2, 2, 8, 8), ten));
    EXPECT_FALSE(KwRectangleContainsRect(KwRectangleMake(2, 2, 9, 8), ten));

    // Without overlap the result keeps the larger left and top, 20 and 20, with zero size.
    ExpectRect(KwRectangleIntersect(ten, KwRectangleMake(20, 20, 5, 5)), 20, 20, 0, 0);
    ExpectRect(KwRectangleIntersect(ten, KwRectangleMake(5, -5, 10, 10)), 5, 0, 5, 5);
    KwRectangle empty = KwRectangleMake(3, 4, 0, 7);
    // An empty first operand comes back unchanged; plain clipping would have cut the height from 7
    // to 6.
    ExpectRect(KwRectangleIntersect(empty, ten), 3, 4, 0, 7);
    ExpectRect(KwRectangleUnion(ten, KwRectangleMake(20, -5, 5, 5)), 0, -5, 25, 15);
    // An empty operand adds nothing to a union. Counting it would stretch the bottom to 4 + 7 =
    // 11.
    ExpectRect(KwRectangleUnion(empty, ten), 0, 0, 10, 10);

    // Both corners are included and may come in any order: 2 to 5 is four columns, 5 to 8 four
    // rows.
    ExpectRect(KwRectangleFromPoints(5, 5, 2, 8), 2, 5, 4, 4);
    // The height would be 1 - 2 = -1 and stops at 0, though the origin still moves by the inset.
    ExpectRect(KwRectangleInset(KwRectangleMake(0, 0, 3, 1), 1), 1, 1, 1, 0);
    ExpectRect(KwRectangleInset(KwRectangleMake(0, 0, 3, 1), 2), 2, 2, 0, 0);
    ExpectRect(KwRectangleInset(ten, -2), -2, -2, 14, 14);
    // A negative factor divides, cutting toward zero: -7 / 2 gives -3 and 9 / 2 gives 4.
    ExpectRect(KwRectangleScale(KwRectangleMake(-7, 7, 9, 3), -2), -3, 3, 4, 1);
    ExpectRect(KwRectangleScale(KwRectangleMake(1, 2, 3, 4), 3), 3, 6, 9, 12);
    // The spare height is 10 - 15 = -5, and its half rounds down to -3, unlike the division in the
    // scaling case above.
    ExpectRect(KwRectangleCenterSize(ten, KwRectangleMake(0, 0, 4, 15)), 3, -3, 4, 15);
    ExpectRect(KwRectangleMoveInto(KwRectangleMake(95, -5, 10, 10), 0, 0, 100, 100), 90, 0, 10, 10);
    // A rectangle wider than the area keeps its width and lines up with the left edge.
    ExpectRect(KwRectangleMoveInto(KwRectangleMake(5, 5, 200, 10), 0, 0, 100, 100), 0, 5, 200, 10);
    ExpectRect(KwRectangleClip(KwRectangleMake(-5, 90, 20, 20), 0, 0, 100, 100), 0, 90, 15, 10);
    // Entirely left of the area, it loses its width but keeps its height of 20.
    ExpectRect(KwRectangleClip(KwRectangleMake(-50, 0, 20, 20), 0, 0, 100, 100), 0, 0, 0, 20);

    EXPECT_TRUE(KwRectangleTouches(ten, KwRectangleMake(9, 3, 0, 0)));   // a point inside
    EXPECT_FALSE(KwRectangleTouches(ten, KwRectangleMake(10, 3, 0, 0))); // just outside
}

TEST(Geometry, CoordinatesClampToSixteenBits) {
    // Positions are limited to the signed 16-bit range and sizes to the unsigned one, so a width
    // can reach 65535 and a negative height becomes 0.
    ExpectRect(KwRectangleMake(40000, -40000, 70000, -1), 32767, -32768, 65535, 0);
    ExpectRect(KwRectangleOffset(KwRectangleMake(32000, -32000, 5, 5), 1000, -1000), 32767, -32768,
               5, 5);
    ExpectRect(KwRectangleScale(KwRectangleMake(1000, 1000, 1000, 1000), 1000), 32767, 32767, 65535,
               65535);
    // The right edge would be 32000 + 65535 = 97535, making the width 130303 before the clamp.
    ExpectRect(
        KwRectangleUnion(KwRectangleMake(-32768, 0, 65535, 1), KwRectangleMake(32000, 0, 65535, 1)),
        -32768, 0, 65535, 1);
    // Counting both end points gives 65536 columns, one more than a width can hold.
    ExpectRect(KwRectangleFromPoints(-32768, 0, 32767, 0), -32768, 0, 65535, 1);
}

TEST(Geometry, SnapToGrid) {
    Kwgrid = true;
    Kwgridsize = 4;
    // With a grid of 4, 6 is midway and goes up to 8, while -3 goes to 0 and not -4. The next grid
    // line after 32767 would be 32768, which does not fit, so the value stays.
    const int16_t cases[][2] = {{5, 4}, {6, 8}, {-3, 0}, {0, 0}, {32767, 32767}};
    for (const auto& c : cases) {
        int16_t coordinate = c[0];
        KwSnapToGrid(coordinate);
        EXPECT_EQ(coordinate, c[1]) << c[0];
    }
    Kwgrid = false;
    int16_t coordinate = 5;
    KwSnapToGrid(coordinate);
    EXPECT_EQ(coordinate, 5);
    // The grid settings are globals that outlive this test, so snapping is switched back on.
    Kwgrid = true;
}

TEST(Geometry, StringToPoints) {
    KwPoint* points;
    uint32_t count;
    // The blank line becomes a separator and makes the result false, yet the array is still filled
    // and must be freed.
    EXPECT_FALSE(KwStringToPoints(KwSTR("1,2\n\n3,4"), points, count));
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(points[0].x, 1);
    EXPECT_EQ(points[0].y, 2);
    EXPECT_EQ(points[1].x, kKwPointSeparator);
    EXPECT_EQ(points[2].x, 3);
    EXPECT_EQ(points[2].y, 4);
    KwMemoryDeleteArray(points);

    // A final newline adds no separator and is no error.
    EXPECT_TRUE(KwStringToPoints(KwSTR("1,2\n3,4\n"), points, count));
    EXPECT_EQ(count, 2u);
    KwMemoryDeleteArray(points);

    // The 1 already read is dropped with its broken pair, which leaves one separator, and reading
    // resumes on the next line.
    EXPECT_FALSE(KwStringToPoints(KwSTR("1,x\n5,6"), points, count));
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(points[0].x, kKwPointSeparator);
    EXPECT_EQ(points[count - 1].x, 5);
    KwMemoryDeleteArray(points);
}

TEST(Geometry, StringToPointsSeparators) {
    const struct {
        const char* text;
        bool ok;
        std::vector<std::pair<int, int>> points;
    } cases[] = {
        {"1,2,3,4", true, {{1, 2}, {3, 4}}},        // commas between points too
        {"1.5,2.4 -3,+4", true, {{2, 2}, {-3, 4}}}, // rounded; signs start a number
        {"1,2,3", false, {{1, 2}, {kKwPointSeparator, kKwPointSeparator}}},
        // x overflows at its last digit; that digit is read as the y of the broken pair.
        {"3000000000,7 8", false, {{kKwPointSeparator, kKwPointSeparator}, {7, 8}}},
    };
    for (const auto& c : cases) {
        KwPoint* points;
        uint32_t count;
        EXPECT_EQ(KwStringToPoints(KwSTR(c.text), points, count), c.ok) << c.text;
        std::vector<std::pair<int, int>> read;
        for (uint32_t i = 0; i < count; i++)
            read.emplace_back(points[i].x, points[i].y);
        EXPECT_EQ(read, c.points) << c.text;
        KwMemoryDeleteArray(points);
    }
}

TEST(Geometry, OffsetMovesEveryPointButSeparators) {
    // The separator has y 0 here, so x alone has to identify it.
    KwPoint points[] = {{1, 2}, {kKwPointSeparator, 0}, {32000, -32000}};
    KwPointsOffset(points, 3, 1000, -1000);
    EXPECT_EQ(points[0].x, 1001);
    EXPECT_EQ(points[0].y, -998);
    EXPECT_EQ(points[1].x, kKwPointSeparator); // still breaks the outline
    EXPECT_EQ(points[2].x, INT16_MAX);         // clamped, not wrapped
    EXPECT_EQ(points[2].y, INT16_MIN);
}

TEST(Geometry, ArcOutlines) {
    KwEngineUtilitiesInitialize(); // the quarter-circle table among the shared utilities
    KwPoint* points;
    uint32_t count;
    ASSERT_TRUE(KwArcPoints(KwRectangleMake(10, 20, 101, 51), 1000, 0, 0, 0, points, count));
    ASSERT_GT(count, 4u);
    // Columns run from 10 to 110 and rows from 20 to 70, so the right end is x 110 and the middle
    // row 45.
    EXPECT_EQ(points[0].x, 110); // angle 0 is at the right, half way down
    EXPECT_EQ(points[0].y, 45);
    for (uint32_t i = 1; i < count; i++)
        EXPECT_FALSE(points[i].x == points[i - 1].x && points[i].y == points[i - 1].y);
    KwMemoryDeleteArray(points);

    // From 90 spanning 270: angle 0 (the right), then 90 (the top) to 359; 1 to 89 are left out.
    KwPoint* arc;
    uint32_t arc_count;
    ASSERT_TRUE(KwArcPoints(KwRectangleMake(0, 0, 101, 101), 1000, 90, 270, 0, arc, arc_count));
    ASSERT_GT(arc_count, 2u);
    EXPECT_EQ(arc[0].x, 100);
    EXPECT_EQ(arc[0].y, 50);
    EXPECT_EQ(arc[1].x, 50);
    EXPECT_EQ(arc[1].y, 0);
    // y grows downward, so the first quadrant has x above 50 and y below 50. The strict
    // comparisons let the axis points (100, 50) and (50, 0) pass.
    for (uint32_t i = 1; i < arc_count; i++)
        EXPECT_FALSE(arc[i].x > 50 && arc[i].y < 50) << i; // nothing in the first quadrant
    KwMemoryDeleteArray(arc);

    ASSERT_TRUE(
        KwArcPoints(KwRectangleMake(0, 0, 101, 101), 1000, 0, 90, kKwArcFlagWedge, arc, arc_count));
    EXPECT_EQ(arc[arc_count - 1].x, 50); // the centre closes the wedge
    EXPECT_EQ(arc[arc_count - 1].y, 50);
    KwMemoryDeleteArray(arc);
}

TEST(Geometry, PointInPolygon) {
    // The outline is closed by repeating its first point, and the count of 5 includes that repeat.
    const KwPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    EXPECT_TRUE(KwPointInPolygon(square, 5, 5, 5));
    EXPECT_FALSE(KwPointInPolygon(square, 5, 15, 5));
    EXPECT_FALSE(KwPointInPolygon(square, 1, 5, 5));
    // Products of coordinate differences beyond 32 bits: a huge triangle around the origin.
    const KwPoint huge[] = {{-32000, -32000}, {32000, -32000}, {0, 32000}, {-32000, -32000}};
    EXPECT_TRUE(KwPointInPolygon(huge, 4, 0, 0));
    // At y 0 the left side crosses x -16000, so this point is 1000 inside; at y 10000 the side has
    // moved to -11000, leaving -20000 outside.
    EXPECT_TRUE(KwPointInPolygon(huge, 4, -15000, 0));
    EXPECT_FALSE(KwPointInPolygon(huge, 4, -20000, 10000));
    EXPECT_FALSE(KwPointInPolygon(huge, 4, 31000, 31000));
    // Corner to corner of the coordinate space: (x1 - x0) * y0 is 65535 * 65534 here, which a
    // 32-bit product wraps into a missed crossing, putting the point inside.
    const KwPoint half[] = {{-32768, 32767}, {32767, -32768}, {32767, 32767}, {-32768, 32767}};
    EXPECT_FALSE(KwPointInPolygon(half, 4, 0, -32767));
    // The long side follows x + y = -1. This point sums to 100, on the inner side, while the one
    // above sums to -32767.
    EXPECT_TRUE(KwPointInPolygon(half, 4, 32700, -32600));
}

TEST(Geometry, PointNearPolyline) {
    const KwPoint line[] = {{0, 0}, {100, 0}, {100, 100}};
    EXPECT_TRUE(KwPointNearPolyline(line, 3, 50, 3, 1)); // within the 16 of the threshold
    EXPECT_FALSE(KwPointNearPolyline(line, 3, 50, 4, 1));
    EXPECT_TRUE(KwPointNearPolyline(line, 3, 50, 6, 12));
    EXPECT_TRUE(KwPointNearPolyline(line, 3, 103, 50, 1));
    // The point is on the first segment's line but 10 before its start, so distance is measured to
    // the segment, not to the endless line.
    EXPECT_FALSE(KwPointNearPolyline(line, 3, -10, 0, 1));
    // Both ends coincide, so the segment has zero length and the distance is simply that to the
    // point.
    const KwPoint dot[] = {{5, 5}, {5, 5}};
    EXPECT_TRUE(KwPointNearPolyline(dot, 2, 6, 6, 1));
}

} // namespace
