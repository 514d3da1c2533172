// Paths: sharing rules, building, arcs and their cubic pieces, iteration, bounds and subpaths.
#include "graphics-test-helpers.h"

#include "path-internal.h"

#include <cmath>
#include <vector>

namespace {

// One recorded step of an iteration, with its own copy of the points so that it can be examined
// after the callback has returned.
struct Command {
    KwGPathCommand command;
    std::vector<KwGPoint> points;
};

// The context must point to a vector of Command. It returns true each time, so that the iteration
// runs on to the end command.
bool Record(void* context, KwGPathCommand command, const KwGPoint* points, uint32_t count) {
    static_cast<std::vector<Command>*>(context)->push_back({command, std::vector<KwGPoint>(points, points + count)});
    return true;
}

// The result includes the closing end command, so the sizes checked in the tests are one more than
// the commands that were built: a rectangle gives 6, not 5.
std::vector<Command> Commands(KwGPathRef path) {
    std::vector<Command> commands;
    EXPECT_TRUE(KwGPathIterate(path, Record, &commands));
    return commands;
}

// Drops the points, for tests that care about the structure of a path and not its coordinates.
std::vector<KwGPathCommand> Kinds(KwGPathRef path) {
    std::vector<KwGPathCommand> kinds;
    for (const Command& c : Commands(path))
        kinds.push_back(c.command);
    return kinds;
}

// A path held by the test, released at the end of it.
struct PathHolder {
    KwGPathRef path = nullptr;
    // The holder owns the one reference from creation. A path handed to a function that releases
    // it must be held by hand instead, or it would be released twice.
    PathHolder() { EXPECT_TRUE(KwGPathCreateMutable(path)); }
    ~PathHolder() { KwGPathRelease(path); }
};

// The tolerance is absolute and applies to each coordinate separately. Tests that rotate points by
// large angles pass a looser one.
void ExpectPoint(KwGPoint actual, float x, float y, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
}

constexpr KwGPathCommand kMove = kKwGPathCommandMoveTo, kLine = kKwGPathCommandLineTo,
                         kCubic = kKwGPathCommandCubicTo, kQuad = kKwGPathCommandQuadraticTo,
                         kClose = kKwGPathCommandCloseSubpath, kEnd = kKwGPathCommandEnd;

} // namespace

// From (1, 2) the corners run right to 1 + 10 = 11, down to 2 + 5 = 7 and back left, which is
// clockwise with y pointing down. The fourth side is drawn by the close and has no line of its
// own.
TEST(GraphicsPath, RectangleIteratesClockwiseAndEndsOnce) {
    PathHolder p;
    KwGPathAddRectangle(p.path, 1, 2, 10, 5);
    std::vector<Command> commands = Commands(p.path);
    ASSERT_EQ(commands.size(), 6u);
    std::vector<KwGPathCommand> expected = {kMove, kLine, kLine, kLine, kClose, kEnd};
    EXPECT_EQ(Kinds(p.path), expected);
    ExpectPoint(commands[0].points[0], 1, 2);
    ExpectPoint(commands[1].points[0], 11, 2);
    ExpectPoint(commands[2].points[0], 11, 7);
    ExpectPoint(commands[3].points[0], 1, 7);
    EXPECT_TRUE(commands[4].points.empty());
    EXPECT_TRUE(commands[5].points.empty());
}

TEST(GraphicsPath, IterationStopsAtTheFirstRefusal) {
    PathHolder p;
    KwGPathAddRectangle(p.path, 0, 0, 1, 1);
    int calls = 0;
    auto refuse_second = [](void* context, KwGPathCommand, const KwGPoint*, uint32_t) {
        // The counter is 1 on the first call, which goes on, and 2 on the second, which refuses.
        // The iteration returns false and makes no third call, not even for the end command.
        return ++*static_cast<int*>(context) < 2;
    };
    EXPECT_FALSE(KwGPathIterate(p.path, refuse_second, &calls));
    EXPECT_EQ(calls, 2);
    // A null path is refused before the callback is called. Record would otherwise write through
    // the null context.
    EXPECT_FALSE(KwGPathIterate(nullptr, Record, nullptr));
}

