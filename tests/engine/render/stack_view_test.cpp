// The stack's view: full-screen fitting, compositor settings, the stack's transforms, redraw
// requests, the window's opacity, and how control layers report their changes.
#include "render/stack-view.h"

#include "../stacks/stack_test_support.h"
#include "base/pending-updates.h"
#include "objects/interface-state.h"
#include "objects/redraw.h"
#include "controls/graphic.h"
#include "stacks/card-services.h"
#include "stacks/group.h"
#include "stacks/stack-list.h"
#include "base/scoped-restore.h"

#include <cmath>
#include <vector>

namespace {

// Checks how a stack reaches its window: first the pure fitting arithmetic, then a fixture that
// opens a 200 by 100 stack and watches its view. The tests change a stack, property or control,
// then read the view's settings, its pending flag, its dirty region or its pixels. Redraw requests
// pass through the globals Kwlockscreen, Kwpendingupdates and Kwscreendirty, so the fixture
// settles them after opening and clears them at the end. Tests that look for a new request must
// therefore start from a finished update.
TEST(StackFullscreenModes, A400By300StackFitsA1600By1000Screen) {
    struct Case {
        int32_t mode;
        // The two axes ask for 1600/400 = 4 and 1000/300 = 3.33. Letterbox takes the smaller: the
        // stack becomes 1333.3 wide and is centred at (1600 - 1333.3) / 2 = 133.3, which is 800 -
        // 2000/3. No-border takes the larger: 300 * 4 = 1200 is 200 too tall, so ty is -100.
        // Unscaled, the margins are (1600 - 400) / 2 = 600 and (1000 - 300) / 2 = 350.
        float sx, sy, tx, ty;
    } cases[] = {
        {kKwFullscreenModeLetterbox, 10.0f / 3, 10.0f / 3, 800 - 2000.0f / 3, 0},
        {kKwFullscreenModeShowAll, 10.0f / 3, 10.0f / 3, 800 - 2000.0f / 3, 0},
        {kKwFullscreenModeNoBorder, 4, 4, 0, -100},
        {kKwFullscreenModeExactFit, 4, 10.0f / 3, 0, 0},
        {kKwFullscreenModeNoScale, 1, 1, 600, 350},
        {kKwFullscreenModeEmpty, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KwStackFullscreenModeName(c.mode));
        KwGAffineTransform t =
            KwStackFullscreenModeTransform(c.mode, 400, 300, KwRectangleMake(0, 0, 1600, 1000));
        EXPECT_NEAR(t.a, c.sx, 1e-4);
        EXPECT_NEAR(t.d, c.sy, 1e-4);
        EXPECT_NEAR(t.tx, c.tx, 1e-2);
        EXPECT_NEAR(t.ty, c.ty, 1e-2);
    }
}

TEST(StackFullscreenModes, NamesAreCaselessAndUnknownOnesRefused) {
    int32_t mode = -1;
    EXPECT_TRUE(KwStackFullscreenModeFromName("LETTERBOX", mode));
    EXPECT_EQ(mode, kKwFullscreenModeLetterbox);
    EXPECT_TRUE(KwStackFullscreenModeFromName("", mode));
    EXPECT_EQ(mode, kKwFullscreenModeEmpty);
    EXPECT_FALSE(KwStackFullscreenModeFromName("stretch", mode));
    // Code 0 belongs to no mode and gives a null pointer, so a caller must test the result before
    // using it as text.
    EXPECT_EQ(KwStackFullscreenModeName(0), nullptr);
}

// Opening is left to the tests, because some set a scroll or blend level, or add controls, before
// the view exists.
struct StackViewTest : StackServicesFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        stack.applyRect(KwRectangleMake(0, 0, 200, 100));
        card = AddCard(stack, "C");
    }
    // These globals outlive a test: a lock or a pending bit left by a failed one would change what
    // the next one sees.
    void TearDown() override {
        Kwlockscreen = 0;
        Kwpendingupdates = 0;
        Kwscreendirty = false;
        StackServicesFixture::TearDown();
    }
    // Opens the stack at its current rectangle and runs one update, so that the drawing caused by
    // opening is not mistaken for a later request. The checks are EXPECTs because a gtest ASSERT
    // cannot be used in a function that returns a value.
    KwStackView& Open() {
        EXPECT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeDefault, nullptr));
        KwStackView* view = KwStackGetView(stack);
        EXPECT_NE(view, nullptr);
        Update();
        return *view;
    }
    // The screen update with nothing left pending afterwards.
    void Update() {
        // Both marks are set by hand, so the update has a request to serve even when no change
        // made one.
        Kwpendingupdates |= kKwPendingUpdateRedraw;
        Kwscreendirty = true;
        KwRedrawUpdateScreen(kKwPendingUpdateRedraw);
        Kwpendingupdates = 0;
        Kwscreendirty = false;
    }
    // The rectangle is applied before the control joins the card, so the insertion already sees
    // its final place.
    TestControl* OnCard(KwRectangle rect) {
        auto* control = AddControl<TestControl>(stack, kKwObjectTypeButton);
        control->applyRect(rect);
        card->insertObject(control);
        return control;
    }

    KwStack stack;
    KwCard* card = nullptr;
};

