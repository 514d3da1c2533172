// The bucket's fill: exact colours, 4-connected areas, areas that turn back on themselves, and
// areas that need far more waiting runs than the table starts with.
#include "image_test_support.h"
#include "images/flood-fill.h"

#include <string>
#include <vector>

namespace {

// A canvas drawn in letters: each letter its own colour ('a' and 'A' differ in one alpha bit).
Bitmap Canvas(const std::vector<std::string>& rows) {
    std::vector<uint32_t> pixels;
    for (const std::string& row : rows)
        for (char c : row)
            pixels.push_back(c == 'A' ? 0xFE102030 : 0xFF000000 | uint32_t(uint8_t(c)) * 0x010101);
    return MakeBitmap(uint32_t(rows[0].size()), uint32_t(rows.size()), pixels);
}

// The mask drawn back as '*' for filled and '.' for not.
std::vector<std::string> Filled(const KwImageBitmap* canvas, int32_t x, int32_t y) {
    std::vector<uint8_t> mask(size_t(canvas->width) * canvas->height, 0);
    EXPECT_TRUE(KwImageBitmapFloodFill(canvas, x, y, mask.data(), canvas->width));
    std::vector<std::string> rows(canvas->height, std::string(canvas->width, '.'));
    for (uint32_t row = 0; row < canvas->height; row++)
        for (uint32_t column = 0; column < canvas->width; column++)
            if (mask[row * canvas->width + column] == 255)
                rows[row][column] = '*';
            else
                EXPECT_EQ(mask[row * canvas->width + column], 0);
    return rows;
}

struct FillCase {
    const char* name;
    std::vector<std::string> canvas;
    int32_t x, y;
    std::vector<std::string> filled;
};

TEST(FloodFill, FillsTheJoinedAreaOfTheExactColour) {
    const FillCase cases[] = {
        {"one colour", {"aaaa", "aaaa", "aaaa"}, 2, 1, {"****", "****", "****"}},
        {"a diagonal line joins only by corners",
         {"b...", ".b..", "..b.", "...b"},
         1,
         1,
         {"....", ".*..", "....", "...."}},
        {"one alpha bit apart", {"aAaA", "AaAa", "aAaA"}, 1, 1, {"....", ".*..", "...."}},
        {"a U opening downward, from the foot of one arm",
         {".......", ".aaaaa.", ".a...a.", ".a...a.", ".a...a."},
         5,
         4,
         {".......", ".*****.", ".*...*.", ".*...*.", ".*...*."}},
        {"outside the canvas", {"aa", "aa"}, 2, 0, {"..", ".."}},
        {"above the canvas", {"aa", "aa"}, 0, -1, {"..", ".."}},
    };
    for (const FillCase& c : cases) {
        Bitmap canvas = Canvas(c.canvas);
        EXPECT_EQ(Filled(canvas.get(), c.x, c.y), c.filled) << c.name;
    }
}

// A square spiral path of width 1 between walls, drawn from the outside in.
std::vector<std::string> Spiral(int size) {
    std::vector<std::string> rows(size_t(size), std::string(size_t(size), '#'));
    int x = 0, y = 0, dx = 1, dy = 0;
    int left = 0, top = 0, right = size - 1, bottom = size - 1;
    for (int step = 0; step < size * size; step++) {
        rows[size_t(y)][size_t(x)] = '.';
        int nx = x + dx, ny = y + dy;
        if (nx > right || nx < left || ny > bottom || ny < top) {
            // Turn clockwise and pull that side of the walls in by two, leaving a wall between
            // the turns of the path.
            if (dx == 1)
                top += 2;
            else if (dy == 1)
                right -= 2;
            else if (dx == -1)
                bottom -= 2;
            else
                left += 2;
            int t = dx;
            dx = -dy;
            dy = t;
            nx = x + dx;
            ny = y + dy;
            if (nx > right || nx < left || ny > bottom || ny < top)
                break;
        }
        x = nx;
        y = ny;
    }
    return rows;
}

TEST(FloodFill, FillsASpiralToItsEnd) {
    std::vector<std::string> rows = Spiral(41);
    Bitmap canvas = Canvas(rows);
    std::vector<std::string> expected = rows;
    for (std::string& row : expected)
        for (char& c : row)
            c = c == '.' ? '*' : '.';
    EXPECT_EQ(Filled(canvas.get(), 0, 0), expected);
}

// A comb of 5000 one-pixel teeth hanging from a bar: visiting the bar queues every tooth at
// once, more runs than the table's first size holds; each must still fill.
TEST(FloodFill, AnAreaNeedingMoreWaitingRunsThanTheFirstTableStillFillsWhole) {
    const size_t teeth = 5000;
    std::vector<std::string> rows = {std::string(teeth * 2, 'a'), std::string(), std::string()};
    for (size_t i = 0; i < teeth; i++) {
        rows[1] += "a.";
        rows[2] += "a.";
    }
    Bitmap canvas = Canvas(rows);
    std::vector<std::string> expected = rows;
    for (std::string& row : expected)
        for (char& c : row)
            c = c == 'a' ? '*' : '.';
    EXPECT_EQ(Filled(canvas.get(), 3, 0), expected);
}

} // namespace
