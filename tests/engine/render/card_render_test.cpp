// A card with a control of every kind drawn through its stack's view onto the window surface:
// compared with a stored picture, and drawn the same with the tile cache on. Regenerate with
// ORVANE_WRITE_GOLDEN=<folder> set, and look at what it wrote.
#include "../stacks/card_fixture.h"
#include "../golden_image_support.h"
#include "../text/fonts_fixture.h"
#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/pending-updates.h"
#include "base/stack-window-services.h"
#include "controls/button.h"
#include "controls/graphic.h"
#include "controls/player.h"
#include "images/image-bitmap.h"
#include "images/image.h"
#include "images/pattern-cache.h"
#include "objects/interface-state.h"
#include "objects/redraw.h"
#include "png-file.h"
#include "render/object-drawing.h"
#include "render/stack-view.h"
#include "stacks/group.h"
#include "text/field.h"
#include "text/font.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320, kHeight = 200;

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

struct CardRenderTest : CardFixture {
    static void SetUpTestSuite() { StartFonts(); }
    static void TearDownTestSuite() { StopFonts(); }

    void SetUp() override {
        StackServicesFixture::SetUp();
        SetUpCard(KwRectangleMake(100, 100, kWidth, kHeight));
        SetColor(*card, 1, 0xF0F0E8);
        card->setFlag(false, kKwObjectFlagShowBorder);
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

// Selected controls show a dashed outline with eight round handles over everything on the card;
// a control whose location is locked has stippled handles.
TEST_F(CardRenderTest, SelectedControlsShowTheirHandlesOnTop) {
    auto* free_box = Place<KwGraphic>(KwRectangleMake(30, 30, 100, 60));
    auto* locked_box = Place<KwGraphic>(KwRectangleMake(180, 60, 100, 80));
    for (KwGraphic* box : {free_box, locked_box}) {
        box->setStyleCode(kKwGraphicStyleRectangle);
        box->setFlag(true, kKwGraphicFlagFilled);
        SetColor(*box, 1, 0x80B0E0);
        box->select();
    }
    locked_box->setFlag(true, kKwObjectFlagLockLocation);
    auto* cover = Place<KwGraphic>(KwRectangleMake(110, 20, 90, 40)); // above the first box
    cover->setStyleCode(kKwGraphicStyleRectangle);
    cover->setFlag(true, kKwGraphicFlagFilled);
    SetColor(*cover, 1, 0xE0A060);
    const KwGRaster& raster = Show();
    PngImage drawn = PngImageFromPremultiplied(static_cast<const uint32_t*>(raster.pixels),
                                               kWidth, kHeight, raster.stride);
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(std::string(out) + "/card-selection-handles.png", drawn));
    }
    ExpectMatchesStoredImage("card-selection-handles", static_cast<const uint32_t*>(raster.pixels),
                             kWidth, kHeight, 2);
    // The first box's top-right handle lies over the cover and is drawn in the
    // handle colour, black.
    KwRectangle handles[8];
    free_box->computeHandles(handles);
    const uint32_t* pixels = static_cast<const uint32_t*>(raster.pixels);
    uint32_t centre = pixels[size_t(handles[2].y + 4) * (raster.stride / 4) + handles[2].x + 4];
    EXPECT_EQ(centre & 0x00FFFFFF, 0u);
}