// Building on an immutable path does not change it but marks it invalid, and from then on copying
// and transforming it fail. The builders return nothing, so KwGPathIsValid is how a caller finds
// out.
TEST(GraphicsPath, CopiesAreImmutableAndBuildingOnThemInvalidates) {
    PathHolder p;
    KwGPathAddLine(p.path, 0, 0, 5, 5);
    KwGPathRef copy;
    ASSERT_TRUE(KwGPathCopy(p.path, copy));
    EXPECT_NE(copy, p.path);
    // The source is still mutable, so this copy has to be a separate object; later building on the
    // source must not show in it.
    EXPECT_FALSE(KwGPathIsMutable(copy));
    EXPECT_TRUE(KwGPathIsEqual(copy, p.path));

    KwGPathRef shared;
    ASSERT_TRUE(KwGPathCopy(copy, shared)); // an immutable path is shared
    EXPECT_EQ(shared, copy);
    EXPECT_EQ(copy->references, 2u);
    KwGPathRelease(shared);

    KwGPathLineTo(copy, 9, 9);
    EXPECT_FALSE(KwGPathIsValid(copy));
    EXPECT_TRUE(KwGPathIsEqual(copy, p.path)); // commands unchanged
    // Starts out non-null so that the null afterwards proves that a failed copy clears its output.
    // It is just a borrowed pointer here and needs no release.
    KwGPathRef mutable_copy = p.path;
    EXPECT_FALSE(KwGPathMutableCopy(copy, mutable_copy));
    EXPECT_EQ(mutable_copy, nullptr);
    EXPECT_FALSE(KwGPathTransform(copy, KwGAffineTransformMakeScale(2, 2)));
    KwGPathRelease(copy);
}

TEST(GraphicsPath, CopyAndReleaseFreezesAPathHeldOnce) {
    KwGPathRef path;
    ASSERT_TRUE(KwGPathCreateMutable(path));
    KwGPathAddRectangle(path, 0, 0, 2, 2);
    KwGPathRef frozen;
    // With a single reference nobody else can see the change, so the path is frozen in place and
    // the caller's reference passes to the result. The old name must not be released as well.
    ASSERT_TRUE(KwGPathCopyAndRelease(path, frozen));
    EXPECT_EQ(frozen, path);
    EXPECT_FALSE(KwGPathIsMutable(frozen));

    KwGPathRef thawed;
    ASSERT_TRUE(KwGPathMutableCopyAndRelease(frozen, thawed)); // releases the frozen one
    EXPECT_TRUE(KwGPathIsMutable(thawed));
    KwGPathRetain(thawed); // shared: a copy is made and the caller's reference dropped
    KwGPathRef copy;
    ASSERT_TRUE(KwGPathCopyAndRelease(thawed, copy));
    EXPECT_NE(copy, thawed);
    // Of the two references one was given up by the call. The path itself stays mutable for its
    // other holder, which is why a separate copy had to be made.
    EXPECT_EQ(thawed->references, 1u);
    KwGPathRelease(copy);
    KwGPathRelease(thawed);

    // Given a non-null value first, to show that failure on a null path overwrites the output with
    // null.
    KwGPathRef none = thawed;
    EXPECT_FALSE(KwGPathCopyAndRelease(nullptr, none));
    EXPECT_EQ(none, nullptr);
}

