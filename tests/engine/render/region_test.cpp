// The engine's regions over the graphics library's: the rectangle forms and unions.
#include "render/region.h"

#include <gtest/gtest.h>

namespace {

// Exercises regions through their bounds and their rectangle count, with a small owner that
// creates a region on construction and destroys it when the scope ends, even when an ASSERT leaves
// the test early.
struct Region {
    Region() { EXPECT_TRUE(KwRegionCreate(ref)); }
    ~Region() { KwRegionDestroy(ref); }
    KwRegionRef ref = nullptr;
};

bool Same(KwRectangle a, KwRectangle b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(Regions, AnAbsentRegionIsEmpty) {
    EXPECT_TRUE(KwRegionIsEmpty(nullptr));
    Region r;
    EXPECT_TRUE(KwRegionIsEmpty(r.ref));
}

TEST(Regions, NegativeCoordinatesSurviveTheRoundTrip) {
    Region r;
    KwRectangle rect = KwRectangleMake(-300, -20, 50, 40);
    ASSERT_TRUE(KwRegionSetRect(r.ref, rect));
    EXPECT_TRUE(Same(KwRegionGetBoundingBox(r.ref), rect));
}

TEST(Regions, WidthsBeyondSixteenBitsAreReportedAs65535) {
    Region r;
    // The rectangle goes in through the KwG call and comes back as a KwRectangle; cutting 100000
    // to sixteen bits would give 34464 instead of the limit.
    ASSERT_TRUE(KwGRegionSetRect(r.ref, KwGIntegerRectangleMake(0, 0, 100000, 10)));
    KwRectangle bounds = KwRegionGetBoundingBox(r.ref);
    EXPECT_EQ(bounds.width, 65535);
    EXPECT_EQ(bounds.height, 10);
}

TEST(Regions, AUnionMayLandInOneOfItsSources) {
    Region a, b;
    KwRegionSetRect(a.ref, KwRectangleMake(0, 0, 10, 10));
    KwRegionSetRect(b.ref, KwRectangleMake(20, 0, 10, 10));
    ASSERT_TRUE(KwRegionSetToUnion(a.ref, a.ref, b.ref));
    EXPECT_TRUE(Same(KwRegionGetBoundingBox(a.ref), KwRectangleMake(0, 0, 30, 10)));
    int rects = 0;
    // The comma expression first counts through the context pointer, then returns true. The gap
    // from 10 to 20 keeps the two squares apart.
    KwRegionForEachRect(
        a.ref, [](void* count, KwRectangle) { return ++*static_cast<int*>(count), true; }, &rects);
    EXPECT_EQ(rects, 2);
}

TEST(Regions, ATransformedRectangleAddsItsBounds) {
    Region r;
    KwGAffineTransform t = KwGAffineTransformMakeScale(2, 0.5f);
    ASSERT_TRUE(KwRegionIncludeTransformedRect(r.ref, t, KwRectangleMake(3, 3, 5, 5)));
    // x runs from 6 to 16; y from 1.5 to 4, widened outwards to 1 to 4.
    EXPECT_TRUE(Same(KwRegionGetBoundingBox(r.ref), KwRectangleMake(6, 1, 10, 3)));
}

} // namespace
