// Where a themed scrollbar's arrows, track pieces and thumb lie, and which part a point hits.
#include "platform/theme-scrollbar-layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One string for each rectangle lets a case list a whole bar as a single literal.
std::string Text(KwRectangle r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
}

// The pieces along a vertical bar at (0, 0), 16 wide: first arrow, track before, thumb, track
// after, second arrow.
std::string Along(const KwThemeScrollbarPieces& p) {
    return Text(p.first_arrow) + " " + Text(p.track_before) + " " + Text(p.thumb) + " " +
           Text(p.track_after) + " " + Text(p.second_arrow);
}

TEST(ThemeScrollbarLayout, PiecesFollowTheRangeAndTheThumbRules) {
    struct Case {
        const char* what;
        uint16_t length;
        bool disabled;
        // The order is minimum, position, amount shown, maximum; the amount shown sets the length
        // of a proportional thumb.
        KwThemeRange range;
        int32_t thumb_length;
        bool proportional;
        const char* pieces;
    } cases[] = {
        // Track 68: proportional thumb ceil(68 * 25 / 100) = 17 at floor(30 * 68 / 100) = 20.
        {"proportional", 100, false, {0, 30, 25, 100}, 16, true,
         "0,0,16,16 0,16,16,20 0,36,16,17 0,53,16,31 0,84,16,16"},
        // The theme's thumb 16 at floor(30 * (68 - 16) / (100 - 25)) = 20.
        {"fixed", 100, false, {0, 30, 25, 100}, 16, false,
         "0,0,16,16 0,16,16,20 0,36,16,16 0,52,16,32 0,84,16,16"},
        // A proportional thumb shorter than the theme's takes the theme's.
        {"short proportional", 100, false, {0, 0, 1, 100}, 30, true,
         "0,0,16,16 0,0,0,0 0,16,16,30 0,46,16,38 0,84,16,16"},
        {"disabled", 100, true, {0, 30, 25, 100}, 16, true,
         "0,0,16,16 0,16,16,68 0,0,0,0 0,0,0,0 0,84,16,16"},
        {"empty range", 100, false, {5, 5, 0, 5}, 16, true,
         "0,0,16,16 0,16,16,68 0,0,0,0 0,0,0,0 0,84,16,16"},
        {"thumb longer than the track", 40, false, {0, 0, 10, 100}, 16, false,
         "0,0,16,16 0,16,16,8 0,0,0,0 0,0,0,0 0,24,16,16"},
        // At most twice as long as thick: two halves.
        {"halves", 32, false, {0, 0, 10, 100}, 16, true,
         "0,0,16,16 0,0,0,0 0,0,0,0 0,0,0,0 0,16,16,16"},
    };
    // The arrows are as long as the bar is thick, so a bar of 100 leaves 100 - 2 * 16 = 68 for the
    // track. The pieces meet without gaps: with the proportional thumb, 16 + 20 = 36, 36 + 17 = 53
    // and 53 + 31 = 84. A piece with no length is all zeros, not an empty rectangle at its place,
    // and without a thumb the whole track is given as the part before it. The bar of 40 leaves a
    // track of 8, too short for the thumb of 16.
    for (const Case& c : cases) {
        KwThemeScrollbarPieces pieces = KwThemeScrollbarLayout(
            KwRectangleMake(0, 0, 16, c.length), true, c.disabled, c.range, c.thumb_length,
            c.proportional);
        EXPECT_EQ(Along(pieces), c.pieces) << c.what;
    }
}

TEST(ThemeScrollbarLayout, HorizontalBarsRunAcross) {
    // The track runs from 26 to 94. The thumb is ceil(68 * 50 / 100) = 34 long and starts 34 in,
    // at 60, so at the end of the range it touches the second arrow at 94.
    KwThemeScrollbarPieces pieces = KwThemeScrollbarLayout(
        KwRectangleMake(10, 5, 100, 16), false, false, {0, 50, 50, 100}, 16, true);
    EXPECT_EQ(Text(pieces.first_arrow), "10,5,16,16");
    EXPECT_EQ(Text(pieces.thumb), "60,5,34,16");
    EXPECT_EQ(Text(pieces.second_arrow), "94,5,16,16");
    // Looking a piece up by its part number has to give the same rectangle as the field.
    EXPECT_EQ(Text(KwThemeScrollbarPiece(pieces, kKwThemePartThumb)), "60,5,34,16");
}

TEST(ThemeScrollbarLayout, HitsNameTheirPiecesAndHalvesAnswerTheOtherArrow) {
    KwThemeScrollbarPieces bar = KwThemeScrollbarLayout(KwRectangleMake(0, 0, 16, 100), true,
                                                        false, {0, 30, 25, 100}, 16, true);
    // By the layout above, the thumb covers 36 to 52 and the second arrow 84 to 99. The far edge
    // is outside: y 99 hits the arrow, while y 100 hits nothing.
    struct Case {
        int16_t y;
        uint32_t part;
    } cases[] = {{0, kKwThemePartFirstArrow}, {20, kKwThemePartTrackBefore},
                 {40, kKwThemePartThumb},     {60, kKwThemePartTrackAfter},
                 {99, kKwThemePartSecondArrow}, {100, kKwThemePartNone}};
    for (const Case& c : cases)
        EXPECT_EQ(KwThemeScrollbarHitTest(bar, 8, c.y), c.part) << c.y;
    // A length of 30 is under twice the thickness of 16, so the bar is two halves of 15. The hit
    // test swaps them: a point near the top answers the second arrow and one near the bottom the
    // first.
    KwThemeScrollbarPieces halves = KwThemeScrollbarLayout(KwRectangleMake(0, 0, 16, 30), true,
                                                           false, {0, 0, 10, 100}, 16, true);
    EXPECT_EQ(KwThemeScrollbarHitTest(halves, 8, 2), kKwThemePartSecondArrow);
    EXPECT_EQ(KwThemeScrollbarHitTest(halves, 8, 28), kKwThemePartFirstArrow);
}