TEST(GraphicsPath, AddPathOfAnInvalidPathInvalidates) {
    PathHolder p, q;
    KwGPathRef frozen;
    ASSERT_TRUE(KwGPathCopy(q.path, frozen));
    // Building on the immutable copy is what makes it invalid. Adding it to another path must pass
    // the invalidity on and not quietly add nothing.
    KwGPathMoveTo(frozen, 1, 1);
    KwGPathAddPath(p.path, frozen);
    EXPECT_FALSE(KwGPathIsValid(p.path));
    KwGPathRelease(frozen);

    PathHolder r;
    KwGPathAddRectangle(r.path, 0, 0, 1, 1);
    KwGPathAddPath(r.path, r.path); // onto itself: doubled, once
    // A rectangle has 5 commands, so doubled it has 10, and the end command makes 11. Appending
    // must stop at the length the path had at the start, or it would chase its own additions.
    EXPECT_EQ(Kinds(r.path).size(), 11u);
}

// The last two arguments are the start and end angles in degrees, after the rotation of the
// ellipse. A quarter turn is the largest sweep drawn as one cubic, so the commands are a move, a
// cubic and the end.
TEST(GraphicsPath, QuarterArcIsOneCubicWithTheQuarterFactor) {
    PathHolder p;
    KwGPathAddArc(p.path, 0, 0, 10, 10, 1, 0, 90);
    std::vector<Command> commands = Commands(p.path);
    ASSERT_EQ(commands.size(), 3u);
    ASSERT_EQ(commands[1].command, kCubic);
    // Undo the rotation of 1 degree to read the control points in the ellipse's frame.
    KwGAffineTransform unrotate = KwGAffineTransformMakeRotation(-1);
    KwGPoint start = KwGPointApplyAffineTransform(commands[0].points[0], unrotate);
    KwGPoint control = KwGPointApplyAffineTransform(commands[1].points[0], unrotate);
    KwGPoint end = KwGPointApplyAffineTransform(commands[1].points[2], unrotate);
    ExpectPoint(start, 10, 0);
    // Whole quarters use the factor 0.551784. The general formula, 4/3 · tan(90° / 4), would give
    // 5.52285 here, which the tolerance of 1e-4 tells apart.
    ExpectPoint(control, 10, 5.51784f);
    ExpectPoint(end, 0, 10);
}

// The sweep is cut into a full quarter of 90 degrees and a remainder of 10, not into two equal
// halves.
TEST(GraphicsPath, ArcOfHundredDegreesIsTwoPieces) {
    PathHolder p;
    KwGPathAddArc(p.path, 0, 0, 10, 10, 1, 0, 100);
    std::vector<Command> commands = Commands(p.path);
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[1].command, kCubic);
    EXPECT_EQ(commands[2].command, kCubic);
    // The second piece starts at 90 degrees in an ellipse turned by 1, so turning back by 91 puts
    // its start at (10, 0) and its first control point straight below on the screen.
    KwGAffineTransform unrotate = KwGAffineTransformMakeRotation(-91); // into the second piece's frame
    KwGPoint control = KwGPointApplyAffineTransform(commands[2].points[0], unrotate);
    // A piece shorter than a quarter uses the general factor 4/3 · tan(sweep / 4). For 10 degrees
    // that is 4/3 · tan(2.5°), about 0.0582, so the control point is near (10, 0.582).
    float k = 4.0f / 3.0f * std::tan(float(10 * M_PI / 180) / 4);
    ExpectPoint(control, 10, 10 * k, 1e-3f);
}

TEST(GraphicsPath, ArcsOfManyTurnsEndWhereTheyShould) {
    PathHolder holder;
    // Ten and a quarter turns, rotated by 90 degrees, end at the quarter turn: (0, 1) rotated.
    KwGPathAddArc(holder.path, 0, 0, 1, 1, 90, 0, 3690);
    KwGPoint last;
    ASSERT_TRUE(KwGPathGetLastPoint(holder.path, last));
    ExpectPoint(last, -1, 0, 1e-3f);
    size_t pieces = Commands(holder.path).size();
    EXPECT_LE(pieces, 20u); // a retraced ellipse is not drawn ten times over
    // A huge or endless sweep neither hangs nor fills memory.
    for (float sweep : {1e30f, INFINITY}) {
        PathHolder endless;
        KwGPathAddArc(endless.path, 0, 0, 1, 1, 10, 0, sweep);
        EXPECT_TRUE(KwGPathIsValid(endless.path));
        // The limit counts commands, not turns. Cutting such a sweep into quarters one by one
        // would never come to an end.
        EXPECT_LE(Commands(endless.path).size(), 20u) << sweep;
    }
}