// A rubber band being dragged over the card shows as a black and white dashed outline above the
// controls, beside a selected control's handles; through the tile cache the foreground layer
// shows the same, follows the band as it grows and goes when the band ends.
TEST_F(CardRenderTest, TheRubberBandShowsAboveTheControlsWithAndWithoutTheTileCache) {
    static int16_t mouse_x, mouse_y;
    auto saved_query = Kwdisplayservices.queryMouse;
    Kwdisplayservices.queryMouse = [](int16_t& r_x, int16_t& r_y) {
        r_x = mouse_x;
        r_y = mouse_y;
    };
    auto* box = Place<KwGraphic>(KwRectangleMake(40, 40, 120, 80));
    box->setStyleCode(kKwGraphicStyleRectangle);
    box->setFlag(true, kKwGraphicFlagFilled);
    SetColor(*box, 1, 0x80B0E0);
    auto* chosen = Place<KwGraphic>(KwRectangleMake(220, 120, 60, 40));
    chosen->setStyleCode(kKwGraphicStyleRectangle);
    chosen->setFlag(true, kKwGraphicFlagFilled);
    SetColor(*chosen, 1, 0xE0A060);
    chosen->select();
    Show(); // opening the card lets go of the mouse
    auto update = [&] {
        Kwpendingupdates |= kKwPendingUpdateRedraw;
        KwRedrawUpdateScreen(kKwPendingUpdateRedraw);
        return Copy(KwStackGetView(stack)->getSurfacePixels());
    };
    Kwtool = kKwToolPointer;
    mouse_x = 20;
    mouse_y = 20;
    ASSERT_TRUE(card->mouseDown(1));
    ASSERT_TRUE(card->isDragSelecting());
    mouse_x = 100;
    mouse_y = 90;
    card->mouseMove(mouse_x, mouse_y); // the band ends inside the box: nothing more is selected
    std::vector<uint32_t> direct = update();
    EXPECT_EQ(Copy(Show()), direct) << "the band's move redrew where it is";
    const KwGRaster& raster = KwStackGetView(stack)->getSurfacePixels();
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        PngImage drawn = PngImageFromPremultiplied(static_cast<const uint32_t*>(raster.pixels),
                                                   kWidth, kHeight, raster.stride);
        ASSERT_TRUE(PngWrite(std::string(out) + "/card-rubber-band.png", drawn));
    }
    ExpectMatchesStoredImage("card-rubber-band", direct.data(), kWidth, kHeight, 2);
    // The band's edge crosses the box: its pixels there are the dashes' black or white.
    uint32_t on_edge = direct[size_t(60) * kWidth + 100] & 0x00FFFFFF;
    EXPECT_TRUE(on_edge == 0 || on_edge == 0xFFFFFF) << std::hex << on_edge;

    KwStackView* view = KwStackGetView(stack);
    view->setAcceleratedRendering(true);
    ASSERT_TRUE(view->hasTileCache());
    EXPECT_EQ(Copy(Show()), direct);
    // Growing the band and then letting go redraw through the cached frame alone.
    mouse_x = 140;
    mouse_y = 110;
    card->mouseMove(mouse_x, mouse_y);
    std::vector<uint32_t> grown = update();
    auto colour = [](const std::vector<uint32_t>& pixels, int x, int y) {
        return pixels[size_t(y) * kWidth + x] & 0x00FFFFFF;
    };
    EXPECT_EQ(colour(grown, 100, 60), 0x80B0E0u) << "the old right edge is gone";
    EXPECT_EQ(colour(grown, 70, 90), 0x80B0E0u) << "the old bottom edge is gone";
    uint32_t new_edge = colour(grown, 140, 60);
    EXPECT_TRUE(new_edge == 0 || new_edge == 0xFFFFFF) << std::hex << new_edge;
    view->setAcceleratedRendering(false);
    EXPECT_EQ(Copy(Show()), grown);
    view->setAcceleratedRendering(true);
    card->mouseUp(1, false);
    EXPECT_FALSE(card->isDragSelecting());
    std::vector<uint32_t> after = update();
    view->setAcceleratedRendering(false);
    EXPECT_EQ(Copy(Show()), after);
    EXPECT_EQ(colour(after, 140, 60), 0x80B0E0u) << "the band is gone";
    Kwtool = kKwToolBrowse;
    Kwdisplayservices.queryMouse = saved_query;
}

