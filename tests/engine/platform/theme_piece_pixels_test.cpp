// The device size a theme piece is drawn at, and where a rectangle left out of it falls there.
#include "platform/theme-piece-pixels.h"

#include <gtest/gtest.h>

namespace {

TEST(ThemePiecePixels, APieceTakesTheDeviceSizeOfItsRectangle) {
    struct Case {
        const char* what;
        KwGAffineTransform device;
        uint32_t width, height;
    } cases[] = {
        {"identity", {1, 0, 0, 1, 0, 0}, 30, 20},
        {"twice and one and a half, rounded up", {2, 0, 0, 1.55f, 7, 9}, 60, 31},
        // A quarter turn keeps each side's own scale.
        {"turned", {0, 2, -2, 0, 0, 0}, 60, 40},
        {"shrunk to nothing", {0, 0, 0, 0, 0, 0}, 1, 1},
        {"too large", {1000, 0, 0, 1000, 0, 0}, 8192, 8192},
    };
    for (const Case& c : cases) {
        KwThemePieceSize size = KwThemePieceDeviceSize(c.device, KwRectangleMake(5, 5, 30, 20));
        EXPECT_EQ(size.width, c.width) << c.what;
        EXPECT_EQ(size.height, c.height) << c.what;
    }
}

TEST(ThemePiecePixels, ALeftOutRectangleScalesOutwardsIntoThePiece) {
    KwRectangle piece = KwRectangleMake(10, 10, 40, 20);
    KwThemePieceBox same = KwThemePieceBoxOf(piece, {40, 20}, KwRectangleMake(12, 12, 36, 16));
    EXPECT_EQ(same.left, 2);
    EXPECT_EQ(same.top, 2);
    EXPECT_EQ(same.right, 38);
    EXPECT_EQ(same.bottom, 18);
    KwThemePieceBox scaled = KwThemePieceBoxOf(piece, {60, 30}, KwRectangleMake(11, 11, 37, 17));
    EXPECT_EQ(scaled.left, 1);
    EXPECT_EQ(scaled.top, 1);
    EXPECT_EQ(scaled.right, 57); // 38 * 1.5 = 57
    EXPECT_EQ(scaled.bottom, 27);
    KwThemePieceBox empty = KwThemePieceBoxOf(KwRectangleMake(0, 0, 0, 5), {1, 5}, piece);
    EXPECT_EQ(empty.right, 0) << "a piece of no width scales nothing";
}

} // namespace