TEST(GraphicsPath, EllipsesAndArcsWithoutRotation) {
    PathHolder p;
    // The centre is (5, 5) and the radii are 5 and 2. The oval starts at its rightmost point (10,
    // 5), and its first quarter ends at the bottom, (5, 7).
    KwGPathAddEllipse(p.path, 5, 5, 5, 2, 0);
    std::vector<KwGPathCommand> oval = {kMove, kCubic, kCubic, kCubic, kCubic, kClose, kEnd};
    EXPECT_EQ(Kinds(p.path), oval);
    std::vector<Command> commands = Commands(p.path);
    ExpectPoint(commands[0].points[0], 10, 5);
    ExpectPoint(commands[1].points[2], 5, 7); // clockwise on the screen: down first

    PathHolder q;
    // Start and end are both 10 degrees. Not even a move is added, so the path still counts as
    // empty.
    KwGPathAddArc(q.path, 0, 0, 1, 1, 0, 10, 10); // a sweep of 0 adds nothing
    EXPECT_TRUE(KwGPathIsEmpty(q.path));
    // A sweep beyond 360 degrees without rotation becomes one closed oval with the same seven
    // commands as the ellipse. The negative sign survives as the direction: the first quarter now
    // ends at the top, (0, -1).
    KwGPathAddArc(q.path, 0, 0, 1, 1, 0, 0, -400); // the whole oval, counter-clockwise
    commands = Commands(q.path);
    ASSERT_EQ(commands.size(), 7u);
    ExpectPoint(commands[1].points[2], 0, -1);
}

TEST(GraphicsPath, SectorsAndSegments) {
    PathHolder sector;
    // A sector starts at the centre, goes by a line to the start of the arc at (10, 0), and the
    // close brings it back to the centre.
    KwGPathAddSector(sector.path, 0, 0, 10, 10, 0, 0, 90);
    std::vector<KwGPathCommand> expected = {kMove, kLine, kCubic, kClose, kEnd};
    EXPECT_EQ(Kinds(sector.path), expected);
    ExpectPoint(Commands(sector.path)[1].points[0], 10, 0);

    PathHolder segment;
    // A segment leaves out the centre: it starts on the arc, and the close draws the chord.
    KwGPathAddSegment(segment.path, 0, 0, 10, 10, 0, 0, 90);
    expected = {kMove, kCubic, kClose, kEnd};
    EXPECT_EQ(Kinds(segment.path), expected);
    KwGPathMoveTo(segment.path, 50, 50);
    KwGPathAddSegment(segment.path, 0, 0, 10, 10, 0, 0, 90); // joined by a line to the current point
    expected = {kMove, kCubic, kClose, kMove, kLine, kCubic, kClose, kEnd};
    EXPECT_EQ(Kinds(segment.path), expected);
}

// The ends are 10 apart, too far for a radius of 1. The radii grow to 5, the smallest that
// reaches, which makes the arc a half circle around (5, 0). Sweep then picks the side: true passes
// through (5, -5), above the chord on the screen, and false through (5, 5).
TEST(GraphicsPath, EndpointArcScalesRadiiTooSmall) {
    struct Case {
        bool sweep;
        float middle_y;
    } cases[] = {{true, -5}, {false, 5}};
    for (const Case& c : cases) {
        PathHolder p;
        KwGPathMoveTo(p.path, 0, 0);
        KwGPathArcTo(p.path, 1, 1, 0, false, c.sweep, 10, 0);
        std::vector<Command> commands = Commands(p.path);
        ASSERT_EQ(commands.size(), 4u); // move, two quarter pieces of the half circle of radius 5
        ExpectPoint(commands[1].points[2], 5, c.middle_y);
        ExpectPoint(commands[2].points[2], 10, 0);
    }
}

