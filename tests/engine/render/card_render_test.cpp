// A card with a control of every kind drawn through its stack's view onto the window surface:
// compared with a stored picture, and drawn the same with the tile cache on. Regenerate with
// ORVANE_WRITE_GOLDEN=<folder> set, and look at what it wrote.
#include "../stacks/stack_test_support.h"
#include "../text/fonts_fixture.h"
#include "base/pending-updates.h"
#include "controls/button.h"
#include "controls/graphic.h"
#include "controls/player.h"
#include "images/image-bitmap.h"
#include "images/image.h"
#include "objects/interface-state.h"
#include "objects/redraw.h"
#include "png-file.h"
#include "render/stack-view.h"
#include "stacks/group.h"
#include "text/field.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320, kHeight = 200;

KwColor Rgb(uint32_t rgb) {
    return {uint16_t(((rgb >> 16) & 0xFF) * 257), uint16_t(((rgb >> 8) & 0xFF) * 257),
            uint16_t((rgb & 0xFF) * 257)};
}

void SetColor(KwObject& object, uint32_t slot, uint32_t rgb) {
    uint16_t index;
    if (object.getColorIndex(slot, index) || object.createColorSlot(slot, index))
        object.colorAt(index) = Rgb(rgb);
}

// A 12 x 8 picture in four coloured quarters.
KwImageBitmap* Picture() {
    KwImageBitmap* bitmap = nullptr;
    if (!KwImageBitmapCreate(12, 8, bitmap))
        return nullptr;
    const uint32_t kQuarters[] = {0xFF2040C0, 0xFF20A040, 0xFFE0C020, 0xFFC02020};
    for (uint32_t y = 0; y < 8; y++)
        for (uint32_t x = 0; x < 12; x++)
            KwImageBitmapSetPixel(bitmap, x, y, kQuarters[(x < 6 ? 0 : 1) + (y < 4 ? 0 : 2)]);
    return bitmap;
}

struct CardRenderTest : StackServicesFixture {
    static void SetUpTestSuite() { StartFonts(); }
    static void TearDownTestSuite() { StopFonts(); }

    void SetUp() override {
        StackServicesFixture::SetUp();
        stack.applyRect(KwRectangleMake(100, 100, kWidth, kHeight));
        card = AddCard(stack, "C");
        SetColor(*card, 1, 0xF0F0E8);
        card->setFlag(false, kKwObjectFlagShowBorder);
    }
    void TearDown() override {
        Kwlockscreen = 0;
        Kwpendingupdates = 0;
        Kwscreendirty = false;
        StackServicesFixture::TearDown();
    }
    template <typename T> T* Place(KwRectangle rect) {
        auto* control = AddControl<T>(stack);
        control->applyRect(rect);
        card->insertObject(control);
        return control;
    }

    void BuildEveryKind() {
        auto* push = Place<KwButton>(KwRectangleMake(10, 10, 90, 26));
        push->assignNameFromCString("Push");
        auto* check = Place<KwButton>(KwRectangleMake(10, 44, 90, 22));
        check->setStyleValue(kKwButtonStyleCheckBox);
        check->assignNameFromCString("Check");

        auto* field = AddControl<KwField>(stack);
        KwExecContext ctxt(nullptr, nullptr, nullptr);
        Owned<__KwString> face(MakeString("DejaVu Sans"));
        field->setTextFont(ctxt, face.get());
        field->setTextSize(13);
        field->applyRect(KwRectangleMake(110, 10, 120, 56));
        Owned<__KwString> text(MakeString("A field on a card,\nwith two lines."));
        field->setPlainText(0, text.get());
        card->insertObject(field);

        auto* graphic = Place<KwGraphic>(KwRectangleMake(240, 10, 70, 50));
        graphic->setStyleCode(kKwGraphicStyleOval);
        graphic->setFlag(true, kKwGraphicFlagFilled);
        SetColor(*graphic, 0, 0x203080);
        SetColor(*graphic, 1, 0xE09030);

        KwImageBitmap* picture = Picture();
        ASSERT_NE(picture, nullptr);
        auto* image = AddControl<KwImage>(stack);
        image->setBitmap(picture, true); // a copy in the paint compression
        KwImageBitmapDestroy(picture);
        image->applyRect(KwRectangleMake(10, 80, 12, 8));
        card->insertObject(image);

        auto* player = Place<KwPlayer>(KwRectangleMake(250, 110, 60, 60));
        player->setFlag(true, kKwPlayerFlagShowController);

        // An opaque group with a border, holding a radio button and a rectangle graphic.
        auto* group = AddControl<KwGroup>(stack);
        group->setFlag(true, kKwGroupFlagNotBackground);
        auto* radio = new KwButton;
        radio->assignId(stack.newObjectId());
        radio->setStyleValue(kKwButtonStyleRadioButton);
        radio->assignNameFromCString("Radio");
        radio->applyRect(KwRectangleMake(60, 110, 100, 22));
        group->appendAndOpenControl(radio);
        auto* box = new KwGraphic;
        box->assignId(stack.newObjectId());
        box->setStyleCode(kKwGraphicStyleRectangle);
        box->setFlag(true, kKwGraphicFlagFilled);
        SetColor(*box, 0, 0x102040);
        SetColor(*box, 1, 0x60C0A0);
        box->applyRect(KwRectangleMake(170, 110, 60, 40));
        group->appendAndOpenControl(box);
        SetColor(*group, 1, 0xD0D8F0);
        group->setFlag(true, kKwObjectFlagOpaque | kKwObjectFlagShowBorder | kKwObjectFlagThreeD);
        group->applyRect(KwRectangleMake(50, 100, 190, 60));
        card->insertObject(group);
    }

