// The magnifier control: its record, its place as the open magnifier and the focus it refuses;
// the magnify window it fills: opened on an image, the enlarged pixels it draws, the pointer it
// hands back to the image, and closing.
#include "../stacks/stack_io_test_support.h"
#include "../stacks/stack_test_support.h"
#include "base/display-services.h"
#include "base/name-constants.h"
#include "base/engine-settings.h"
#include "control_draw_support.h"
#include "controls/magnifier.h"
#include "images/image-bitmap.h"
#include "images/image.h"
#include "stacks/card.h"

#include <algorithm>

namespace {

// Saves a magnifier, loads the bytes into a fresh one and saves that again. Equal bytes show that
// nothing is lost or added on the way, including fields no check here names. The same 8100 goes to
// the saving and the loading.
TEST(Magnifier, TheRecordIsTheCommonRecordAlone) {
    KwMagnifier m;
    m.assignId(9);
    m.applyRect(KwRectangleMake(1, 2, 300, 200));
    // The check for emptiness has to end the test, since the next line reads the first byte.
    Bytes bytes = SavedRecord(m, 8100);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], kKwMagnifierRecordTag);
    KwMagnifier read;
    ASSERT_EQ(LoadRecord(bytes, read, 8100, 0), kKwIOStatusNormal);
    EXPECT_EQ(read.getId(), 9u);
    EXPECT_EQ(read.getRect().width, 300);
    EXPECT_EQ(SavedRecord(read, 8100), bytes);
}

// Kwmagnifier refers to the open magnifier from open() to close(). Both focus calls return false,
// which is how tabbing goes on to another control.
TEST(Magnifier, OpenIsTheMagnifierAndTabbingPassesItBy) {
    {
        // The second open() has no matching close(): the block ends the magnifier's life while it
        // is the open one, so the check after the block sees what destruction alone does to
        // Kwmagnifier.
        KwMagnifier m;
        EXPECT_FALSE(m.focusNext(true));
        EXPECT_FALSE(m.focusPrevious(false));
        m.open();
        EXPECT_TRUE(Kwmagnifier.refersTo(&m));
        m.close();
        EXPECT_FALSE(Kwmagnifier.isValid());
        m.open();
    }
    EXPECT_FALSE(Kwmagnifier.isValid()) << "a deleted magnifier is no longer the open one";
}


constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00, kWhite = 0xFFFFFFFF,
                   kBlack = 0xFF000000;

// A card holding a 16 x 12 image of four coloured quarters crossed by a black diagonal at
// (10, 10), and the stack's "Magnify"
// substack whose card holds the magnifier at its top-left corner.
class MagnifyWindow : public StackServicesFixture {
  public:
    // The sizes belong together: at a magnification of 8 the 16 x 12 image fills 128 x 96, which
    // is the magnifier's rectangle and the size of the context that drawn() makes. A change to one
    // of them needs the others changed too.
    void SetUp() override {
        StackServicesFixture::SetUp();
        // These globals outlive a test, so they are saved before the first of them is written, and
        // TearDown puts them back.
        saved_magnification = Kwmagnification;
        saved_tool = Kwtool;
        saved_modifiers = Kwdisplayservices.queryModifiers;
        Kwmagnification = 8;
        Name(stack, "Main");
        stack.applyRect(KwRectangleMake(100, 100, 200, 150));
        card = AddCard(stack, "c");
        card->setOwner(&stack);
        image = new KwImage;
        KwImageBitmap* picture = nullptr;
        ASSERT_TRUE(KwImageBitmapCreate(16, 12, picture));
        // The diagonal is tested first and so wins over the quarters: (3, 3) is black though it
        // lies in the red one. The quarters meet at x 8 and y 6.
        for (uint32_t y = 0; y < 12; y++)
            for (uint32_t x = 0; x < 16; x++)
                KwImageBitmapSetPixel(picture, x, y,
                                      x == y  ? kBlack
                                      : y < 6 ? (x < 8 ? kRed : kGreen)
                                              : (x < 8 ? kBlue : kWhite));
        ASSERT_TRUE(image->setBitmap(picture, true));
        KwImageBitmapDestroy(picture);
        image->applyRect(KwRectangleMake(10, 10, 16, 12));
        place(stack, *card, image);

        window = new KwStack;
        Name(*window, "Magnify");
        KwCard* window_card = AddCard(*window, "m");
        window_card->setOwner(window);
        magnifier = new KwMagnifier;
        magnifier->applyRect(KwRectangleMake(0, 0, 128, 96));
        place(*window, *window_card, magnifier);
        // openMagnify is given a point and no window, so the substack must already belong to the
        // stack when a test calls it.
        stack.appendSubstack(window);
        ASSERT_TRUE(stack.openInWindow(stack.getRect(), 1, nullptr));
    }
    // Closes the magnify window before its main stack, then drops the reference to the magnified
    // image so that the next test starts with none. The globals go back before the base fixture is
    // torn down.
    void TearDown() override {
        window->close();
        stack.close();
        Kwmagnifiedimage.reset();
        Kwmagnification = saved_magnification;
        Kwtool = saved_tool;
        Kwdisplayservices.queryModifiers = saved_modifiers;
        StackServicesFixture::TearDown();
    }
    // Ties a control to both its stack and its card. The main stack's image and the substack's
    // magnifier go through the same three steps.
    static void place(KwStack& owner, KwCard& on, KwControl* control) {
        owner.appendControl(control);
        control->setOwner(&on);
        on.insertObject(control);
    }
    // The window's pixels as the magnifier draws them into a white context.
    std::unique_ptr<KwGraphicsContext> drawn() {
        // The context has the magnifier's own size and origin, so a pixel's place in it is its
        // place in the window. The ground is white, which is also what remains where the magnifier
        // draws nothing.
        auto context = WhiteContext(128, 96);
        magnifier->draw(*context, magnifier->getRect(), false, false);
        return context;
    }
    KwRectangle window_rect() const { return window->getRect(); }
    // Rows are taken as 128 pixels long with no gap, so this suits contexts from drawn(): (63, 47)
    // is element 47 * 128 + 63 = 6079. Nothing checks the range.
    static uint32_t at(KwGraphicsContext& context, int x, int y) {
        return static_cast<uint32_t*>(KwGContextGetBasePixels(context.getGContext()))[y * 128 + x];
    }