TEST(GraphicsPath, EndpointArcDegenerateCases) {
    PathHolder p;
    KwGPathMoveTo(p.path, 3, 4);
    KwGPathArcTo(p.path, 5, 5, 0, false, true, 3, 4); // to the current point: nothing
    // Just the move and the end. An arc with equal ends has no unique ellipse, so it is dropped
    // and the current point stays at (3, 4).
    EXPECT_EQ(Kinds(p.path).size(), 2u);
    KwGPathArcTo(p.path, 0, 5, 0, false, true, 8, 9); // a radius of 0: a line
    std::vector<KwGPathCommand> expected = {kMove, kLine, kEnd};
    EXPECT_EQ(Kinds(p.path), expected);
}

TEST(GraphicsPath, EndpointArcAtItsLimitHasARealCentre) {
    // Chords of about the diameter: the radicand of the centre is 0 in exact arithmetic, and the
    // rounded one must not give a NaN on either side of the limit.
    struct Case {
        KwGPoint start, end;
        float radius, rotation;
    } cases[] = {
        {{0, 0}, {2, 0}, 1, 0},
        {{0, 0}, {1.9999999f, 0}, 1, 0},
        {{0.1f, 0.3f}, {0.1f + 0.866025403f, 0.8f}, 0.5f, 30},
        {{-3.7f, 1.1f}, {-3.7f + 2.4f * 0.6f, 1.1f + 2.4f * 0.8f}, 1.2f, 45},
    };
    // The chord is about twice the radius in each case. In the last, for example, its length is
    // 2.4 · √(0.6² + 0.8²) = 2.4, against a radius of 1.2.
    for (const Case& c : cases) {
        PathHolder p;
        KwGPathMoveTo(p.path, c.start.x, c.start.y);
        KwGPathArcTo(p.path, c.radius, c.radius, c.rotation, false, true, c.end.x, c.end.y);
        std::vector<Command> commands = Commands(p.path);
        ASSERT_EQ(commands.size(), 4u); // a half turn: two quarter pieces
        // Looking at each point and not just the last matters because a NaN centre could spoil the
        // control points while the end point is still copied from the input.
        for (const Command& command : commands)
            for (KwGPoint point : command.points)
                ASSERT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
        ExpectPoint(commands[2].points[2], c.end.x, c.end.y, 1e-4f);
    }
}

TEST(GraphicsPath, ArcWithRadiiFollowsTheIncomingDirection) {
    // Coming in downwards at (0, 0), a unit circle to (2, 0) must leave downwards too: through (1, 1).
    PathHolder down;
    KwGPathMoveTo(down.path, 0, -5);
    // This line exists to give the current point an incoming direction, since the arc call takes
    // no sweep flag and chooses its side from the path before it.
    KwGPathLineTo(down.path, 0, 0);
    KwGPathArcToWithRadii(down.path, 1, 1, 0, 2, 0);
    std::vector<Command> commands = Commands(down.path);
    ASSERT_EQ(commands.size(), 5u);
    // Commands 0 and 1 are the move and the line, so command 2 is the first quarter of the half
    // circle, and its end is the point halfway round.
    ExpectPoint(commands[2].points[2], 1, 1);
    // Coming in upwards, it goes through (1, -1).
    PathHolder up;
    KwGPathMoveTo(up.path, 0, 5);
    KwGPathLineTo(up.path, 0, 0);
    KwGPathArcToWithRadii(up.path, 1, 1, 0, 2, 0);
    ExpectPoint(Commands(up.path)[2].points[2], 1, -1);
}

