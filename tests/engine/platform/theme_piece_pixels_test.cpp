// The device size a theme piece is drawn at, the window of it the clip shows, and where a
// rectangle left out of it falls there.
#include "platform/theme-piece-pixels.h"

#include <gtest/gtest.h>

namespace {

TEST(ThemePiecePixels, APieceIsTakenAtItsDeviceScaleAndOnlyWhereTheClipShowsIt) {
    constexpr KwGAffineTransform kIdentity{1, 0, 0, 1, 0, 0};
    constexpr KwGRectangle kCanvas{0, 0, 120, 120};
    const KwRectangle kPiece = KwRectangleMake(5, 5, 30, 20);
    struct Case {
        const char* what;
        KwGAffineTransform device;
        KwRectangle rect;
        KwGRectangle clip;
        // The size of the entire piece in device pixels, before the clip is considered.
        KwThemePieceSize whole;
        // The part of the whole that the clip shows, in device pixels counted from the piece's own
        // top left corner. Right and bottom are edges, not sizes.
        KwThemePieceBox box;
        // The same part carried back to the coordinates of the piece's rectangle, where it is to
        // be drawn. In "twice, partly outside" the 10 x 20 pixel box becomes 5 x 10 at the piece's
        // corner (5, 5).
        KwGRectangle place;
    } cases[] = {
        {"inside", kIdentity, kPiece, kCanvas, {30, 20}, {0, 0, 30, 20}, {5, 5, 30, 20}},
        {"partly outside",
         kIdentity,
         kPiece,
         {10, 0, 15, 12},
         {30, 20},
         {5, 0, 20, 7},
         {10, 5, 15, 7}},
        {"twice and one and a half, rounded up",
         {2, 0, 0, 1.55f, 7, 9},
         kPiece,
         kCanvas,
         {60, 31},
         {0, 0, 60, 31},
         {5, 5, 30, 20}},
        {"twice, partly outside",
         {2, 0, 0, 2, 0, 0},
         kPiece,
         {0, 0, 20, 30},
         {60, 40},
         {0, 0, 10, 20},
         {5, 5, 5, 10}},
        // The clip's edges fall in the middle of the piece's pixels: those pixels are taken.
        {"half a pixel off",
         {1, 0, 0, 1, 0.5f, 0.5f},
         kPiece,
         {0, 0, 20, 20},
         {30, 20},
         {0, 0, 15, 15},
         {5, 5, 15, 15}},
        // A quarter turn keeps each side's own scale; the clip's right edge cuts the piece's rows.
        {"turned, partly outside",
         {0, 2, -2, 0, 100, 0},
         kPiece,
         {0, 0, 70, 120},
         {60, 40},
         {0, 20, 60, 40},
         {5, 15, 30, 10}},
        // Only the rows seen, at full resolution.
        {"taller than any capture",
         kIdentity,
         KwRectangleMake(0, -19900, 80, 20000),
         kCanvas,
         {80, 20000},
         {0, 19900, 80, 20000},
         {0, 0, 80, 100}},
        {"a clip too large to capture",
         {1000, 0, 0, 1000, 0, 0},
         kPiece,
         {0, 0, 1e6f, 1e6f},
         {8192, 8192},
         {0, 0, 8192, 8192},
         {5, 5, 30, 20}},
    };
    // For the turned case the transform gives x' = 100 - 2y and y' = 2x, so the clip's right edge
    // at 70 hides the rows with y below 15. That is 10 rows, or 20 device pixels, hence a box top
    // of 20 and a place starting at y 15. The limit of 8192 cuts the last case's 30000 x 20000,
    // yet the 20000-high piece keeps its full height because just 100 of its rows are shown.
    for (const Case& c : cases) {
        KwThemePieceWindow window = KwThemePieceWindowOf(c.device, c.clip, c.rect);
        ASSERT_FALSE(KwThemePieceWindowIsEmpty(window)) << c.what;
        EXPECT_EQ(window.whole.width, c.whole.width) << c.what;
        EXPECT_EQ(window.whole.height, c.whole.height) << c.what;
        EXPECT_EQ(window.box.left, c.box.left) << c.what;
        EXPECT_EQ(window.box.top, c.box.top) << c.what;
        EXPECT_EQ(window.box.right, c.box.right) << c.what;
        EXPECT_EQ(window.box.bottom, c.box.bottom) << c.what;
        KwGRectangle place = KwThemePieceWindowRect(c.rect, window);
        // The place comes from dividing device pixels by the scale again, so it is compared with a
        // float tolerance, while the pixel counts above must match exactly.
        EXPECT_FLOAT_EQ(place.x, c.place.x) << c.what;
        EXPECT_FLOAT_EQ(place.y, c.place.y) << c.what;
        EXPECT_FLOAT_EQ(place.width, c.place.width) << c.what;
        EXPECT_FLOAT_EQ(place.height, c.place.height) << c.what;
    }
}

TEST(ThemePiecePixels, NothingIsTakenOfAPieceTheClipDoesNotShow) {
    // Edges that merely meet show nothing: the piece ends at 35 where one clip begins, and at
    // scale 4 it begins at 5 * 4 = 20 where another ends. The all-zero transform and the piece of
    // no width must also come out empty, as there is no scale to divide by.
    struct Case {
        const char* what;
        KwGAffineTransform device;
        KwRectangle rect;
        KwGRectangle clip;
    } cases[] = {
        {"outside", {1, 0, 0, 1, 0, 0}, KwRectangleMake(5, 5, 30, 20), {50, 50, 10, 10}},
        {"touching the clip's edge",
         {1, 0, 0, 1, 0, 0},
         KwRectangleMake(5, 5, 30, 20),
         {35, 0, 10, 10}},
        {"scaled out of the clip",
         {4, 0, 0, 4, 0, 0},
         KwRectangleMake(5, 5, 30, 20),
         {0, 0, 20, 20}},
        {"an empty clip", {1, 0, 0, 1, 0, 0}, KwRectangleMake(5, 5, 30, 20), {10, 10, 0, 0}},
        {"shrunk to nothing", {0, 0, 0, 0, 0, 0}, KwRectangleMake(5, 5, 30, 20), {0, 0, 120, 120}},
        {"a piece of no width", {1, 0, 0, 1, 0, 0}, KwRectangleMake(5, 5, 0, 20), {0, 0, 120, 120}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(KwThemePieceWindowIsEmpty(KwThemePieceWindowOf(c.device, c.clip, c.rect)))
            << c.what;
}

TEST(ThemePiecePixels, ALeftOutRectangleScalesOutwardsIntoThePiece) {
    KwRectangle piece = KwRectangleMake(10, 10, 40, 20);
    // At scale 1 this is a plain shift by the piece's origin: 12 - 10 = 2 on the left and 2 + 36 =
    // 38 on the right.
    KwThemePieceBox same = KwThemePieceBoxOf(piece, {40, 20}, KwRectangleMake(12, 12, 36, 16));
    EXPECT_EQ(same.left, 2);
    EXPECT_EQ(same.top, 2);
    EXPECT_EQ(same.right, 38);
    EXPECT_EQ(same.bottom, 18);
    // At 1.5 the left edge 1 falls on 1.5 and goes down to 1, so the box never covers less than
    // the rectangle left out.
    KwThemePieceBox scaled = KwThemePieceBoxOf(piece, {60, 30}, KwRectangleMake(11, 11, 37, 17));
    EXPECT_EQ(scaled.left, 1);
    EXPECT_EQ(scaled.top, 1);
    EXPECT_EQ(scaled.right, 57); // 38 * 1.5 = 57
    EXPECT_EQ(scaled.bottom, 27);
    KwThemePieceBox empty = KwThemePieceBoxOf(KwRectangleMake(0, 0, 0, 5), {1, 5}, piece);
    EXPECT_EQ(empty.right, 0) << "a piece of no width scales nothing";
}

} // namespace