    uint16_t saved_magnification = 0, saved_tool = 0;
    decltype(Kwdisplayservices.queryModifiers) saved_modifiers = nullptr;
    KwStack stack;
    KwCard* card = nullptr;
    KwImage* image = nullptr;
    KwStack* window = nullptr;
    KwMagnifier* magnifier = nullptr;
};

// 16 * 8 = 128 and 12 * 8 = 96. The image is smaller than the part a large image shows, so the
// magnified part is all of it. Kwmagnifyrect starts at 0, 0 although the image lies at 10, 10 on
// the card: it counts from the image's corner.
TEST_F(MagnifyWindow, OpensSizedForTheMagnificationOnTheWholeSmallImage) {
    image->openMagnify(8, 6);
    EXPECT_TRUE(image->isMagnified());
    EXPECT_TRUE(image->getState(kKwImageStateMagnified));
    EXPECT_TRUE(window->isOpen());
    EXPECT_EQ(window->getMode(), 4); // a palette
    EXPECT_EQ(window->getRect().width, 128);
    EXPECT_EQ(window->getRect().height, 96);
    EXPECT_EQ(window->getMaxWidth(), 128);
    EXPECT_EQ(window->getMaxHeight(), 96);
    EXPECT_EQ(Kwmagnifyrect.x, 0);
    EXPECT_EQ(Kwmagnifyrect.y, 0);
    EXPECT_EQ(Kwmagnifyrect.width, 16);
    EXPECT_EQ(Kwmagnifyrect.height, 12);
    EXPECT_TRUE(Kwmagnifier.refersTo(magnifier));
}

// Image pixel (px, py) fills the window from 8 * px to 8 * px + 7, and likewise down. So (31, 31)
// is still diagonal pixel (3, 3), while (32, 31) is already pixel (4, 3), which is red. An error
// of one in the scaling shows at such neighbours.
TEST_F(MagnifyWindow, EachPixelBecomesASquareOfTheMagnificationsSide) {
    image->openMagnify(8, 6);
    auto context = drawn();
    struct Case {
        int x, y;
        uint32_t colour;
    };
    // The corners of the squares of the four quarters' edge pixels, and of a diagonal pixel.
    const Case cases[] = {{0, 0, kBlack},     {7, 7, kBlack},    {8, 0, kRed},
                          {31, 31, kBlack},   {32, 31, kRed},    {63, 47, kRed},    {64, 0, kGreen},
                          {127, 47, kGreen},  {0, 48, kBlue},    {63, 95, kBlue},
                          {64, 48, kWhite},   {127, 95, kWhite}};
    for (const Case& c : cases)
        EXPECT_EQ(at(*context, c.x, c.y), c.colour) << c.x << "," << c.y;
    Compare(*context, 128, 96, "magnify-window.png");
}