TEST(GraphicsPath, TangentArcRoundsTheCorner) {
    PathHolder p;
    KwGPathMoveTo(p.path, 0, 0);
    // The corner is (10, 0) and the path goes on to (10, 10). At a right angle the tangent points
    // lie one radius from the corner, at (8, 0) and (10, 2). The path does not stop at the second
    // one but continues by a line to the end point.
    KwGPathArcToWithRadius(p.path, 10, 0, 10, 10, 2);
    std::vector<Command> commands = Commands(p.path);
    ASSERT_GE(commands.size(), 5u);
    EXPECT_EQ(commands[1].command, kLine);
    ExpectPoint(commands[1].points[0], 8, 0);
    EXPECT_EQ(commands[2].command, kCubic);
    ExpectPoint(commands[2].points[2], 10, 2);
    EXPECT_EQ(commands[3].command, kLine);
    ExpectPoint(commands[3].points[0], 10, 10);
}

// With the corner on one of the ends, one side has no length and therefore no direction to be
// tangent to. The path falls back to lines through the corner to the end, one of them of zero
// length.
TEST(GraphicsPath, TangentArcWithTheCornerOnAnEndIsTwoLines) {
    struct Case {
        KwGPoint start, corner, end;
    } cases[] = {
        {{4, 4}, {4, 4}, {9, 1}}, // the corner is the current point
        {{0, 0}, {9, 1}, {9, 1}}, // the corner is the end
    };
    for (const Case& c : cases) {
        PathHolder p;
        KwGPathMoveTo(p.path, c.start.x, c.start.y);
        KwGPathArcToWithRadius(p.path, c.corner.x, c.corner.y, c.end.x, c.end.y, 3);
        ASSERT_TRUE(KwGPathIsValid(p.path));
        std::vector<KwGPathCommand> expected = {kMove, kLine, kLine, kEnd};
        EXPECT_EQ(Kinds(p.path), expected);
        // A NaN from normalising the zero-length side would not change the command kinds checked
        // above, so the coordinates are examined as well.
        for (const Command& command : Commands(p.path))
            for (KwGPoint point : command.points)
                EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
        KwGPoint last;
        ASSERT_TRUE(KwGPathGetLastPoint(p.path, last));
        ExpectPoint(last, c.end.x, c.end.y);
    }
}

TEST(GraphicsPath, PointsBoundsAndTransform) {
    PathHolder p;
    KwGPoint point;
    EXPECT_FALSE(KwGPathGetLastPoint(p.path, point));
    KwGPathMoveTo(p.path, 1, 1);
    // After a lone move there is a last point but none before it.
    EXPECT_FALSE(KwGPathGetPreviousPoint(p.path, point));
    KwGPathQuadraticTo(p.path, 5, -3, 9, 1);
    ASSERT_TRUE(KwGPathGetPreviousPoint(p.path, point));
    // The previous point is the last but one of the stored points, which for a quadratic is its
    // control point and not the point where the curve began.
    ExpectPoint(point, 5, -3);
    KwGRectangle bounds;
    ASSERT_TRUE(KwGPathGetBoundingBox(p.path, bounds)); // control points included
    ExpectPoint({bounds.x, bounds.y}, 1, -3);
    // The box spans x from 1 to 9 and y from -3 to 1. The curve itself only gets up to y = -1, so
    // a tight box would be 2 high instead of 4.
    ExpectPoint({bounds.width, bounds.height}, 8, 4);
    ASSERT_TRUE(KwGPathTransform(p.path, KwGAffineTransformMakeTranslation(1, 2)));
    ASSERT_TRUE(KwGPathGetLastPoint(p.path, point));
    ExpectPoint(point, 10, 3);
    std::vector<KwGPathCommand> expected = {kMove, kQuad, kEnd};
    // Transforming moves the points in place and keeps the commands; the quadratic is not raised
    // to a cubic.
    EXPECT_EQ(Kinds(p.path), expected);
}