TEST_F(StackViewTest, TileSizesArePowersOfTwoFrom16To256) {
    KwStackView& view = Open();
    // Acceleration comes first because a freshly opened view reports a tile size of 0.
    view.setAcceleratedRendering(true);
    for (int32_t size : {16, 32, 64, 128, 256}) {
        EXPECT_TRUE(view.setCompositorTileSize(size)) << size;
        EXPECT_EQ(view.getCompositorTileSize(), size);
    }
    // 8 and 512 are powers of two outside the range, 48 is inside it but no power of two. A
    // refused size leaves the last accepted one, 256, in force.
    for (int32_t size : {8, 48, 512}) {
        EXPECT_FALSE(view.setCompositorTileSize(size)) << size;
        EXPECT_EQ(view.getCompositorTileSize(), 256);
    }
}

TEST_F(StackViewTest, CompositorSettingsMakeAndDropTheCache) {
    KwStackView& view = Open();
    EXPECT_EQ(view.getCompositorTileSize(), 0);
    view.setCompositorType(kKwTileCacheCompositorSoftware);
    EXPECT_TRUE(view.hasTileCache());
    EXPECT_EQ(view.getCompositorCacheLimit(), 4u * 1024 * 1024);
    view.setCompositorType(kKwTileCacheCompositorNone);
    EXPECT_FALSE(view.hasTileCache());
    // Acceleration picks the software compositor by itself, though the type was just set to none,
    // and gives it 32 MiB; choosing the same compositor directly gave 4 MiB.
    view.setAcceleratedRendering(true);
    EXPECT_EQ(view.getCompositorCacheLimit(), 32u * 1024 * 1024);
    EXPECT_EQ(view.getCompositorType(), kKwTileCacheCompositorSoftware);
}

