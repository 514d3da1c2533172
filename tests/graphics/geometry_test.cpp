// Transforms, rectangle mapping and bounds, and packed-pixel scaling.
#include "graphics-test-helpers.h"

#include <cmath>

// Pins down the arithmetic of transforms, rectangles, integer bounds and packed pixels with small
// values worked out by hand. A transform maps x to a·x + c·y + tx and y to b·x + d·y + ty, and the
// order in which two are combined matters. Float rectangles become integer ones by moving their
// edges outwards, and integer edges stop at the ends of the 32-bit range. Most checks demand exact
// equality, because the chosen numbers have exact float results; a tolerance appears where
// rounding is expected. The right angle is a case of its own: its float value is not quite half of
// pi, so the cosine is tiny but not zero.
TEST(GraphicsGeometry, RotationOfNinetyDegreesKeepsTheFloatCosine) {
    KwGAffineTransform rotation = KwGAffineTransformMakeRotation(90);
    EXPECT_FLOAT_EQ(rotation.a, float(std::cos(double(1.5707964f)))); // about -4.37e-8, not 0
    EXPECT_NE(rotation.a, 0.0f);
    EXPECT_NEAR(rotation.a, -4.37e-8f, 1e-9f);
    EXPECT_EQ(rotation.b, 1.0f);
    EXPECT_EQ(rotation.c, -1.0f);
    EXPECT_EQ(rotation.d, rotation.a);
}

TEST(GraphicsGeometry, ConcatAppliesTheSecondTransformFirst) {
    // The two orders give different results for the point (1, 1): scaling first gives (2, 2) and
    // then (12, 2), while shifting first gives (11, 1) and then (22, 2). Post adds its step after
    // the transform, Pre before it.
    KwGAffineTransform translate = KwGAffineTransformMakeTranslation(10, 0), scale = KwGAffineTransformMakeScale(2, 2);
    struct Case {
        KwGAffineTransform transform;
        KwGPoint expected;
    } cases[] = {
        {KwGAffineTransformConcat(translate, scale), {12, 2}},
        {KwGAffineTransformConcat(scale, translate), {22, 2}},
        {KwGAffineTransformPostTranslate(scale, 10, 0), {12, 2}},
        {KwGAffineTransformPreTranslate(scale, 10, 0), {22, 2}},
        {KwGAffineTransformPreScale(translate, 2, 2), {12, 2}},
        {KwGAffineTransformPostScale(translate, 2, 2), {22, 2}},
        {KwGAffineTransformMakeSkew(1, 0), {2, 1}}, // the first argument goes to c
        {KwGAffineTransformMakeSkew(0, 1), {1, 2}},
    };
    for (const Case& c : cases) {
        KwGPoint p = KwGPointApplyAffineTransform({1, 1}, c.transform);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
    }
}

TEST(GraphicsGeometry, InvertAndIdentity) {
    // Undoing the shift happens in scaled units: -10 / 2 = -5 and -20 / 4 = -5. The factors are
    // powers of two, so a tolerance of 0 holds.
    KwGAffineTransform inverse = KwGAffineTransformInvert({2, 0, 0, 4, 10, 20});
    ExpectTransformNear(inverse, {0.5f, 0, 0, 0.25f, -5, -5}, 0);
    EXPECT_TRUE(KwGAffineTransformIsIdentity(KwGAffineTransformMakeIdentity()));
    EXPECT_FALSE(KwGAffineTransformIsIdentity(KwGAffineTransformMakeRotation(90)));
    // Maps the first rectangle onto the second: scales 5 / 10 = 0.5 and 40 / 20 = 2, then shifts 0
    // - 1 · 0.5 and 0 - 2 · 2.
    ExpectTransformNear(KwGAffineTransformFromRectangles({1, 2, 10, 20}, {0, 0, 5, 40}), {0.5f, 0, 0, 2, -0.5f, -4});
}