// An open field takes a font change of any owner at once: its text is laid out again in the new
// font, and a field that sets its own size keeps it. A scaling full-screen mode makes every font
// of the stack a printer font.
TEST_F(CardRenderTest, AnOwnersFontChangeReachesTheTextOfOpenFields) {
    auto* group = AddControl<KwGroup>(stack);
    group->setFlag(true, kKwGroupFlagNotBackground);
    auto* inner = new KwField;
    inner->assignId(stack.newObjectId());
    inner->applyRect(KwRectangleMake(10, 10, 300, 40));
    group->appendAndOpenControl(inner);
    card->insertObject(group);
    auto* own = AddControl<KwField>(stack);
    own->applyRect(KwRectangleMake(10, 100, 300, 40));
    own->setTextSize(10);
    card->insertObject(own);
    Owned<__KwString> text(MakeString("Some text in a field"));
    for (KwField* field : {inner, own})
        field->setPlainText(0, text.get());
    Show();
    uint16_t inner_width = inner->getTextWidth(), own_width = own->getTextWidth();
    ASSERT_GT(inner_width, 0);
    stack.setTextSize(28);
    EXPECT_GT(inner->getTextWidth(), inner_width);
    EXPECT_EQ(own->getTextWidth(), own_width);
    KwFont* font = nullptr;
    ASSERT_TRUE(inner->getFontRetained(font));
    EXPECT_EQ(inner->getFont(), font) << "the field holds the font it maps";
    KwFontRelease(font);
    group->setTextSize(8);
    EXPECT_LT(inner->getTextWidth(), inner_width);
    group->setTextSize(0);
    stack.setTextSize(0);
    EXPECT_EQ(inner->getTextWidth(), inner_width);

    KwStackView* view = KwStackGetView(stack);
    view->setFullscreenMode(kKwFullscreenModeLetterbox);
    view->setFullscreen(true);
    EXPECT_TRUE(KwFontIsPrinterFont(inner->getFont()));
    EXPECT_TRUE(KwFontIsPrinterFont(own->getFont()));
    view->setFullscreenMode(kKwFullscreenModeNoScale); // the native size: screen fonts
    EXPECT_FALSE(KwFontIsPrinterFont(inner->getFont()));
    view->setFullscreen(false);
}

// Hiding an open control erases it, with and without the tile cache.
TEST_F(CardRenderTest, AHiddenControlIsErased) {
    auto* box = Place<KwGraphic>(KwRectangleMake(40, 40, 120, 80));
    box->setStyleCode(kKwGraphicStyleRectangle);
    box->setFlag(true, kKwGraphicFlagFilled);
    SetColor(*box, 1, 0x80B0E0);
    std::vector<uint32_t> empty_card;
    {
        box->setFlag(false, kKwObjectFlagVisible);
        empty_card = Copy(Show());
        box->setFlag(true, kKwObjectFlagVisible);
    }
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached);
        KwStackGetView(stack)->setAcceleratedRendering(cached);
        Show();
        box->setVisible(false);
        Kwpendingupdates |= kKwPendingUpdateRedraw;
        KwRedrawUpdateScreen(kKwPendingUpdateRedraw);
        EXPECT_EQ(Copy(KwStackGetView(stack)->getSurfacePixels()), empty_card);
        box->setVisible(true);
    }
}

// A button's menu cut short by the screen and scrolled two items down shows an arrow band at
// its top and one at its bottom over the items.
TEST_F(CardRenderTest, AScrolledMenuDrawsItsArrowBandsOverTheItems) {
    auto saved_windows = Kwstackwindowservices;
    Kwstackwindowservices.getWorkArea = [](KwRectangle, KwRectangle& r_area) {
        r_area = KwRectangleMake(0, 0, 400, 150);
        return true;
    };
    stack.setStackBit(true, kKwStackBitButtonMenu);
    stack.applyRect(KwRectangleMake(0, 0, 120, 200));
    card->setSize(120, 200);
    for (int i = 0; i < 10; i++) {
        auto* item = Place<KwButton>(KwRectangleMake(0, int16_t(i * 20), 120, 20));
        item->setStyleValue(kKwButtonStyleRectangle);
        std::string name = "Item " + std::to_string(i + 1);
        item->assignNameFromCString(name.c_str());
    }
    ASSERT_TRUE(
        stack.openInWindow(KwRectangleMake(100, 0, 50, 20), kKwWindowModePulldown, nullptr));
    Kwstackwindowservices = saved_windows;
    ASSERT_EQ(stack.getRect().height, 122); // from under the reference to 8 above the bottom
    stack.scrollMenu(-40, true);
    const KwGRaster& raster = Show();
    ASSERT_EQ(raster.width, 120u);
    ASSERT_EQ(raster.height, 122u);
    PngImage drawn = PngImageFromPremultiplied(static_cast<const uint32_t*>(raster.pixels),
                                               raster.width, raster.height, raster.stride);
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(std::string(out) + "/menu-scroll-arrows.png", drawn));
    }
    PngImage stored;
    std::string error;
    ASSERT_TRUE(PngRead(std::string(ORVANE_RENDER_FIXTURES) + "/menu-scroll-arrows.png", stored,
                        error))
        << error;
    PngDifference difference = PngCompare(drawn, stored);
    EXPECT_LE(difference.worst, 2) << "pixel (" << difference.x << ", " << difference.y << ")";
}

