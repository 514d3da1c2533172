// Regions: set operations, bounds, banded iteration and copies through transforms.
#include "graphics-test-helpers.h"

#include <vector>

namespace {

// Builds regions from rectangles and reads them back as bounds or as the list of rectangles that
// iteration reports. Rect copies the library's rectangle and adds equality, so whole results can
// be compared; its origin is signed and its size unsigned, which lets one span nearly the full
// 32-bit range. RegionHolder owns the regions a test starts from, while copies arrive in bare
// handles that the test destroys itself. The later tests cover null handles, transformed copies
// and the limits of the coordinates.
struct Rect {
    int32_t x, y;
    uint32_t width, height;
    bool operator==(const Rect&) const = default;
};

std::vector<Rect> Rectangles(KwGRegionRef region) {
    std::vector<Rect> rects;
    // The callback captures nothing, so it can pass as a plain function pointer; the vector
    // travels through the context, and the cast inside must name its exact type.
    EXPECT_TRUE(KwGRegionIterate(
        region,
        [](void* context, const KwGIntegerRectangle& r) {
            static_cast<std::vector<Rect>*>(context)->push_back({r.x, r.y, r.width, r.height});
            // Returning false would end the iteration early and make the call itself report false.
            return true;
        },
        &rects));
    return rects;
}

Rect Bounds(KwGRegionRef region) {
    KwGIntegerRectangle b = KwGRegionGetBounds(region);
    return {b.x, b.y, b.width, b.height};
}

// A region made by the test, destroyed at the end of it.
struct RegionHolder {
    KwGRegionRef region = nullptr;
    // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
    // cannot be used in a constructor.
    RegionHolder() { EXPECT_TRUE(KwGRegionCreate(region)); }
    ~RegionHolder() { KwGRegionDestroy(region); }
};

} // namespace

TEST(GraphicsRegion, UnionOfSeparateRectanglesHasTheirBounds) {
    RegionHolder r;
    EXPECT_TRUE(KwGRegionIsEmpty(r.region));
    ASSERT_TRUE(KwGRegionAddRect(r.region, {0, 0, 10, 10}));
    ASSERT_TRUE(KwGRegionAddRect(r.region, {20, 0, 10, 10}));
    // The bounds span the gap from x = 10 to 20, while the rectangles below show that the gap is
    // not part of the region.
    EXPECT_EQ(Bounds(r.region), (Rect{0, 0, 30, 10}));
    std::vector<Rect> expected = {{0, 0, 10, 10}, {20, 0, 10, 10}};
    EXPECT_EQ(Rectangles(r.region), expected);
}

TEST(GraphicsRegion, IterationStopsAtTheFirstRefusal) {
    RegionHolder r;
    int calls = 0;
    auto refuse = [](void* context, const KwGIntegerRectangle&) {
        ++*static_cast<int*>(context);
        return false;
    };
    EXPECT_TRUE(KwGRegionIterate(r.region, refuse, &calls)); // empty: nothing called
    EXPECT_EQ(calls, 0);
    KwGRegionAddRect(r.region, {0, 0, 1, 1});
    KwGRegionAddRect(r.region, {5, 5, 1, 1});
    // The counter is still 0 from the empty region, so 1 means the second rectangle was never
    // offered.
    EXPECT_FALSE(KwGRegionIterate(r.region, refuse, &calls));
    EXPECT_EQ(calls, 1);
}

TEST(GraphicsRegion, SetOperations) {
    RegionHolder a, b;
    KwGRegionSetRect(a.region, {0, 0, 10, 10});
    KwGRegionSetRect(b.region, {5, 5, 10, 10});
    // The steps build on one another: a changes throughout and b stays as it was set. Here [0, 10)
    // and [5, 15) share [5, 10) on both axes.
    ASSERT_TRUE(KwGRegionIntersectRegion(a.region, b.region));
    EXPECT_EQ(Bounds(a.region), (Rect{5, 5, 5, 5}));
    ASSERT_TRUE(KwGRegionAddRegion(a.region, b.region));
    EXPECT_EQ(Bounds(a.region), (Rect{5, 5, 10, 10}));
    // Only x is cut: [5, 15) up to 7 leaves a width of 2, and the height of 10 stays.
    ASSERT_TRUE(KwGRegionIntersectRect(a.region, {0, 0, 7, 100}));
    EXPECT_EQ(Bounds(a.region), (Rect{5, 5, 2, 10}));
    ASSERT_TRUE(KwGRegionTranslate(a.region, -5, 1));
    EXPECT_EQ(Bounds(a.region), (Rect{0, 6, 2, 10}));
    // Ending up empty counts as success, so the return value does not tell whether anything is
    // left.
    ASSERT_TRUE(KwGRegionIntersectRect(a.region, {0, 0, 0, 0}));
    EXPECT_TRUE(KwGRegionIsEmpty(a.region));
    ASSERT_TRUE(KwGRegionSetRegion(a.region, b.region));
    EXPECT_EQ(Bounds(a.region), (Rect{5, 5, 10, 10}));
    KwGRegionRef copy;
    ASSERT_TRUE(KwGRegionCopy(a.region, copy));
    ASSERT_TRUE(KwGRegionSetEmpty(a.region));
    // The copy keeps its area after the source is emptied, so the two share no state that a change
    // could reach.
    EXPECT_EQ(Bounds(copy), (Rect{5, 5, 10, 10}));
    KwGRegionDestroy(copy);
    // A rectangle reaching past the 32-bit edge is clamped there, not wrapped.
    ASSERT_TRUE(KwGRegionSetRect(a.region, {INT32_MAX - 5, 0, 100, 1}));
    EXPECT_EQ(Bounds(a.region), (Rect{INT32_MAX - 5, 0, 5, 1}));
}