    // Opens the stack and runs the screen update: the surface then shows the card.
    const KwGRaster& Show() {
        if (!stack.isOpen()) {
            EXPECT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeDefault, nullptr));
        }
        KwStackGetView(stack)->dirtyAll();
        Kwpendingupdates |= kKwPendingUpdateRedraw;
        KwRedrawUpdateScreen(kKwPendingUpdateRedraw);
        return KwStackGetView(stack)->getSurfacePixels();
    }

    KwStack stack;
    KwCard* card = nullptr;
};

std::vector<uint32_t> Copy(const KwGRaster& raster) {
    auto* pixels = static_cast<const uint32_t*>(raster.pixels);
    return std::vector<uint32_t>(pixels, pixels + size_t(raster.width) * raster.height);
}

int ChannelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return worst;
}

TEST_F(CardRenderTest, EveryKindOfControlMatchesTheStoredPicture) {
    BuildEveryKind();
    const KwGRaster& raster = Show();
    ASSERT_EQ(raster.width, uint32_t(kWidth));
    ASSERT_EQ(raster.height, uint32_t(kHeight));
    PngImage drawn = PngImageFromPremultiplied(static_cast<const uint32_t*>(raster.pixels),
                                               kWidth, kHeight, raster.stride);
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(std::string(out) + "/card-every-control.png", drawn));
    }
    PngImage stored;
    std::string error;
    ASSERT_TRUE(PngRead(std::string(ORVANE_RENDER_FIXTURES) + "/card-every-control.png", stored,
                        error))
        << error;
    PngDifference difference = PngCompare(drawn, stored);
    EXPECT_LE(difference.worst, 2) << "pixel (" << difference.x << ", " << difference.y << ")";
}

// Scenery only, and with the oval and the picture as sprites of their own.
class CardRenderCacheTest : public CardRenderTest, public testing::WithParamInterface<bool> {};

TEST_P(CardRenderCacheTest, TheTileCacheDrawsTheSamePixels) {
    BuildEveryKind();
    if (GetParam())
        for (KwObjectPointer* entry = card->getEntries();;) {
            auto* control = static_cast<KwControl*>(entry->getObject());
            if (control->getType() == kKwObjectTypeGraphic || control->getType() == kKwObjectTypeImage)
                control->setLayerModeHint(kKwLayerModeDynamic);
            entry = entry->nextEntry();
            if (entry == card->getEntries())
                break;
        }
    std::vector<uint32_t> direct = Copy(Show());
    KwStackView* view = KwStackGetView(stack);
    view->setAcceleratedRendering(true);
    ASSERT_TRUE(view->hasTileCache());
    std::vector<uint32_t> cached = Copy(Show());
    ASSERT_TRUE(KwTileCacheIsValid(view->getTileCache()));
    ASSERT_EQ(direct.size(), cached.size());
    // Scenery tiles hold the very pixels the card draws. A sprite is drawn on its own and blended
    // on afterwards, which may round an antialiased edge one step the other way.
    int tolerance = GetParam() ? 1 : 0;
    size_t differing = 0;
    for (size_t i = 0; i < direct.size(); i++)
        differing += ChannelDistance(direct[i], cached[i]) > tolerance;
    EXPECT_EQ(differing, 0u);
    // A second frame comes from the cache alone and still shows the same.
    std::vector<uint32_t> again = Copy(Show());
    EXPECT_EQ(again, cached);
}

INSTANTIATE_TEST_SUITE_P(Layers, CardRenderCacheTest, testing::Bool());

} // namespace