TEST(GraphicsPath, PolygonsAndPolylines) {
    KwGPoint points[3] = {{0, 0}, {4, 0}, {4, 3}};
    PathHolder p;
    KwGPathAddPolygon(p.path, points, 3);
    KwGPathAddPolyline(p.path, points, 3);
    KwGPathAddPolyline(p.path, points, 0);
    // The polygon is closed and the polyline is not. The polyline of 0 points leaves no trace, not
    // even a move.
    std::vector<KwGPathCommand> expected = {kMove, kLine, kLine, kClose, kMove, kLine, kLine, kEnd};
    EXPECT_EQ(Kinds(p.path), expected);
    // A segment after a close starts from the closed subpath's start.
    PathHolder q;
    KwGPathAddPolygon(q.path, points, 3);
    KwGPathLineTo(q.path, 7, 7);
    std::vector<Command> commands = Commands(q.path);
    // The polygon takes commands 0 to 3, so command 4 is a move put in on its own before the line
    // to (7, 7). It repeats the polygon's first point, where the close left the current point.
    EXPECT_EQ(commands[4].command, kMove);
    ExpectPoint(commands[4].points[0], 0, 0);
}

TEST(GraphicsPath, SubpathsByNumber) {
    PathHolder p;
    for (int i = 0; i < 3; i++)
        KwGPathAddRectangle(p.path, float(10 * i), 0, 5, 5);
    KwGPathRef second;
    // Subpaths are numbered from 0, so this picks the middle rectangle, the one at x = 10. The
    // result is a new mutable path that the caller has to release.
    ASSERT_TRUE(KwGPathGetSubpaths(p.path, 1, 1, second));
    std::vector<Command> commands = Commands(second);
    ASSERT_EQ(commands.size(), 6u);
    ExpectPoint(commands[0].points[0], 10, 0);
    EXPECT_TRUE(KwGPathIsMutable(second));
    KwGPathRelease(second);

    KwGPathRef none;
    // A range beyond the three subpaths succeeds with an empty path, which still has to be
    // released.
    ASSERT_TRUE(KwGPathGetSubpaths(p.path, 5, 9, none));
    EXPECT_TRUE(KwGPathIsEmpty(none));
    KwGPathRelease(none);
}

TEST(GraphicsPath, ThickenFlattenAndSimplifyProduceNothing) {
    PathHolder p;
    KwGPathAddRectangle(p.path, 0, 0, 1, 1);
    // Each call gets an output that is not null beforehand, so the null afterwards shows that the
    // call wrote it. The holder keeps its own pointer and still releases the path.
    KwGPathRef out = p.path;
    EXPECT_FALSE(KwGPathThicken(p.path, {1, 0, 0, 4, nullptr}, out));
    EXPECT_EQ(out, nullptr);
    out = p.path;
    EXPECT_FALSE(KwGPathFlatten(p.path, 0.5f, out));
    EXPECT_EQ(out, nullptr);
    out = p.path;
    EXPECT_FALSE(KwGPathSimplify(p.path, out));
    EXPECT_EQ(out, nullptr);
}

TEST(GraphicsPath, RoundedRectangleStaysInsideItsRectangle) {
    PathHolder p;
    // The vertical radius of 30 is cut to 10 / 2 = 5, while the horizontal one of 4 fits and
    // stays.
    KwGPathAddRoundedRectangle(p.path, 0, 0, 20, 10, 4, 30); // radius y is clamped to half the height
    KwGRectangle bounds;
    ASSERT_TRUE(KwGPathGetBoundingBox(p.path, bounds));
    // The bounding box counts control points too, so a box of exactly 20 by 10 shows that these do
    // not stick out either. Unclamped corners would.
    ExpectPoint({bounds.width, bounds.height}, 20, 10);
    std::vector<Command> commands = Commands(p.path);
    EXPECT_EQ(commands.front().command, kMove);
    // The outline starts on the top edge, one horizontal radius in from the left corner.
    ExpectPoint(commands.front().points[0], 4, 0);
    // The last command is the end, so the close that completes the outline is the one before it.
    EXPECT_EQ(commands[commands.size() - 2].command, kClose);
}