// The stack's properties read and set its view's settings (they did not reach the view before).
TEST_F(StackViewTest, TheStacksViewPropertiesActOnItsView) {
    enum : uint32_t {
        kFullscreen = 305,
        kFullscreenMode = 306,
        kScaleFactor = 307,
        kCompositorTileSize = 386,
        kAcceleratedRendering = 388,
    };
    KwStackView& view = Open();
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    EXPECT_TRUE(SetPropertyText(ctxt, stack, kAcceleratedRendering, "true"));
    EXPECT_TRUE(view.hasTileCache());
    EXPECT_TRUE(SetPropertyText(ctxt, stack, kCompositorTileSize, "64"));
    EXPECT_EQ(view.getCompositorTileSize(), 64);
    // The refusal must reach the caller and leave the 64 set before it untouched.
    EXPECT_FALSE(SetPropertyText(ctxt, stack, kCompositorTileSize, "48"));
    EXPECT_EQ(PropertyText(ctxt, stack, kCompositorTileSize), "64");

    EXPECT_EQ(PropertyText(ctxt, stack, kFullscreenMode), "");
    // The view keeps a mode code, not the text, so the name reads back in lower case however it
    // was written.
    EXPECT_TRUE(SetPropertyText(ctxt, stack, kFullscreenMode, "LetterBox"));
    EXPECT_EQ(view.getFullscreenMode(), kKwFullscreenModeLetterbox);
    EXPECT_EQ(PropertyText(ctxt, stack, kFullscreenMode), "letterbox");
    EXPECT_FALSE(SetPropertyText(ctxt, stack, kFullscreenMode, "stretch"));

    EXPECT_TRUE(SetPropertyText(ctxt, stack, kScaleFactor, "2"));
    EXPECT_EQ(view.getScaleFactor(), 2);
    for (const char* bad : {"0", "-1"})
        EXPECT_FALSE(SetPropertyText(ctxt, stack, kScaleFactor, bad)) << bad;
    EXPECT_EQ(PropertyText(ctxt, stack, kScaleFactor), "2");
    // Back to 1, so the scale factor plays no part in the full-screen checks that follow.
    EXPECT_TRUE(SetPropertyText(ctxt, stack, kScaleFactor, "1"));

    // Full screen keeps the rectangle to take back after it; the letterbox mode scales the card.
    view.setScreenRect(KwRectangleMake(0, 0, 1600, 1000));
    stack.applyRect(KwRectangleMake(30, 40, 200, 100));
    EXPECT_TRUE(SetPropertyText(ctxt, stack, kFullscreen, "true"));
    EXPECT_TRUE(view.isFullscreen());
    EXPECT_TRUE(view.isScaledView());
    EXPECT_EQ(PropertyText(ctxt, stack, kFullscreen), "true");
    // Overwrites the stack's rectangle with the screen's while full screen is on. Leaving it must
    // then bring back 30, 40, 200, 100 from the saved copy, since the stack no longer holds those
    // numbers.
    stack.applyRect(KwRectangleMake(0, 0, 1600, 1000));
    EXPECT_TRUE(SetPropertyText(ctxt, stack, kFullscreen, "false"));
    EXPECT_FALSE(view.isFullscreen());
    KwRectangle back = stack.getRect();
    EXPECT_EQ(back.x, 30);
    EXPECT_EQ(back.y, 40);
    EXPECT_EQ(back.width, 200);
    EXPECT_EQ(back.height, 100);
}

// A stack's colours, text and blend level show in every open stack: each is drawn again.
TEST_F(StackViewTest, TheStacksLookRedrawsEveryOpenStack) {
    enum : uint32_t { kBackColor = 239, kTextSize = 299, kBlendLevel = 516 };
    KwStackList open_stacks(true);
    // Declared after the list, so it is destroyed first: Kwstacks gets its old value back before
    // the local list goes away.
    KwScopedRestore<KwStackList*> list(Kwstacks, &open_stacks);
    KwStackView& view = Open();
    KwStack other;
    other.applyRect(KwRectangleMake(0, 0, 50, 50));
    AddCard(other, "O");
    ASSERT_TRUE(other.openInWindow(other.getRect(), kKwWindowModeDefault, nullptr));
    KwStackView& other_view = *KwStackGetView(other);
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    struct Change {
        uint32_t property;
        const char* value;
    } changes[] = {{kBackColor, "red"}, {kTextSize, "20"}, {kBlendLevel, "30"}};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.property);
        // Clears the requests of the previous round; the assertion after it proves that a pending
        // update seen later comes from this property alone.
        Update();
        ASSERT_FALSE(view.isUpdatePending());
        EXPECT_TRUE(SetPropertyText(ctxt, stack, change.property, change.value));
        EXPECT_TRUE(view.isUpdatePending());
        EXPECT_TRUE(other_view.isUpdatePending());
    }
    Update();
    // Blend level 30 leaves 70 percent: 255 * 70 / 100 = 178.5, cut to 178.
    EXPECT_EQ(view.getWindowOpacity(), 178);
    // Closed while Kwstacks still points at the local list.
    other.close();
}

TEST_F(StackViewTest, TheVerticalScrollMovesTheCardUp) {
    stack.setVerticalScroll(20);
    KwStackView& view = Open();
    // With a scroll of 20 the card's point (0, 20) is the first one shown, at the view's origin;
    // windowToCardPoint goes the other way and adds the 20 again.
    KwPoint p = view.transformPointToView(0, 20);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    KwPoint back = view.windowToCardPoint(0, 0);
    EXPECT_EQ(back.y, 20);
    // Points hold sixteen-bit coordinates, so results outside -32768 to 32767 stop at the nearer
    // limit. Wrapping would turn 40000 into -25536 and put a far point on the wrong side.
    KwPoint far = view.transformPointToView(40000, -40000);
    EXPECT_EQ(far.x, 32767);
    EXPECT_EQ(far.y, -32768);
}