// Groups that show their name draw a group box: the border runs half the font's ascent lower
// with a gap in its top edge where the label (else the name) is written.
TEST_F(CardRenderTest, GroupBoxesWriteTheirLabelInAGapOfTheTopEdge) {
    struct Box {
        KwRectangle content;
        const char* name;
        const char* label;
        uint32_t border_width;
        bool three_d;
    };
    const Box kBoxes[] = {{KwRectangleMake(30, 40, 110, 60), "Options", "Choices", 1, false},
                          {KwRectangleMake(180, 40, 110, 60), "Settings", "", 4, true}};
    KwGroup* groups[2];
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    Owned<__KwString> face(MakeString("DejaVu Sans"));
    for (int i = 0; i < 2; i++) {
        const Box& b = kBoxes[i];
        KwGroup* group = groups[i] = AddControl<KwGroup>(stack);
        group->setFlag(true, kKwGroupFlagNotBackground);
        group->assignNameFromCString(b.name);
        Owned<__KwString> label(MakeString(b.label));
        group->assignLabel(label.get());
        group->setTextFont(ctxt, face.get());
        group->setTextSize(12);
        group->setBorderWidth(b.border_width);
        SetColor(*group, 0, 0x202060);
        SetColor(*group, 3, 0xC03020);
        group->setFlag(true, kKwObjectFlagShowBorder);
        group->setFlag(true, kKwGroupFlagShowName);
        group->setFlag(b.three_d, kKwObjectFlagThreeD);
        auto* inside = new KwGraphic;
        inside->assignId(stack.newObjectId());
        inside->setStyleCode(kKwGraphicStyleRectangle);
        inside->setFlag(true, kKwGraphicFlagFilled);
        SetColor(*inside, 1, 0x90C0E0);
        inside->applyRect(b.content);
        group->appendAndOpenControl(inside); // the group fits itself around it
        card->insertObject(group);
    }
    const KwGRaster& raster = Show();
    PngImage drawn = PngImageFromPremultiplied(static_cast<const uint32_t*>(raster.pixels),
                                               kWidth, kHeight, raster.stride);
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(std::string(out) + "/card-group-boxes.png", drawn));
    }
    ExpectMatchesStoredImage("card-group-boxes", static_cast<const uint32_t*>(raster.pixels),
                             kWidth, kHeight, 2);
    // The flat box's top edge is in the border colour left of the gap and not inside it.
    KwFont* font = nullptr;
    ASSERT_TRUE(groups[0]->getFontRetained(font));
    int32_t drop = int32_t(KwFontGetAscent(font) / 2);
    KwFontRelease(font);
    KwRectangle r = groups[0]->getRect();
    const uint32_t* row = static_cast<const uint32_t*>(raster.pixels) +
                          size_t(r.y + drop) * (raster.stride / 4);
    EXPECT_LE(ChannelDistance(row[r.x + 3], 0xFFC03020u), 2);
    EXPECT_GT(ChannelDistance(row[r.x + 1 + 6 + 1], 0xFFC03020u), 2);
}

// An image of the stack, not on the card, to tile with: a 2 x 2 checker of two colours in
// cells of the size given.
KwImage* TileImage(KwStack& stack, uint32_t cell, uint32_t first, uint32_t second) {
    KwImageBitmap* bitmap = nullptr;
    if (!KwImageBitmapCreate(cell * 2, cell * 2, bitmap))
        return nullptr;
    for (uint32_t y = 0; y < cell * 2; y++)
        for (uint32_t x = 0; x < cell * 2; x++)
            KwImageBitmapSetPixel(bitmap, x, y, ((x / cell) + (y / cell)) % 2 ? second : first);
    auto* image = AddControl<KwImage>(stack);
    image->setBitmap(bitmap, true);
    KwImageBitmapDestroy(bitmap);
    return image;
}

struct PatternRenderTest : CardRenderTest {
    void SetUp() override {
        CardRenderTest::SetUp();
        cache = std::make_unique<KwPatternCache>();
        Kwpatterns = cache.get();
    }
    void TearDown() override {
        if (stack.isOpen())
            stack.close(); // the objects give their patterns back
        Kwpatterns = nullptr;
        cache.reset();
        CardRenderTest::TearDown();
    }
    static void UsePattern(KwObject& object, uint32_t slot, const KwImage* image) {
        uint32_t id = image->getId();
        object.setSlotPattern(slot, &id);
    }
    std::unique_ptr<KwPatternCache> cache;
};

