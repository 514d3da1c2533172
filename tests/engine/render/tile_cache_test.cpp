// The tile cache: tiles kept across frames by layer range, solid tiles, eviction, sprites that
// outgrow their tile space, and compositing onto a surface.
#include "render/tile-cache.h"

#include "render/stack-view.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A layer that fills what it is asked to draw with one colour (0: draws nothing, or two colours
// side by side with split), counting its calls.
struct Painter {
    // The bytes are alpha, red, green and blue from the top down: 0xffff0000 is opaque red.
    uint32_t color = 0;
    bool split = false;
    int calls = 0;
};

// The drawing callback handed to the cache, with the Painter as its context. It counts before it
// decides what to draw, so a call that draws nothing still counts, and it returns true then too:
// an empty drawing is a success, not a failure.
bool Paint(void* context, KwGContextRef gcontext, const KwGIntegerRectangle& rect) {
    auto& painter = *static_cast<Painter*>(context);
    painter.calls++;
    auto fill = [&](float x, float w, uint32_t color) {
        // Each byte is shifted down, masked and divided by 255 to give the 0 to 1 range the
        // context takes; alpha needs no mask, as the shift leaves nothing above it.
        KwGContextSetFillRGBAColor(gcontext, ((color >> 16) & 0xff) / 255.0f,
                                   ((color >> 8) & 0xff) / 255.0f, (color & 0xff) / 255.0f,
                                   (color >> 24) / 255.0f);
        KwGContextAddRectangle(gcontext, x, float(rect.y), w, float(rect.height));
        KwGContextFill(gcontext);
    };
    if (painter.color == 0)
        return true;
    if (painter.split) {
        // For a request 64 wide this is 37, so the change of colour falls inside the tiles that
        // span 32 to 64.
        float left = float(rect.width / 2 + 5); // off the tile edges: no tile is one colour
        fill(float(rect.x), left, painter.color);
        fill(rect.x + left, rect.width - left, 0xff0000ff);
    } else {
        fill(float(rect.x), float(rect.width), painter.color);
    }
    return true;
}

// Builds a layer whose region and clip are the same rectangle. An id of 0 stands for a layer the
// cache does not know yet; the render call writes the id it gives into the struct, and passing
// that back in the next frame lets the tiles be found again. The painter is held by pointer and
// must outlive the render call.
KwTileCacheLayer Layer(Painter& painter, KwGIntegerRectangle region, bool opaque, uint32_t id = 0) {
    return {id, region, opaque, region, 255, 3, Paint, &painter};
}

struct TileCacheTest : testing::Test {
    void SetUp() override {
        // Tiles of 32 divide the 64 by 64 viewport into four. At four bytes a pixel one tile is
        // 4096 bytes, so the limit of 1048576 has room for 256 and plays no part unless a test
        // lowers it.
        ASSERT_TRUE(KwTileCacheCreate(32, 1 << 20, cache));
        KwTileCacheSetCompositorType(cache, kKwTileCacheCompositorSoftware);
        KwTileCacheSetViewport(cache, {0, 0, 64, 64});
        ASSERT_TRUE(surface.setSize(64, 64));
    }
    void TearDown() override { KwTileCacheDestroy(cache); }

    // Composites the whole viewport onto the surface.
    bool Composite() {
        KwGRegionRef region = nullptr;
        EXPECT_TRUE(KwGRegionCreate(region));
        KwGRegionSetRect(region, {0, 0, 64, 64});
        // The result is kept in a variable so that the region can be destroyed before returning.
        bool ok = KwTileCacheComposite(cache, &surface, region);
        KwGRegionDestroy(region);
        return ok;
    }
    uint32_t Pixel(uint32_t x, uint32_t y) const {
        // The surface is 64 wide, so a row is 64 pixels further on; x and y must both stay below
        // 64.
        return static_cast<const uint32_t*>(surface.getRaster().pixels)[y * 64 + x];
    }

