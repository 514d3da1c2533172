// The engine's flat paths: counting, copies of recorded data, the shape builders' outlines and
// their cached blocks.
#include "render/path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

// Releases the path when the test is done with it.
class HeldPath {
  public:
    // Takes over the reference the caller got from the builder and does not add one, so the caller
    // must not release the path as well.
    explicit HeldPath(KwPath* path) : path_(path) {}
    ~HeldPath() {
        if (path_ != nullptr)
            path_->release();
    }
    // A copy would release the same single reference a second time.
    HeldPath(const HeldPath&) = delete;
    HeldPath& operator=(const HeldPath&) = delete;
    KwPath* operator->() const { return path_; }
    KwPath* get() const { return path_; }

  private:
    KwPath* path_;
};

// "M x,y L x,y C x,y x,y x,y Z" in pixels.
std::string Outline(const KwPath* path) {
    std::ostringstream out;
    // One cursor runs through all the points, and each command moves it on by as many as it uses.
    // The commands and points have to agree, as there is no other check.
    const KwPathPoint* point = path->points;
    // Coordinates are in 1/256 of a pixel. Shifting by 7 leaves whole half pixels, rounded down:
    // 2.5 pixels is 640, 640 >> 7 is 5, and 5 × 0.5 prints as 2.5.
    auto put = [&](int n) {
        for (int i = 0; i < n; i++, point++)
            out << " " << (point->x >> 7) * 0.5 << "," << (point->y >> 7) * 0.5;
    };
    // The end command is the only stop, so the path must be terminated.
    for (const uint8_t* command = path->commands; *command != kKwPathCommandEnd; command++) {
        if (command != path->commands)
            out << " ";
        switch (*command) {
        case kKwPathCommandMoveTo:
            out << "M";
            put(1);
            break;
        case kKwPathCommandLineTo:
            out << "L";
            put(1);
            break;
        case kKwPathCommandCubicTo:
            out << "C";
            put(3);
            break;
        default:
            out << "Z";
        }
    }
    return out.str();
}

std::string Commands(const KwPath* path) {
    std::string letters;
    // The command's value picks its letter from the string, and values of 5 or more all print Z.
    for (const uint8_t* command = path->commands; *command != kKwPathCommandEnd; command++)
        letters += "?MLCQZ"[std::min<int>(*command, 5)];
    return letters;
}

TEST(Paths, CountingTakesEachCommandsPoints) {
    const uint8_t commands[] = {kKwPathCommandMoveTo, kKwPathCommandCubicTo,
                                kKwPathCommandQuadraticTo, kKwPathCommandClose, kKwPathCommandEnd};
    // One point for the move, three for the cubic, two for the quadratic and none for the close
    // make 6.
    const KwPathPoint points[6] = {{0, 0}, {256, 0}, {512, 256}, {768, 0}, {1024, 256}, {0, 512}};
    HeldPath path(KwPathCreateWithData(commands, sizeof commands, points, 6));
    ASSERT_NE(path.get(), nullptr);
    uint32_t command_count = 0, point_count = 0;
    path->countPoints(command_count, point_count);
    // The end command is counted too. For the same reason the path made from no data below reports
    // 1 command and 0 points.
    EXPECT_EQ(command_count, 5u);
    EXPECT_EQ(point_count, 6u);
    EXPECT_EQ(path->points[5].y, 512);
    HeldPath empty(KwPathCreateWithData(nullptr, 0, nullptr, 0));
    empty->countPoints(command_count, point_count);
    EXPECT_EQ(command_count, 1u);
    EXPECT_EQ(point_count, 0u);
}