TEST_F(StackViewTest, HalfBlendedStackGetsWindowOpacity127) {
    stack.setBlendLevel(50);
    KwStackView& view = Open();
    // 255 * 50 / 100 is 127.5 and the fraction is dropped; rounding would give 128.
    EXPECT_EQ(view.getWindowOpacity(), 127);
}

TEST_F(StackViewTest, RedrawRequestsOfAClosedStackOrOutsideTheViewDoNothing) {
    stack.dirtyRect(KwRectangleMake(0, 0, 50, 50));
    // The request must not create a view as a side effect, which peekView shows without making one
    // itself.
    EXPECT_EQ(stack.peekView(), nullptr);
    EXPECT_FALSE(Kwscreendirty);
    KwStackView& view = Open();
    // The view covers 200 by 100, so nothing of this rectangle is visible and neither the view nor
    // the global flag may be marked.
    stack.dirtyRect(KwRectangleMake(300, 300, 20, 20));
    EXPECT_FALSE(view.isUpdatePending());
    EXPECT_FALSE(Kwscreendirty);
    stack.dirtyRect(KwRectangleMake(10, 10, 20, 20));
    EXPECT_TRUE(view.isUpdatePending());
    EXPECT_TRUE(Kwpendingupdates & kKwPendingUpdateRedraw);
}

TEST_F(StackViewTest, ARectangleChangedWhileLockedMovesTheWindowAtTheUnlock) {
    KwStackView& view = Open();
    KwRedrawLockScreen();
    stack.applyRect(KwRectangleMake(0, 0, 120, 80));
    stack.dirtyRect(KwRectangleMake(0, 0, 10, 10));
    // Asks for the redraw explicitly, so that the surface staying 200 wide is due to the lock and
    // not to a lack of pending work.
    Kwpendingupdates |= kKwPendingUpdateRedraw;
    KwRedrawUpdateScreen(kKwPendingUpdateRedraw);
    EXPECT_EQ(view.getSurfacePixels().width, 200u);
    KwRedrawUnlockScreen();
    // The first update after the unlock takes up the rectangle applied during the lock: 120 by 80.
    KwRedrawUpdateScreen(kKwPendingUpdateRedraw);
    EXPECT_EQ(view.getSurfacePixels().width, 120u);
    EXPECT_EQ(view.getSurfacePixels().height, 80u);
}

// --- control layers ---

TEST_F(StackViewTest, InksOtherThanCopyAndBlendMakeSprites) {
    Open();
    TestControl* control = OnCard(KwRectangleMake(10, 10, 40, 20));
    struct Case {
        uint8_t ink;
        bool sprite;
    } cases[] = {{3, false}, {29, false}, {7, true}, {32, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.ink));
        control->assignInk(c.ink);
        // Resets the layer mode between rounds, so that the result follows from the new ink and
        // not from the round before.
        control->resetLayerMode();
        EXPECT_EQ(control->computeLayerAttributes(true),
                  c.sprite ? kKwLayerModeDynamic : kKwLayerModeStatic);
        EXPECT_EQ(control->isLayerSprite(), c.sprite);
    }
}

TEST_F(StackViewTest, LayerModesFallBackWhereTheControlCannotServe) {
    auto* group = AddControl<KwGroup>(stack);
    // An opaque group cannot serve as a container and falls back to static. Once the flag is
    // cleared the same hint is honoured, and a container still does not count as a sprite.
    group->setFlag(true, kKwObjectFlagOpaque);
    group->setLayerModeHint(kKwLayerModeContainer);
    EXPECT_EQ(group->computeLayerAttributes(true), kKwLayerModeStatic);
    group->setFlag(false, kKwObjectFlagOpaque);
    group->setLayerModeHint(kKwLayerModeContainer);
    EXPECT_EQ(group->computeLayerAttributes(true), kKwLayerModeContainer);
    EXPECT_FALSE(group->isLayerSprite());

    TestControl* field = AddControl<TestControl>(stack, kKwObjectTypeField);
    // This control cannot scroll as a layer, so the hint falls back to dynamic, which keeps it a
    // sprite instead of turning it into scenery.
    field->setLayerModeHint(kKwLayerModeScrolling);
    EXPECT_EQ(field->computeLayerAttributes(true), kKwLayerModeDynamic);
    EXPECT_TRUE(field->isLayerSprite());
}