// The window point (47, 25) divides by 8 to pixel (5, 3), the remainders 7 and 1 falling away. The
// image reports the pointer in card coordinates, hence the 10 added to both. mouseDown takes no
// position, so the move has to come before the press.
TEST_F(MagnifyWindow, APointInTheWindowIsTheImagePixelUnderIt) {
    image->openMagnify(8, 6);
    EXPECT_TRUE(magnifier->mouseMove(8 * 5 + 7, 8 * 3 + 1));
    EXPECT_EQ(image->getMouseX(), 10 + 5);
    EXPECT_EQ(image->getMouseY(), 10 + 3);
    Kwtool = 15; // pencil: the press paints on the image
    EXPECT_TRUE(magnifier->mouseDown(1));
    EXPECT_TRUE(image->getState(kKwImageStatePressed));
    EXPECT_TRUE(magnifier->mouseUp(1, false));
    EXPECT_FALSE(image->getState(kKwImageStatePressed));
}

// The dropper takes the screen pixel at the top-left of the enlarged block under the pointer,
// in the window's screen place: the pen's colour, or the brush's with Control; the card hears
// "colorChanged". Without a snapshot the colour is black.
TEST_F(MagnifyWindow, TheDropperTakesTheScreenPixelOfTheBlockUnderThePointer) {
    // Static, because the snapshot function below captures nothing and could not write to an
    // ordinary local.
    static KwRectangle asked;
    auto saved_snapshot = Kwdisplayservices.snapshot;
    Kwdisplayservices.snapshot = [](KwRectangle rect, uintptr_t, KwNameRef,
                                    const KwPoint*) -> KwImageBitmap* {
        asked = rect;
        KwImageBitmap* pixel = nullptr;
        if (KwImageBitmapCreate(1, 1, pixel))
            KwImageBitmapSetPixel(pixel, 0, 0, 0xFF336699);
        return pixel;
    };
    KwColor saved_pen = Kwpencolor, saved_brush = Kwbrushcolor;
    image->openMagnify(8, 6);
    Kwtool = 6; // dropper
    EXPECT_TRUE(magnifier->mouseMove(8 * 5 + 7, 8 * 3 + 1));
    EXPECT_TRUE(magnifier->mouseDown(1));
    // The pointer at (47, 25) is in the block that starts at (40, 24). Adding the window's corner
    // turns that into a place on the screen.
    const KwRectangle window = window_rect();
    EXPECT_EQ(asked.x, window.x + 8 * 5);
    EXPECT_EQ(asked.y, window.y + 8 * 3);
    // An 8-bit part is widened to 16 bits by repeating it: 0x33 becomes 0x3333 and 0x99 becomes
    // 0x9999.
    EXPECT_EQ(Kwpencolor.red, 0x3333);
    EXPECT_EQ(Kwpencolor.blue, 0x9999);
    // "c" is the name SetUp gave the card.
    EXPECT_NE(std::find(handled.begin(), handled.end(), "c"), handled.end());
    EXPECT_FALSE(image->getState(kKwImageStatePressed));

    Kwdisplayservices.snapshot = nullptr;
    Kwdisplayservices.queryModifiers = [] { return uint16_t(0x2); };
    // A brush colour that is not black to begin with, so that the zeros below prove it was
    // written.
    Kwbrushcolor = {1, 2, 3};
    EXPECT_TRUE(magnifier->mouseDown(1));
    EXPECT_EQ(Kwbrushcolor.red, 0);
    EXPECT_EQ(Kwbrushcolor.blue, 0);
    EXPECT_TRUE(image->isMagnified()) << "Control with the dropper picks; it does not close";
    // TearDown does not restore the snapshot function or the two colours, so the test does it
    // itself.
    Kwdisplayservices.snapshot = saved_snapshot;
    Kwpencolor = saved_pen;
    Kwbrushcolor = saved_brush;
}