TEST(Paths, ShapesLieOnHalfPixelsWhenAdjusted) {
    struct Case {
        const char* shape;
        KwPath* (*build)(bool adjust);
        const char *plain, *adjusted;
    };
    // Adjusting moves lines by half a pixel both ways. A rectangle also loses one pixel of size,
    // so its far edge lands on 9.5 and not 10.5.
    const Case cases[] = {
        {"line", [](bool a) { return KwPathCreateLine(1, 2, 5, 2, a); }, "M 1,2 L 5,2",
         "M 1.5,2.5 L 5.5,2.5"},
        {"rectangle",
         [](bool a) {
             return KwPathCreateRectangle({0, 0, 10, 10}, a);
         },
         "M 0,0 L 10,0 L 10,10 L 0,10 Z", "M 0.5,0.5 L 9.5,0.5 L 9.5,9.5 L 0.5,9.5 Z"},
        {"polyline",
         [](bool a) {
             const KwPoint points[] = {{0, 0}, {4, 0}, {4, 3}};
             return KwPathCreatePolyline(points, 3, a);
         },
         "M 0,0 L 4,0 L 4,3", "M 0.5,0.5 L 4.5,0.5 L 4.5,3.5"},
        {"polygon",
         [](bool a) {
             const KwPoint points[] = {{0, 0}, {4, 0}, {4, 3}};
             return KwPathCreatePolygon(points, 3, a);
         },
         "M 0,0 L 4,0 L 4,3 Z", "M 0.5,0.5 L 4.5,0.5 L 4.5,3.5 Z"},
        // A quarter of the 10 x 10 oval from 0 to 90 degrees: its control distance is
        // trunc(10 × 36195 / 65536) = 5 half pixels.
        {"arc",
         [](bool a) {
             // Adjusted, the oval is 9 pixels across, a radius of 9 half pixels. The control
             // distance is trunc(9 × 36195 / 65536) = 4 half pixels, or 2 pixels, which gives 5 -
             // 2 = 3 and 5 + 2 = 7.
             return KwPathCreateArc({0, 0, 10, 10}, 0, 90, a);
         },
         "M 10,5 C 10,2.5 7.5,0 5,0", "M 9.5,5 C 9.5,3 7,0.5 5,0.5"},
        {"segment",
         [](bool a) {
             // Angles start at the right and run anticlockwise, so 270 is the bottom, and a sweep
             // of 90 ends at the right. The line to the centre and the close make it a wedge.
             return KwPathCreateSegment({0, 0, 10, 10}, 270, 90, a);
         },
         "M 5,10 C 7.5,10 10,7.5 10,5 L 5,5 Z", "M 5,9.5 C 7,9.5 9.5,7 9.5,5 L 5,5 Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        HeldPath plain(c.build(false));
        EXPECT_EQ(Outline(plain.get()), c.plain);
        HeldPath adjusted(c.build(true));
        EXPECT_EQ(Outline(adjusted.get()), c.adjusted);
    }
}

TEST(Paths, AFullTurnIsFivePiecesAndClosed) {
    // The start of 405 degrees is brought back to 45. As that lies inside a quadrant, cutting at
    // each multiple of 90 gives five pieces instead of four.
    HeldPath arc(KwPathCreateArc({0, 0, 100, 60}, 45 + 360, 360, false));
    EXPECT_EQ(Commands(arc.get()), "MCCCCCZ");
    // Pieces 45-90, 90-180, 180-270, 270-360, 360-405: the ends at 90, 180, 270 and 360 degrees.
    const KwPathPoint* p = arc->points;
    auto at = [&](int index) {
        std::ostringstream out;
        out << (p[index].x >> 7) * 0.5 << "," << (p[index].y >> 7) * 0.5;
        return out.str();
    };
    // Point 0 is the start and each curve adds three, so the pieces end at 3, 6, 9, 12 and 15.
    EXPECT_EQ(at(3), "50,0");
    EXPECT_EQ(at(6), "0,30");
    EXPECT_EQ(at(9), "50,60");
    EXPECT_EQ(at(12), "100,30");
    EXPECT_EQ(at(15), at(0)) << "the turn ends where it began";
    // A sweep of 400 counts as a whole turn, so the oval is closed before the line is added. A
    // sweep of 0 gives no commands at all.
    HeldPath pie(KwPathCreateSegment({0, 0, 100, 60}, 45, 400, false));
    EXPECT_EQ(Commands(pie.get()), "MCCCCCZLZ");
    HeldPath none(KwPathCreateArc({0, 0, 100, 60}, 45, 0, false));
    EXPECT_EQ(Commands(none.get()), "");
}

TEST(Paths, RoundRectanglesLimitTheirCornersToHalfTheSides) {
    // The control distances follow the limited radii: 20 half pixels give 11, so 10 + 5.5 = 15.5,
    // and 10 give 5, so 5 - 2.5 = 2.5. The sides have no length left, yet their lines are still
    // written.
    HeldPath path(KwPathCreateRoundRectangle({0, 0, 20, 10}, 100, false));
    EXPECT_EQ(Commands(path.get()), "MCLCLCLCZ");
    // Corner radii 10 and 5: the top edge starts 10 from the right, the right edge 5 down.
    EXPECT_EQ(Outline(path.get()), "M 10,0 C 15.5,0 20,2.5 20,5 L 20,5 C 20,7.5 15.5,10 10,10 "
                                   "L 10,10 C 4.5,10 0,7.5 0,5 L 0,5 C 0,2.5 4.5,0 10,0 Z");
    HeldPath square(KwPathCreateRoundRectangle({0, 0, 20, 10}, 0, false));
    EXPECT_EQ(Commands(square.get()), "MLLLZ");
    // Adjusting takes one pixel off the width, and 1 - 1 leaves 0.
    HeldPath thin(KwPathCreateRoundRectangle({0, 0, 1, 10}, 4, true));
    EXPECT_EQ(Commands(thin.get()), "") << "an adjusted rectangle one pixel wide has no inside";
}

TEST(Paths, SeparatorsStartNewOutlinesAndOnlyTheLastIsClosed) {
    const KwPoint points[] = {{0, 0}, {4, 0}, {4, 4}, {kKwPointSeparator, 0},
                              {8, 8}, {9, 9}, {8, 9}};
    HeldPath path(KwPathCreatePolygonWithSeparators(points, 7, false));
    EXPECT_EQ(Commands(path.get()), "MLLMLLZ");
    // Seven entries went in, but the separator is not stored as a point.
    EXPECT_EQ(path->point_count, 6u);
    const KwPoint only_separators[] = {{kKwPointSeparator, 0}};
    HeldPath empty(KwPathCreatePolygonWithSeparators(only_separators, 1, false));
    EXPECT_EQ(Commands(empty.get()), "");
}

TEST(Paths, ABuilderReusesItsBlockOnlyWhenNoOneElseHoldsIt) {
    KwPath* first = KwPathCreateLine(0, 0, 1, 1, false);
    KwPath* second = KwPathCreateLine(2, 2, 3, 3, false);
    EXPECT_NE(first, second) << "the first is still held";
    // Both are released before the third is built. The block then reused is the second's, and the
    // outline check shows that its old points were replaced.
    first->release();
    second->release();
    KwPath* third = KwPathCreateLine(4, 4, 5, 5, false);
    EXPECT_EQ(third, second);
    EXPECT_EQ(Outline(third), "M 4,4 L 5,5");
    third->release();
}

TEST(Paths, ACachedBlockTooSmallForTheShapeIsNotReused) {
    const KwPoint two[] = {{0, 0}, {1, 1}};
    KwPoint many[40];
    for (int i = 0; i < 40; i++)
        many[i] = {int16_t(i), int16_t(i * 2)};
    // Built and released first, so that a block with room for few points is waiting when the large
    // shape is made.
    KwPath* small = KwPathCreatePolyline(two, 2, false);
    small->release();
    HeldPath large(KwPathCreatePolyline(many, 40, false));
    EXPECT_GE(large->point_room, 40u);
    EXPECT_EQ(large->point_count, 40u);
    // The last point is (39, 78), stored in 1/256 of a pixel.
    EXPECT_EQ(large->points[39].y, 78 * 256);
}

TEST(Paths, EmptyShapesShareOneEmptyPath) {
    // No width in one case and no points in the other. Each holder still releases its own
    // reference to the shared path.
    HeldPath rect(KwPathCreateRectangle({3, 3, 0, 9}, false));
    HeldPath line(KwPathCreatePolyline(nullptr, 0, false));
    EXPECT_EQ(rect.get(), line.get());
    EXPECT_EQ(Commands(rect.get()), "");
}

} // namespace