// The card tiles with a large checker from its top left; an opaque group tiles with a small one
// from its own top left, and a second group shares that image.
TEST_F(PatternRenderTest, CardAndGroupBackgroundsTileTheirPatterns) {
    KwImage* large = TileImage(stack, 10, 0xFFE8E0C8, 0xFFC8D8E8);
    KwImage* small = TileImage(stack, 3, 0xFF305080, 0xFFF0C040);
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    UsePattern(*card, kKwSlotBack, large);
    KwGroup* groups[2];
    const KwRectangle kRects[] = {KwRectangleMake(25, 30, 120, 70), KwRectangleMake(175, 95, 100, 80)};
    for (int i = 0; i < 2; i++) {
        groups[i] = AddControl<KwGroup>(stack);
        groups[i]->setFlag(true, kKwGroupFlagNotBackground);
        groups[i]->setFlag(true, kKwObjectFlagOpaque | kKwObjectFlagShowBorder);
        UsePattern(*groups[i], kKwSlotBack, small);
        // A group is as large as what it holds: an outlined box gives it its size.
        auto* box = new KwGraphic;
        box->assignId(stack.newObjectId());
        box->setStyleCode(kKwGraphicStyleRectangle);
        SetColor(*box, 0, 0x802020);
        box->applyRect(kRects[i]);
        groups[i]->appendAndOpenControl(box);
        card->insertObject(groups[i]);
    }
    const KwGRaster& raster = Show();
    EXPECT_EQ(cache->entryCount(), 2u); // one pattern for the two groups' image
    PngImage drawn = PngImageFromPremultiplied(static_cast<const uint32_t*>(raster.pixels),
                                               kWidth, kHeight, raster.stride);
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(std::string(out) + "/card-patterns.png", drawn));
    }
    ExpectMatchesStoredImage("card-patterns", static_cast<const uint32_t*>(raster.pixels), kWidth,
                             kHeight, 0);
    // Each group's tiles start at its own corner, in cells of 3 pixels: cell (2, 2) has the
    // first colour and cell (3, 2) the second.
    const uint32_t* pixels = static_cast<const uint32_t*>(raster.pixels);
    for (KwGroup* group : groups) {
        KwRectangle r = group->getRect();
        const uint32_t* row = pixels + size_t(r.y + 7) * (raster.stride / 4);
        EXPECT_LE(ChannelDistance(row[r.x + 7], 0xFF305080u), 2);
        EXPECT_LE(ChannelDistance(row[r.x + 10], 0xFFF0C040u), 2);
    }
}

TEST_F(PatternRenderTest, ObjectsShareOnePatternUntilTheLastUnlock) {
    KwImage* image = TileImage(stack, 2, 0xFF000000, 0xFFFFFFFF);
    ASSERT_NE(image, nullptr);
    KwPatternRef first = cache->lockImage(image->getId(), card);
    KwPatternRef second = cache->lockImage(image->getId(), card);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache->lockImage(image->getId() + 100, card), nullptr); // no such image
    EXPECT_EQ(cache->entryCount(), 1u);
    int32_t width = 0, height = 0;
    EXPECT_TRUE(KwPatternGetTileSize(first, width, height));
    EXPECT_EQ(width, 4);
    EXPECT_TRUE(KwPatternIsOpaque(first));
    cache->unlockImage(first);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(cache->entryCount(), 1u); // the second lock keeps it
    KwPatternRef stranger = reinterpret_cast<KwPatternRef>(&width);
    cache->unlockImage(stranger);
    EXPECT_EQ(stranger, reinterpret_cast<KwPatternRef>(&width)); // not the cache's: unchanged
    cache->unlockImage(second);
    EXPECT_EQ(cache->entryCount(), 0u);
}

TEST(PatternScale, TheMaxScaleIsTheLargerColumnSum) {
    EXPECT_FLOAT_EQ(KwPatternGetMaxScale(KwGAffineTransformMakeIdentity()), 1.0f);
    EXPECT_NEAR(KwPatternGetMaxScale(KwGAffineTransformMakeRotation(45)),
                std::sqrt(2.0f), 1e-6);
    EXPECT_FLOAT_EQ(KwPatternGetMaxScale(KwGAffineTransformMakeScale(2, 3)), 3.0f);
}

} // namespace