TEST(GraphicsRegion, NullRegions) {
    EXPECT_TRUE(KwGRegionIsEmpty(nullptr));
    EXPECT_FALSE(KwGRegionSetRect(nullptr, {0, 0, 1, 1}));
    EXPECT_FALSE(KwGRegionSetEmpty(nullptr));
    EXPECT_FALSE(KwGRegionTranslate(nullptr, 1, 1));
    // A null region reads as empty with zero bounds, while the calls that would change it return
    // false.
    EXPECT_EQ(Bounds(nullptr), (Rect{0, 0, 0, 0}));
    RegionHolder r;
    EXPECT_FALSE(KwGRegionAddRegion(r.region, nullptr));
    KwGRegionRef copy;
    EXPECT_FALSE(KwGRegionCopy(nullptr, copy));
    KwGRegionDestroy(nullptr);
}

TEST(GraphicsRegion, ScaledCopyRoundsOutwards) {
    RegionHolder r;
    KwGRegionSetRect(r.region, {1, 1, 3, 3});
    KwGRegionRef half;
    ASSERT_TRUE(KwGRegionCopyWithTransform(r.region, KwGAffineTransformMakeScale(0.5f, 0.5f), half));
    // Edges 1 and 4 scale to 0.5 and 2; the first moves down to 0 and the second stays, giving a
    // width of 2.
    EXPECT_EQ(Bounds(half), (Rect{0, 0, 2, 2}));
    KwGRegionDestroy(half);
}

TEST(GraphicsRegion, RotatedCopyCoversTheRotatedPixelsNotTheirBox) {
    RegionHolder r;
    KwGRegionSetRect(r.region, {-10, -10, 20, 20});
    KwGRegionRef diamond;
    // The angle is in degrees. The square's half diagonal is 10 · √2, about 14.14.
    ASSERT_TRUE(KwGRegionCopyWithTransform(r.region, KwGAffineTransformMakeRotation(45), diamond));
    Rect bounds = Bounds(diamond);
    EXPECT_EQ(bounds.x, -14); // the square's corners reach ±14.14
    EXPECT_EQ(bounds.width, 28u);
    // Row by row: a diamond whose rows widen towards the middle and whose corners are empty.
    std::vector<Rect> rows = Rectangles(diamond);
    ASSERT_FALSE(rows.empty());
    for (const Rect& row : rows) {
        SCOPED_TRACE(row.y);
        double centre_y = row.y + 0.5 * row.height;
        // At a distance y from the centre the diamond reaches 14.142 − |y| to either side, taken
        // at the middle of the band. The tolerance of 1.5 allows for edges on whole pixels.
        double half_width = 14.142 - (centre_y < 0 ? -centre_y : centre_y);
        EXPECT_NEAR(row.x, -half_width, 1.5);
        // The width is unsigned: without the cast, adding it to a negative x would be done in
        // unsigned arithmetic and wrap.
        EXPECT_NEAR(row.x + int32_t(row.width), half_width, 1.5);
    }
    KwGRegionDestroy(diamond);
}

TEST(GraphicsRegion, CopyTooLargeToRasteriseIsRefused) {
    RegionHolder r;
    KwGRegionSetRect(r.region, {0, 0, 10, 10});
    // The turned square is about 1.4e8 units across, which still fits 32-bit coordinates, so range
    // alone is not what refuses it.
    KwGAffineTransform huge = KwGAffineTransformPostScale(KwGAffineTransformMakeRotation(30), 1e7f, 1e7f);
    KwGRegionRef copy = nullptr;
    EXPECT_FALSE(KwGRegionCopyWithTransform(r.region, huge, copy));
    EXPECT_EQ(copy, nullptr);
    // With scaling alone a rectangle stays a rectangle, so even a factor of 1e30 succeeds.
    ASSERT_TRUE(KwGRegionCopyWithTransform(r.region, KwGAffineTransformMakeScale(1e30f, 1), copy));
    EXPECT_EQ(KwGRegionGetBounds(copy).x, 0); // edges saturate at the 32-bit range
    KwGRegionDestroy(copy);
}

TEST(GraphicsRegion, RectanglesSpanningTheWholeRangeKeepTheirSize) {
    RegionHolder r;
    // The right edge is INT32_MIN + 0xFFFFFFFF = INT32_MAX. The width does not fit a signed 32-bit
    // integer, so taking right minus left in signed arithmetic would overflow.
    ASSERT_TRUE(KwGRegionSetRect(r.region, {INT32_MIN, -5, 0xFFFFFFFF, 10}));
    EXPECT_EQ(Bounds(r.region), (Rect{INT32_MIN, -5, 0xFFFFFFFF, 10}));
    EXPECT_EQ(Rectangles(r.region), std::vector<Rect>({{INT32_MIN, -5, 0xFFFFFFFF, 10}}));
    ASSERT_TRUE(KwGRegionIntersectRect(r.region, {INT32_MIN, 0, 0xFFFFFFFF, 1}));
    EXPECT_EQ(Bounds(r.region), (Rect{INT32_MIN, 0, 0xFFFFFFFF, 1}));
}