TEST_F(StackViewTest, MovingSceneryInACachedStackDirtiesBothRectangles) {
    TestControl* control = OnCard(KwRectangleMake(10, 10, 30, 20));
    KwStackView& view = Open();
    view.setAcceleratedRendering(true);
    Update();
    // The layer id is given when the cached frame is drawn, hence the Update after acceleration is
    // turned on. With an empty dirty region too, what is dirty below comes from the move alone.
    ASSERT_NE(control->getLayerId(), 0u);
    ASSERT_TRUE(KwRegionIsEmpty(view.getDirtyRegion()));
    control->layerSetRect(KwRectangleMake(120, 50, 30, 20), false);
    // The old place spans 10 to 40 by 10 to 30, the new one 120 to 150 by 50 to 70. Their common
    // bounds run from 10 to 150 and from 10 to 70: 140 by 60.
    KwRectangle dirty = KwRegionGetBoundingBox(view.getDirtyRegion());
    EXPECT_EQ(dirty.x, 10);
    EXPECT_EQ(dirty.y, 10);
    EXPECT_EQ(dirty.width, 140);
    EXPECT_EQ(dirty.height, 60);
}

TEST_F(StackViewTest, AHiddenSceneryControlAsksForNothing) {
    TestControl* control = OnCard(KwRectangleMake(10, 10, 30, 20));
    KwStackView& view = Open();
    // The flag is cleared directly and asks for no redraw itself; the request after it must then
    // notice that the control is hidden.
    control->setFlag(false, kKwObjectFlagVisible);
    control->layerRedrawAll();
    EXPECT_FALSE(view.isUpdatePending());
}

// Layers added and removed between frames of a cached stack show as a fresh drawing would.
TEST_F(StackViewTest, LayersAddedAndRemovedBetweenFramesShowAsDrawnAfresh) {
    KwStacksInstallServices(); // the fixture's table lacks the cards' layer hooks
    // Makes a filled rectangle told apart by its red channel. The three used here share the area
    // 60 to 90 by 40 to 70, so a layer drawn in the wrong order changes pixels.
    auto filled = [&](KwRectangle rect, uint16_t red) {
        auto* g = AddControl<KwGraphic>(stack);
        g->setStyleCode(kKwGraphicStyleRectangle);
        g->setFlag(true, kKwGraphicFlagFilled);
        uint16_t index;
        if (g->createColorSlot(1, index))
            g->colorAt(index) = {red, 0x8000, 0x4000};
        g->applyRect(rect);
        return g;
    };
    KwGraphic* bottom = filled(KwRectangleMake(10, 10, 80, 60), 0xffff);
    KwGraphic* top = filled(KwRectangleMake(60, 40, 80, 40), 0x2000);
    card->insertObject(bottom);
    card->insertObject(top);
    KwStackView& view = Open();
    view.setAcceleratedRendering(true);
    Update();
    auto pixels = [&] {
        const KwGRaster& r = view.getSurfacePixels();
        auto* p = static_cast<const uint32_t*>(r.pixels);
        // A copy is taken because the next Update draws over the surface.
        return std::vector<uint32_t>(p, p + size_t(r.width) * r.height);
    };
    // Compares the cached frame with one drawn without the cache. Acceleration is then turned on
    // again and a frame drawn, so that the next insertion or removal meets a filled cache; without
    // that last Update it would be drawn from nothing and prove little.
    auto fresh = [&] {
        std::vector<uint32_t> cached = pixels();
        view.setAcceleratedRendering(false);
        view.dirtyAll();
        Update();
        std::vector<uint32_t> direct = pixels();
        view.setAcceleratedRendering(true);
        Update();
        return cached == direct;
    };
    KwGraphic* middle = filled(KwRectangleMake(30, 20, 60, 60), 0x8000);
    // Goes in under top, which moves top up by one layer: cached tiles must follow the shifted
    // numbering.
    card->insertChild(middle, top);
    Update();
    EXPECT_TRUE(fresh()) << "added between two layers";
    card->removeChild(middle);
    Update();
    EXPECT_TRUE(fresh()) << "removed again";
    // Deleted only after the card has let go of it and the frames without it have been drawn.
    delete middle;
}

} // namespace
