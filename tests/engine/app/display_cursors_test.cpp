// The display connection's cursor table: standard numbers from the open stacks' images or the
// host's shapes, the paint tools' pictures in their numbers, every replacement releasing the old
// cursor, what a stack's number shows, and the release of everything at close.
#include "app_test_support.h"

#include "app/dispatcher.h"
#include "images/image-bitmap.h"
#include "images/image.h"
#include "images/paint-settings.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

// Cursors are numbered as made; each remembers what it was made from ("shape 9", "8x8@3,2").
class CursorScreen : public KwDisplayBase {
  public:
    KwCursorRef createCursor(KwImageBitmap* bitmap, KwPoint hot, uint32_t) override {
        return remember(std::to_string(bitmap->width) + "x" + std::to_string(bitmap->height) + "@" +
                        std::to_string(hot.x) + "," + std::to_string(hot.y));
    }
    KwCursorRef createStandardCursor(uint32_t number) override {
        return remember("shape " + std::to_string(number));
    }
    void freeCursor(KwCursorRef cursor) override { freed.push_back(made.at(cursor)); }
    void setCursor(KwWindowRef, KwCursorRef cursor) override {
        shown.push_back(cursor != nullptr ? made.at(cursor) : "none");
    }
    std::string madeOf(KwCursorRef cursor) const {
        return cursor != nullptr ? made.at(cursor) : "none";
    }
    std::map<KwCursorRef, std::string> made;
    std::vector<std::string> freed, shown;

  private:
    KwCursorRef remember(std::string what) {
        auto cursor = reinterpret_cast<KwCursorRef>(uintptr_t(made.size() + 1));
        made.emplace(cursor, std::move(what));
        return cursor;
    }
};

// An image control of the stack with the id, showing a square of the side.
KwImage* AddImage(KwStack& stack, uint32_t id, uint32_t side, int32_t hot_x, int32_t hot_y) {
    auto* image = new KwImage;
    image->assignId(id);
    image->setOwner(&stack);
    stack.appendControl(image);
    KwImageBitmap* bitmap = nullptr;
    EXPECT_TRUE(KwImageBitmapCreate(side, side, bitmap));
    std::fill(bitmap->data, bitmap->data + side * side, 0xFF0000FF);
    EXPECT_TRUE(image->setBitmap(bitmap, true));
    KwImageBitmapDestroy(bitmap);
    image->x_hot_ = hot_x;
    image->y_hot_ = hot_y;
    return image;
}

class DisplayCursors : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        Kwscreen = &screen;
        Kwdispatcher = &dispatcher;
        saved_brush_ = Kwbrush;
    }
    void TearDown() override {
        dispatcher.removeStack(&stack);
        Kwdispatcher = nullptr;
        Kwbrush = saved_brush_;
        Kwcursor = Kwdefaultcursor = 0;
        DisplayTest::TearDown();
    }
    std::string entry(uint32_t number) const {
        return screen.madeOf(screen.getStandardCursor(number));
    }

    CursorScreen screen;
    KwDispatcher dispatcher;
    KwStack stack;
    uint32_t saved_brush_ = 0;
};

TEST_F(DisplayCursors, TheTableTakesImagesOfTheOpenStacksElseTheHostsShapes) {
    AddImage(stack, 9, 8, 3, 2);    // the text cursor
    AddImage(stack, 1005, 4, 0, 0); // the brush's picture
    Kwbrush = 1005;
    dispatcher.appendStack(&stack);
    screen.resetCursors();
    EXPECT_EQ(entry(0), "none");
    EXPECT_EQ(entry(1), "shape 1");
    EXPECT_EQ(entry(9), "8x8@3,2");
    EXPECT_EQ(entry(28), "shape 28");
    EXPECT_EQ(entry(29), "none"); // past the table
    // The brush's number took its picture; the host's brush shape made first went at once.
    EXPECT_EQ(entry(2), "4x4@0,0");
    EXPECT_EQ(screen.freed, (std::vector<std::string>{"shape 2"}));

    // A rebuild releases every cursor of the table before.
    screen.freed.clear();
    screen.resetCursors();
    EXPECT_EQ(screen.freed.size(), 28u + 1u); // 28 entries and the new brush shape replaced
    EXPECT_EQ(std::count(screen.freed.begin(), screen.freed.end(), "8x8@3,2"), 1);
}

TEST_F(DisplayCursors, ReplacingACursorReleasesTheOldAndCloseReleasesEverything) {
    screen.resetCursors();
    KwCursorRef arrow = screen.getStandardCursor(8);
    screen.showCursor(nullptr, arrow);
    screen.freed.clear();
    screen.setStandardCursor(8, nullptr);
    EXPECT_EQ(screen.freed, (std::vector<std::string>{"shape 8"}));
    screen.showCursor(nullptr, nullptr);

    KwImage image;
    KwImageBitmap* bitmap = nullptr;
    ASSERT_TRUE(KwImageBitmapCreate(2, 2, bitmap));
    ASSERT_TRUE(image.setBitmap(bitmap, true));
    KwImageBitmapDestroy(bitmap);
    image.setGlobalCursor(0);
    image.setGlobalCursor(1);
    screen.freed.clear();
    screen.freeCursors();
    EXPECT_EQ(screen.freed.size(), 27u + 2u); // the table without 8, and both image cursors
    EXPECT_EQ(screen.getStandardCursor(1), nullptr);
    EXPECT_EQ(screen.getGlobalCursor(0), nullptr);
    screen.freeCursors(); // nothing is released twice
    EXPECT_EQ(screen.freed.size(), 29u);
}

// Standard numbers show their table entry; an image's id the cursor made from it, as the script's
// cursor or as the default cursor.
TEST_F(DisplayCursors, AStacksNumberShowsItsCursor) {
    screen.resetCursors();
    KwImage image;
    KwImageBitmap* bitmap = nullptr;
    ASSERT_TRUE(KwImageBitmapCreate(6, 6, bitmap));
    ASSERT_TRUE(image.setBitmap(bitmap, true));
    KwImageBitmapDestroy(bitmap);
    image.setGlobalCursor(1);
    Kwdefaultcursor = 2001;
    struct Case {
        uint32_t number;
        const char* shown;
    } cases[] = {{9, "shape 9"}, {14, "shape 14"}, {2001, "6x6@1,1"}, {2002, "none"}, {0, "none"}};
    for (const Case& c : cases)
        EXPECT_EQ(screen.madeOf(screen.cursorForNumber(c.number)), c.shown) << c.number;
}

// Setting a shape of a paint tool puts the cursor made from its image in the tool's number.
TEST_F(DisplayCursors, APaintToolsShapeTakesItsCursorNumber) {
    screen.resetCursors();
    KwImage* eraser = AddImage(stack, 1007, 8, 4, 4);
    KwPaintSetToolCursor(kKwPaintShapeEraser, *eraser);
    EXPECT_EQ(entry(4), "8x8@4,4");
    EXPECT_EQ(screen.freed, (std::vector<std::string>{"shape 4"}));
    KwPaintSetToolCursor(kKwPaintShapeSpray, *eraser);
    EXPECT_EQ(entry(3), "8x8@4,4");
}

} // namespace