// The thumb of 20 leaves 120 - 20 = 100 for travel, and the value's share of the range is taken of
// that: 11 in 10..13 is a third, 33 rounded down, so the thumb starts at 10 + 33 = 43. Taking the
// share of the full 120 would push the thumb past the end at the maximum. As on a scrollbar, an
// empty range leaves just the track before.
TEST(ThemeScrollbarLayout, ASliderThumbSitsAtTheValueInTheRoomItLeaves) {
    struct Case {
        const char* what;
        bool vertical;
        KwThemeRange range;
        const char* before;
        const char* thumb;
        const char* after;
    } cases[] = {
        {"start", false, {0, 0, 0, 100}, "0,0,0,0", "10,4,20,16", "30,4,100,16"},
        {"middle", false, {0, 50, 0, 100}, "10,4,50,16", "60,4,20,16", "80,4,50,16"},
        {"end", false, {0, 100, 0, 100}, "10,4,100,16", "110,4,20,16", "0,0,0,0"},
        {"offset range, rounded down", false, {10, 11, 0, 13}, "10,4,33,16", "43,4,20,16",
         "63,4,67,16"},
        {"vertical", true, {0, 25, 0, 100}, "10,4,16,25", "10,29,16,20", "10,49,16,75"},
        {"empty range", false, {5, 5, 0, 5}, "10,4,120,16", "0,0,0,0", "0,0,0,0"},
    };
    for (const Case& c : cases) {
        KwThemeScrollbarPieces pieces =
            KwThemeSliderLayout(c.vertical ? KwRectangleMake(10, 4, 16, 120)
                                           : KwRectangleMake(10, 4, 120, 16),
                                c.vertical, c.range, 20);
        EXPECT_EQ(Text(pieces.track_before), c.before) << c.what;
        EXPECT_EQ(Text(pieces.thumb), c.thumb) << c.what;
        EXPECT_EQ(Text(pieces.track_after), c.after) << c.what;
    }
    // A theme whose thumb is longer than the control: the thumb fills it, at any value.
    for (double value : {0.0, 50.0, 100.0}) {
        // The thumb of 200 is cut to the bar's 120, which leaves no travel, so the value cannot
        // move it.
        KwThemeScrollbarPieces pieces =
            KwThemeSliderLayout(KwRectangleMake(10, 4, 120, 16), false, {0, value, 0, 100}, 200);
        EXPECT_EQ(Text(pieces.thumb), "10,4,120,16") << value;
        EXPECT_EQ(Text(pieces.track_before), "0,0,0,0") << value;
        EXPECT_EQ(Text(pieces.track_after), "0,0,0,0") << value;
    }
}

TEST(ThemeScrollbarLayout, AProgressFillIsTheShareOfTheRangeReached) {
    // The share is held between nothing and the whole bar, so values outside the range neither
    // overrun it nor go negative. An empty fill keeps its position and thickness, unlike the
    // all-zero pieces of a scrollbar.
    struct Case {
        const char* what;
        bool vertical;
        KwThemeRange range;
        const char* fill;
    } cases[] = {
        {"a quarter", false, {0, 25, 0, 100}, "10,4,30,16"},
        // The share counts from the minimum: 75 of 50..100 is half the bar, not all of it.
        {"offset range", false, {50, 75, 0, 100}, "10,4,60,16"},
        {"from the bottom", true, {0, 25, 0, 100}, "10,94,16,30"},
        {"past the end", false, {0, 150, 0, 100}, "10,4,120,16"},
        {"below the start", false, {0, -5, 0, 100}, "10,4,0,16"},
        {"empty range", false, {5, 5, 0, 5}, "10,4,0,16"},
    };
    for (const Case& c : cases) {
        // A vertical bar fills upwards: a quarter of 120 is 30, so the fill starts at 4 + 120 - 30
        // = 94.
        KwRectangle bar = c.vertical ? KwRectangleMake(10, 4, 16, 120)
                                     : KwRectangleMake(10, 4, 120, 16);
        EXPECT_EQ(Text(KwThemeProgressFill(bar, c.vertical, c.range)), c.fill) << c.what;
    }
}

TEST(ThemeScrollbarLayout, ABandCentredAcrossKeepsItsLengthAndLeavesThinRectanglesWhole) {
    KwRectangle bar = KwRectangleMake(10, 4, 120, 21);
    // The spare thickness is halved and rounded down: (21 - 4) / 2 gives 8, so the band starts at
    // 4 + 8 = 12. The vertical bar below does the same in x, 10 + 8 = 18.
    EXPECT_EQ(Text(KwThemeCentredAcross(bar, false, 4)), "10,12,120,4");
    EXPECT_EQ(Text(KwThemeCentredAcross(KwRectangleMake(10, 4, 21, 120), true, 4)),
              "18,4,4,120");
    EXPECT_EQ(Text(KwThemeCentredAcross(bar, false, 30)), Text(bar));
    EXPECT_EQ(Text(KwThemeCentredAcross(bar, false, 0)), Text(bar)) << "no size from the theme";
}

} // namespace