    KwTileCache* cache = nullptr;
    KwStackSurface surface; // opaque black to begin with
};

TEST_F(TileCacheTest, AFullyTransparentUniformTileCostsNothingAndIsSkipped) {
    Painter nothing;
    // Layers are rendered between the begin and end of a frame, topmost first, and compositing
    // comes after the end.
    KwTileCacheBeginFrame(cache);
    KwTileCacheLayer layer = Layer(nothing, {0, 0, 64, 64}, true);
    KwTileCacheRenderScenery(cache, layer);
    KwTileCacheEndFrame(cache);
    ASSERT_TRUE(KwTileCacheIsValid(cache));
    EXPECT_EQ(nothing.calls, 1); // every new tile drawn in one pass
    // No pixels are stored for tiles that came out wholly transparent.
    EXPECT_EQ(KwTileCacheGetCacheUsed(cache), 0u);
    ASSERT_TRUE(Composite());
    EXPECT_EQ(Pixel(10, 10), 0xff000000u); // the surface is untouched
}

TEST_F(TileCacheTest, AUniformOpaqueTileKeepsOnlyItsColour) {
    Painter red{0xffff0000};
    KwTileCacheBeginFrame(cache);
    KwTileCacheLayer layer = Layer(red, {0, 0, 64, 64}, true);
    KwTileCacheRenderScenery(cache, layer);
    KwTileCacheEndFrame(cache);
    EXPECT_EQ(KwTileCacheGetCacheUsed(cache), 0u);
    ASSERT_TRUE(Composite());
    // The last pixel of the bottom-right tile: it is filled from the kept colour, as no pixel
    // memory is in use.
    EXPECT_EQ(Pixel(63, 63), 0xffff0000u);
}

TEST_F(TileCacheTest, ALimitBelowOneTileInvalidatesAtTheFirstNonSolidTile) {
    // 100 bytes cannot hold even one 4096-byte tile, while solid tiles would still fit because
    // they take none.
    KwTileCacheSetCacheLimit(cache, 100);
    Painter halves{0xffff0000, true};
    KwTileCacheBeginFrame(cache);
    KwTileCacheLayer layer = Layer(halves, {0, 0, 64, 64}, true);
    KwTileCacheRenderScenery(cache, layer);
    KwTileCacheEndFrame(cache);
    EXPECT_FALSE(KwTileCacheIsValid(cache));
    // An invalid cache becomes usable again through a flush, which also leaves a mark that its
    // tiles are gone.
    KwTileCacheFlush(cache);
    EXPECT_TRUE(KwTileCacheIsValid(cache));
    EXPECT_TRUE(KwTileCacheWasFlushed(cache));
}

TEST_F(TileCacheTest, TilesAreReusedUntilTheirLayerChanges) {
    Painter top{0xff00ff00}, bottom{0xff0000ff};
    uint32_t top_id = 0, bottom_id = 0;
    // Draws the same two layers each time and carries their ids over to the next call. With ids of
    // 0 every frame would bring new layers and no tile could be reused.
    auto frame = [&] {
        KwTileCacheBeginFrame(cache);
        KwTileCacheLayer a = Layer(top, {0, 0, 32, 32}, false, top_id);
        KwTileCacheRenderScenery(cache, a);
        KwTileCacheLayer b = Layer(bottom, {0, 0, 64, 64}, true, bottom_id);
        KwTileCacheRenderScenery(cache, b);
        top_id = a.id;
        bottom_id = b.id;
        KwTileCacheEndFrame(cache);
    };
    frame();
    EXPECT_EQ(top.calls, 1);
    EXPECT_EQ(bottom.calls, 1);
    frame();
    EXPECT_EQ(top.calls, 1) << "nothing changed: every tile comes from the cache";
    EXPECT_EQ(bottom.calls, 1);
    KwTileCacheInsertScenery(cache, 1, {0, 0, 64, 64}); // above layer 1: nothing spans that
    frame();
    EXPECT_EQ(bottom.calls, 1);
    // The rectangle from 40 to 44 lies wholly in the tile from 32 to 64 on both axes, which top
    // does not reach.
    KwTileCacheUpdateScenery(cache, bottom_id, {40, 40, 4, 4});
    frame();
    EXPECT_EQ(bottom.calls, 2);
    EXPECT_EQ(top.calls, 1) << "only the bottom-right tile was dropped";
    ASSERT_TRUE(Composite());
    EXPECT_EQ(Pixel(5, 5), 0xff00ff00u);
    EXPECT_EQ(Pixel(50, 50), 0xff0000ffu);
}