TEST(GraphicsGeometry, FromPointsAcceptsFloatRoundingAndRefusesCollinearPoints) {
    // A rotation by 30 degrees with a shift: floats cannot reproduce these destinations exactly.
    KwGAffineTransform expected = KwGAffineTransformPostTranslate(KwGAffineTransformMakeRotation(30), 0.1f, 7.3f);
    KwGPoint sources[3] = {{0.3f, 0.7f}, {13.1f, 2.9f}, {-5.7f, 11.3f}}, destinations[3];
    for (int i = 0; i < 3; i++)
        destinations[i] = KwGPointApplyAffineTransform(sources[i], expected);
    KwGAffineTransform found;
    ASSERT_TRUE(KwGAffineTransformFromPoints(sources, destinations, found));
    ExpectTransformNear(found, expected, 1e-5f);
    bool exact = true; // what an exact check would have demanded, and floats do not give
    for (int i = 0; i < 3; i++) {
        KwGPoint mapped = KwGPointApplyAffineTransform(sources[i], found);
        exact = exact && mapped.x == destinations[i].x && mapped.y == destinations[i].y;
    }
    EXPECT_FALSE(exact);

    // Points on one line do not fix an affine transform, so there is no answer to give.
    KwGPoint collinear[3] = {{0, 0}, {1, 1}, {2, 2}};
    // The nines show whether a refused call writes to its result.
    KwGAffineTransform untouched = {9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(KwGAffineTransformFromPoints(collinear, destinations, untouched));
    EXPECT_EQ(untouched.a, 9.0f);
}

TEST(GraphicsGeometry, RectangleMappingAndIntegerBounds) {
    // Mirroring swaps the left and right edges; the result is put in order again, from -10 with a
    // positive width.
    KwGRectangle mirrored = KwGRectangleApplyAffineTransform({0, 0, 10, 5}, KwGAffineTransformMakeScale(-1, 1));
    EXPECT_EQ(mirrored.x, -10);
    EXPECT_EQ(mirrored.width, 10);
    EXPECT_EQ(mirrored.height, 5);
    // This quarter turn sends (x, y) to (-y, x), so the box covers x from -5 to 0 and y from 0 to
    // 10.
    KwGRectangle rotated = KwGRectangleApplyAffineTransform({0, 0, 10, 5}, {0, 1, -1, 0, 0, 0});
    EXPECT_EQ(rotated.x, -5);
    EXPECT_EQ(rotated.y, 0);
    EXPECT_EQ(rotated.width, 5);
    EXPECT_EQ(rotated.height, 10);

    // The near edge rounds down and the far edge up: -1.5 to 1.5 becomes -2 to 2, a width of 4. A
    // rectangle without width gives all zeros and does not keep its position.
    struct Case {
        KwGRectangle rectangle;
        KwGIntegerRectangle expected;
    } cases[] = {
        {{0.5f, 0.5f, 1, 1}, {0, 0, 2, 2}},
        {{0.5f, 0.5f, 0, 3}, {0, 0, 0, 0}},
        {{-1.5f, 2, 3, 1}, {-2, 2, 4, 1}},
        {{1e20f, -1e20f, 1e20f, 1}, {INT32_MAX, INT32_MIN, 0, 0}}, // saturated, not undefined
    };
    for (const Case& c : cases) {
        KwGIntegerRectangle bounds = KwGRectangleGetIntegerBounds(c.rectangle);
        EXPECT_EQ(bounds.x, c.expected.x);
        EXPECT_EQ(bounds.y, c.expected.y);
        EXPECT_EQ(bounds.width, c.expected.width);
        EXPECT_EQ(bounds.height, c.expected.height);
    }
    // The edges 1 and 4 scale to 0.5 and 2, which round outwards to 0 and 2.
    KwGIntegerRectangle scaled = KwGIntegerRectangleApplyAffineTransform({1, 1, 3, 3}, KwGAffineTransformMakeScale(0.5f, 0.5f));
    EXPECT_EQ(scaled.x, 0);
    EXPECT_EQ(scaled.width, 2u);
}

TEST(GraphicsGeometry, UnionIntersectionAndEdges) {
    KwGRectangle empty = {5, 5, 0, 0}, other_empty = {1, 2, 3, 0}, box = {0, 0, 10, 10};
    KwGRectangle u = KwGRectangleUnion(empty, other_empty); // the other one, even when empty too
    EXPECT_EQ(u.x, 1);
    EXPECT_EQ(u.width, 3);
    u = KwGRectangleUnion(box, {20, 5, 5, 10});
    EXPECT_EQ(u.width, 25);
    EXPECT_EQ(u.height, 15);
    // The gap gives a width of 0, not the negative 10 - 20.
    KwGRectangle apart = KwGRectangleIntersection(box, {20, 0, 5, 5});
    EXPECT_EQ(apart.width, 0);

    KwGIntegerRectangle meet = KwGIntegerRectangleIntersection({0, 0, 10, 10}, {5, 8, 10, 10});
    EXPECT_EQ(meet.x, 5);
    EXPECT_EQ(meet.width, 5u);
    EXPECT_EQ(meet.height, 2u);
    // Integer widths are unsigned, so a negative difference would show up here as a huge number.
    meet = KwGIntegerRectangleIntersection({0, 0, 10, 10}, {20, 0, 10, 10});
    EXPECT_EQ(meet.width, 0u);

    // The offset gives edges 1, 2, 5, 6, and the outset moves each one outwards by 1.
    KwGIntegerBounds outset = KwGIntegerBoundsOutset(KwGIntegerBoundsOffset({0, 0, 4, 4}, 1, 2), 1, 1);
    EXPECT_EQ(outset.left, 0);
    EXPECT_EQ(outset.top, 1);
    EXPECT_EQ(outset.right, 6);
    EXPECT_EQ(outset.bottom, 7);
    // Edges near the ends of the 32-bit range stop there instead of wrapping round.
    KwGIntegerBounds far = KwGIntegerBoundsOffset({INT32_MIN + 1, 0, INT32_MAX - 1, 1}, -1000, 1000);
    EXPECT_EQ(far.left, INT32_MIN);
    EXPECT_EQ(far.top, 1000);
    // The left and right edges are both one step from their limits and stop there, while the top
    // moves freely from 0 to -5.
    far = KwGIntegerBoundsOutset({INT32_MIN + 1, 0, INT32_MAX - 1, 1}, 10, 5);
    EXPECT_EQ(far.left, INT32_MIN);
    EXPECT_EQ(far.right, INT32_MAX);
    EXPECT_EQ(far.top, -5);
    // Null bounds are accepted and stand for an empty rectangle.
    KwGRectangle none = KwGRectangleFromIntegerBounds(nullptr);
    EXPECT_EQ(none.width, 0);
}

TEST(GraphicsGeometry, PixelScaleAndPremultiplyRoundToNearest) {
    // Green is 128 · 128 / 255 = 64.25, rounded to 64.
    EXPECT_EQ(KwGPixelPremultiply(Argb(128, 255, 128, 0)), Argb(128, 128, 64, 0));
    // Zero alpha clears the colour as well.
    EXPECT_EQ(KwGPixelPremultiply(Argb(0, 255, 255, 255)), Argb(0, 0, 0, 0));
    EXPECT_EQ(KwGPixelPremultiply(Argb(255, 1, 2, 3)), Argb(255, 1, 2, 3));
    // Blue 1 scaled by 128 comes to about a half and rounds up to 1; cutting off the fraction
    // would give 0.
    EXPECT_EQ(KwGPixelScale(Argb(255, 255, 128, 1), 128), Argb(128, 128, 64, 1));
    EXPECT_EQ(KwGPixelScale(Argb(255, 255, 255, 255), 0), 0u);
}
