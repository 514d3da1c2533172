// What an image control draws around and under its picture: the bevel or the plain border, the
// focus border, and the bitmap effects' layer.
#include "../stacks/stack_test_support.h"
#include "app/display-base.h"
#include "control_draw_support.h"
#include "exec/bitmap-effects.h"
#include "images/image-bitmap.h"
#include "images/image.h"
#include "render/theme.h"

#include <utility>
#include <vector>

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// Four 24 x 24 pictures, red above blue, on a card: bevelled, with a plain border of 2, focused,
// and with a drop shadow.
class ImageFrame : public StackServicesFixture {
  public:
    // The focus border takes the accent colour, which every display connection made sets to its
    // own: the golden image has it black, as start-up leaves it.
    void SetUp() override {
        StackServicesFixture::SetUp();
        saved_accent_ = std::exchange(Kwaccentcolor, KwColor{0, 0, 0});
        card = AddCard(stack, "c");
        card->setOwner(&stack);
    }
    void TearDown() override {
        Kwaccentcolor = saved_accent_;
        StackServicesFixture::TearDown();
    }
    KwImage* Image(int16_t x) {
        auto* image = new KwImage;
        KwImageBitmap* picture = nullptr;
        EXPECT_TRUE(KwImageBitmapCreate(24, 24, picture));
        for (uint32_t y = 0; y < 24; y++)
            for (uint32_t px = 0; px < 24; px++)
                KwImageBitmapSetPixel(picture, px, y, y < 12 ? kRed : kBlue);
        EXPECT_TRUE(image->setBitmap(picture, true));
        KwImageBitmapDestroy(picture);
        image->applyRect(KwRectangleMake(x, 10, 24, 24));
        image->setFlag(false, kKwObjectFlagShowBorder);
        stack.appendControl(image);
        image->setOwner(card);
        card->insertObject(image);
        return image;
    }

    KwStack stack;
    KwCard* card = nullptr;

  private:
    KwColor saved_accent_{};
};

TEST_F(ImageFrame, BevelBorderFocusBorderAndEffects) {
    LookAndFeel motif(kKwLookAndFeelMotif);
    KwImage* bevelled = Image(10);
    bevelled->setFlag(true, kKwObjectFlagShowBorder);
    bevelled->setFlag(true, kKwObjectFlagThreeD);
    bevelled->setBorderWidth(2);
    KwImage* bordered = Image(50);
    bordered->setFlag(true, kKwObjectFlagShowBorder);
    bordered->setFlag(false, kKwObjectFlagThreeD);
    bordered->setBorderWidth(2);
    KwImage* focused = Image(90);
    focused->setState(true, kKwObjectStateFocused);
    KwImage* shadowed = Image(130);
    auto* effects = new KwBitmapEffects{};
    effects->mask = 1u << kKwBitmapEffectDropShadow;
    effects->effects[kKwBitmapEffectDropShadow] = {0xFF000000, 0, 1, 0, 0, 45, 0, 0, 6, false};
    shadowed->bitmapEffectsSlot() = effects;

    auto context = WhiteContext(180, 50);
    // A grey ground, so that the bevel's light side shows.
    context->setForeground(KwColor{0xC000, 0xC000, 0xC000});
    context->fillRect(KwRectangleMake(0, 0, 180, 50), false);
    for (KwImage* image : {bevelled, bordered, focused, shadowed})
        image->draw(*context, KwRectangleMake(0, 0, 180, 50), false, false);
    auto at = [&](int x, int y) {
        return static_cast<uint32_t*>(KwGContextGetBasePixels(context->getGContext()))[y * 180 + x];
    };
    // The bevel's top and bottom differ; the plain border is one colour all round; the focus
    // border lies outside the picture; the shadow falls below and right of it.
    EXPECT_NE(at(20, 10), at(20, 33));
    EXPECT_EQ(at(60, 10), at(60, 33));
    EXPECT_NE(at(60, 10), kRed);
    EXPECT_EQ(at(100, 15), kRed);
    EXPECT_NE(at(100, 8), at(100, 2));
    EXPECT_EQ(at(140, 15), kRed);
    EXPECT_NE(at(156, 36), at(156, 45));
    Compare(*context, 180, 50, "image-frames.png");
}

// A theme of the look in force that draws the focus takes the place of the engine's border: it
// is offered the rectangle grown by the focus width.
class FocusTheme : public KwTheme {
  public:
    uint16_t getLookAndFeel() override { return kKwLookAndFeelMotif; }
    bool drawFocusBorder(KwContext&, KwRectangle rect) override {
        offered.push_back(rect);
        return true;
    }
    std::vector<KwRectangle> offered;
};

TEST_F(ImageFrame, AThemeThatDrawsTheFocusReplacesTheFocusBorder) {
    LookAndFeel motif(kKwLookAndFeelMotif);
    FocusTheme theme;
    Kwtheme = &theme;
    KwImage* focused = Image(10);
    focused->setState(true, kKwObjectStateFocused);
    auto context = WhiteContext(50, 50);
    focused->draw(*context, KwRectangleMake(0, 0, 50, 50), false, false);
    Kwtheme = nullptr;
    auto at = [&](int x, int y) {
        return static_cast<uint32_t*>(KwGContextGetBasePixels(context->getGContext()))[y * 50 + x];
    };
    ASSERT_EQ(theme.offered.size(), 1u);
    KwRectangle rect = theme.offered[0];
    EXPECT_EQ(rect.x, 8);
    EXPECT_EQ(rect.y, 8);
    EXPECT_EQ(rect.width, 28);
    EXPECT_EQ(rect.height, 28);
    EXPECT_EQ(at(20, 8), 0xFFFFFFFFu) << "no border of the engine's own";
}

} // namespace