// Opens the magnifier afresh for four ways of ending it, and expects the same end state from them:
// image no longer magnified, its state flag cleared, window closed. The closing functions capture
// nothing and get the fixture as an argument.
TEST_F(MagnifyWindow, ControlClickAnObjectToolOrClosingEndIt) {
    struct Case {
        const char* how;
        void (*close)(MagnifyWindow& t);
    };
    const Case cases[] = {
        {"control-click in the window",
         [](MagnifyWindow& t) {
             Kwdisplayservices.queryModifiers = [] { return uint16_t(0x2); };
             EXPECT_TRUE(t.magnifier->mouseDown(1));
         }},
        {"the refresh finds the button tool",
         [](MagnifyWindow& t) {
             Kwtool = kKwToolButton;
             t.image->timer(KwN_internal2, nullptr);
         }},
        {"magnify set to false",
         [](MagnifyWindow& t) {
             ExecContextFixture fixture;
             ASSERT_TRUE(SetPropertyText(fixture.ctxt, *t.image, 501, "false"));
         }},
        {"a press with the pointer tool",
         [](MagnifyWindow& t) {
             Kwtool = kKwToolPointer;
             t.image->mouseDown(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The case before may have left Control held or another tool chosen; without this reset it
        // would carry over into the next opening.
        Kwtool = 15;
        Kwdisplayservices.queryModifiers = nullptr;
        ExecContextFixture fixture;
        // Opens through the property instead of openMagnify, so the setter is tested in both
        // directions.
        ASSERT_TRUE(SetPropertyText(fixture.ctxt, *image, 501, "true"));
        ASSERT_TRUE(image->isMagnified());
        c.close(*this);
        EXPECT_FALSE(image->isMagnified());
        EXPECT_FALSE(image->getState(kKwImageStateMagnified));
        EXPECT_FALSE(window->isOpen());
    }
}

// Covers two ways of having no image: the window not yet opened, and the window open with its
// image gone. In both the press returns false.
TEST_F(MagnifyWindow, WithoutAMagnifiedImageTheMagnifierDrawsAndTakesNothing) {
    auto context = drawn();
    EXPECT_EQ(at(*context, 0, 0), kWhite);
    EXPECT_EQ(at(*context, 100, 80), kWhite);
    EXPECT_FALSE(magnifier->mouseMove(5, 5));
    EXPECT_FALSE(magnifier->mouseDown(1));
    image->openMagnify(8, 6);
    Kwmagnifiedimage.reset(); // as when the image is deleted
    EXPECT_FALSE(magnifier->mouseDown(1));
}

TEST_F(MagnifyWindow, ALargeImageShowsThirtyTwoPixelsAroundThePointKeptOnTheCard) {
    image->applyRect(KwRectangleMake(150, 10, 100, 40)); // runs past the card's right edge
    image->openMagnify(95, 20);
    EXPECT_EQ(window->getRect().width, 8 * 32);
    EXPECT_EQ(window->getRect().height, 8 * 32);
    // Centred on 95 the part would start at 95 - 16 = 79. The image starts at 150 on the card, so
    // columns 0 to 49 are on it and the start moves back to 18. Downwards 20 - 16 = 4 stays, as 4
    // + 32 is within the 40 rows.
    EXPECT_EQ(Kwmagnifyrect.width, 32);
    // Only the image's first 50 columns lie on the 200-pixel card: the part is moved into them.
    EXPECT_EQ(Kwmagnifyrect.x, 50 - 32);
    EXPECT_EQ(Kwmagnifyrect.y, 20 - 16);
}
TEST_F(MagnifyWindow, APressInTheFrameDragsTheMagnifiedPartAlongTheImage) {
    image->applyRect(KwRectangleMake(10, 10, 100, 40));
    image->openMagnify(20, 20);
    ASSERT_EQ(Kwmagnifyrect.x, 4);
    ASSERT_EQ(Kwmagnifyrect.y, 4);
    Kwtool = 15; // pencil
    struct Case {
        int32_t x, y;
        bool drags;
    };
    // The part lies at 14,14 to 46,46 on the card; its frame reaches 8 pixels further.
    for (Case c : {Case{20, 20, false}, Case{5, 20, false}, Case{10, 20, true}, Case{40, 50, true}}) {
        // The frame's outer edge is at 6 and 54. Inside the part (20, 20) starts no drag, nor does
        // x 5, just past the frame; x 10 and y 50 are 4 pixels outside the part and do.
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        image->setMousePosition(int16_t(c.x), int16_t(c.y));
        bool started = KwImageStartMagnifyDrag(*image, c.x, c.y);
        EXPECT_EQ(started, c.drags);
        // A started drag is ended at once, so that it does not reach into the next case.
        if (started) {
            EXPECT_TRUE(KwImageEndMagnifyDrag(*image));
        }
    }
    // The same drag through the mouse methods. From (10, 20) to (20, 22) the pointer goes 10 right
    // and 2 down, and the part goes from (4, 4) to (14, 6).
    image->setMousePosition(10, 20);
    ASSERT_TRUE(image->mouseDown(1));
    EXPECT_TRUE(image->getState(kKwImageStateMagnifyDrag));
    EXPECT_TRUE(image->mouseMove(20, 22));
    EXPECT_EQ(Kwmagnifyrect.x, 14);
    EXPECT_EQ(Kwmagnifyrect.y, 6);
    // The pointer is now 190 from where it was pressed, which would put the part at 194; it stops
    // at 68, where its right edge meets the image's.
    EXPECT_TRUE(image->mouseMove(200, 22)); // kept on the image
    EXPECT_EQ(Kwmagnifyrect.x, 100 - 32);
    EXPECT_TRUE(image->mouseUp(1, false));
    EXPECT_FALSE(image->getState(kKwImageStateMagnifyDrag));
    // The pencil is the tool throughout, so a press taken for painting would show here as an
    // editable picture.
    EXPECT_EQ(image->getRep()->getType() == kKwImageRepEditable, false) << "the drag painted";
}
} // namespace