TEST_F(TileCacheTest, ALayerUnderAnOpaqueCoveringLayerMakesNoTiles) {
    Painter cover{0xffffffff}, hidden{0xff00ff00};
    KwTileCacheBeginFrame(cache);
    // The covering layer has to come first: its opaque region is what lets the cache leave out the
    // layer rendered after it.
    KwTileCacheLayer a = Layer(cover, {0, 0, 64, 64}, true);
    KwTileCacheRenderScenery(cache, a);
    KwTileCacheLayer b = Layer(hidden, {0, 0, 64, 64}, true);
    KwTileCacheRenderScenery(cache, b);
    KwTileCacheEndFrame(cache);
    EXPECT_EQ(hidden.calls, 0);
    ASSERT_TRUE(Composite());
    EXPECT_EQ(Pixel(0, 0), 0xffffffffu);
}

TEST_F(TileCacheTest, ASpriteScrolledBelowTileZeroKeepsDrawing) {
    Painter back{0xff0000ff}, sprite_paint{0xffff0000};
    uint32_t sprite_id = 0, back_id = 0;
    auto frame = [&] {
        KwTileCacheBeginFrame(cache);
        KwTileCacheLayer sprite = {sprite_id, {16, 16, 32, 32}, true, {0, 0, 64, 64},
                                   255,       3,                Paint, &sprite_paint};
        KwTileCacheRenderSprite(cache, sprite);
        sprite_id = sprite.id;
        KwTileCacheLayer b = Layer(back, {0, 0, 64, 64}, true, back_id);
        KwTileCacheRenderScenery(cache, b);
        back_id = b.id;
        KwTileCacheEndFrame(cache);
    };
    frame();
    ASSERT_NE(sprite_id, 0u);
    // 200 tiles of 32 are 6400 pixels. The next frame must still draw the sprite at its place on
    // screen, 16 to 48, with the scenery around it.
    KwTileCacheScrollSprite(cache, sprite_id, 200 * 32, 0); // far past the sprite's tile space
    frame();
    ASSERT_TRUE(KwTileCacheIsValid(cache));
    ASSERT_TRUE(Composite());
    EXPECT_EQ(Pixel(20, 20), 0xffff0000u);
    EXPECT_EQ(Pixel(4, 4), 0xff0000ffu);
}

TEST_F(TileCacheTest, ChangingTheTileSizeFlushesButTheSameViewportChangesNothing) {
    Painter paint{0xff00ff00};
    KwTileCacheBeginFrame(cache);
    KwTileCacheLayer layer = Layer(paint, {0, 0, 64, 64}, true);
    KwTileCacheRenderScenery(cache, layer);
    KwTileCacheEndFrame(cache);
    // The flush mark is clear after a normal frame, so the one seen at the end comes from the new
    // tile size.
    EXPECT_FALSE(KwTileCacheWasFlushed(cache));
    KwTileCacheSetViewport(cache, {0, 0, 64, 64});
    EXPECT_FALSE(KwTileCacheWasFlushed(cache));
    // Tiles cut for a grid of 32 cannot serve one of 16.
    KwTileCacheSetTileSize(cache, 16);
    EXPECT_TRUE(KwTileCacheWasFlushed(cache));
    EXPECT_EQ(KwTileCacheGetTileSize(cache), 16);
}

} // namespace
