// The frames objects draw in their colours: bevels by the look and feel and drop shadows.
#include "../stacks/stack_test_support.h"
#include "base/engine-settings.h"
#include "render/graphics-context.h"
#include "render/object-drawing.h"

#include <memory>

namespace {

// The tests draw bevels and shadows for a control with four distinct colours into a small pixel
// buffer, then read single pixels back to see which colour went where. The fixture sets up the
// objects, the context and the cleared buffer before each test; a test that draws twice clears the
// buffer itself in between. The look and feel is a global that the bevel tests change and the
// fixture restores.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00,
                   kBlack = 0xFF000000, kYellow = 0xFFFFFF00, kNone = 0;
constexpr int kWidth = 20, kHeight = 10;

class ObjectDrawing : public StackServicesFixture {
  protected:
    void SetUp() override {
        StackServicesFixture::SetUp();
        // Saved before a test can change it; otherwise one test's look would leak into the next.
        saved_look = Kwlookandfeel;
        card = AddCard(stack);
        card->setOwner(&stack);
        control = AddControl(stack);
        // The card was given its owner first, so the control is linked through it up to the stack.
        control->setOwner(card);
        control->setSlotColor(1, {0, 0xFFFF, 0}, nullptr);    // back green
        control->setSlotColor(4, {0xFFFF, 0, 0}, nullptr);    // top red
        control->setSlotColor(5, {0, 0, 0xFFFF}, nullptr);    // bottom blue
        control->setSlotColor(6, {0xFFFF, 0xFFFF, 0}, nullptr); // shadow yellow
        context.reset(KwGraphicsContextCreate(kWidth, kHeight, true));
        ASSERT_NE(context, nullptr);
        // Points into the context's own memory and is usable only as long as the context lives.
        pixels = static_cast<uint32_t*>(KwGContextGetBasePixels(context->getGContext()));
        // Zero is none of the drawing colours, so a pixel that still reads kNone was not touched.
        std::fill_n(pixels, kWidth * kHeight, kNone);
    }
    void TearDown() override {
        Kwlookandfeel = saved_look;
        context.reset();
        StackServicesFixture::TearDown();
    }
    // Assumes rows packed at kWidth pixels, and does no range check.
    uint32_t at(int x, int y) const { return pixels[y * kWidth + x]; }
    // The colours down the middle column, from the top.
    std::vector<uint32_t> column(int rows) const {
        std::vector<uint32_t> colours;
        for (int y = 0; y < rows; y++)
            colours.push_back(at(kWidth / 2, y));
        return colours;
    }

    uint16_t saved_look = 0;
    KwStack stack;
    KwCard* card = nullptr;
    TestControl* control = nullptr;
    std::unique_ptr<KwGraphicsContext> context;
    uint32_t* pixels = nullptr;
};

TEST_F(ObjectDrawing, ABevelIsAtMostHalfTheHeightThick) {
    Kwlookandfeel = 2;
    // The thickness asked for is 5, but the rectangle is 6 high, so each bevel gets 3 rows and the
    // two meet without overlapping.
    KwObjectDraw3DBorder(*control, *context, KwRectangleMake(0, 0, kWidth, 6), 0, 5);
    EXPECT_EQ(column(6), (std::vector<uint32_t>{kRed, kRed, kRed, kBlue, kBlue, kBlue}));
    std::fill_n(pixels, kWidth * kHeight, kNone);
    KwObjectDraw3DBorder(*control, *context, KwRectangleMake(0, 0, kWidth, 6), 2, 1);
    EXPECT_EQ(column(6), (std::vector<uint32_t>{kBlue, kNone, kNone, kNone, kNone, kRed}))
        << "a pressed bevel exchanges the colours";
}

TEST_F(ObjectDrawing, TwoPixelBevelsOutsideMotifAreFourBands) {
    Kwlookandfeel = 5;
    // Only 2 + 2 of the 8 rows are painted; the middle stays clear.
    KwObjectDraw3DBorder(*control, *context, KwRectangleMake(0, 0, kWidth, 8), 0, 2);
    // Outer top-left from one pixel in, the back colour inside it, then the bottom colour and
    // black along the bottom.
    EXPECT_EQ(column(8),
              (std::vector<uint32_t>{kNone, kRed, kGreen, kNone, kNone, kNone, kBlue, kBlack}));
    Kwlookandfeel = 3;
    std::fill_n(pixels, kWidth * kHeight, kNone);
    KwObjectDraw3DBorder(*control, *context, KwRectangleMake(0, 0, kWidth, 8), 0, 2);
    EXPECT_EQ(column(8), std::vector<uint32_t>(8, kNone)) << "look 3 draws nothing";
}

TEST_F(ObjectDrawing, AShadowFollowsTheSignOfItsOffset) {
    // The points checked lie inside the 10 × 10 rectangle: the shadow takes its right and bottom
    // edges and starts 2 pixels in, so x 1 on the bottom row stays clear.
    KwObjectDrawShadow(*control, *context, KwRectangleMake(0, 0, 10, 10), 2);
    EXPECT_EQ(at(5, 9), kYellow);
    EXPECT_EQ(at(9, 5), kYellow);
    EXPECT_EQ(at(1, 9), kNone); // starts at the offset
    EXPECT_EQ(at(5, 0), kNone);
    std::fill_n(pixels, kWidth * kHeight, kNone);
    // A negative offset mirrors this: the shadow moves to the top and left edges and stops short
    // of the far end, leaving 9, 1 clear.
    KwObjectDrawShadow(*control, *context, KwRectangleMake(0, 0, 10, 10), -2);
    EXPECT_EQ(at(5, 0), kYellow);
    EXPECT_EQ(at(0, 5), kYellow);
    EXPECT_EQ(at(9, 1), kNone);
    EXPECT_EQ(at(5, 9), kNone);
}

} // namespace
