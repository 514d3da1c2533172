// Layers: plain layers with opacity and blend mode, empty levels, layers with effects and their compositing.
#include "context-test-support.h"

// Passing false at full opacity leaves nothing to composite, so Begin keeps the current layer and
// End has only a level to undo. The base layer and state pointers are taken first so that the
// checks compare identity and not just equal contents.
TEST(GraphicsLayer, UnforcedBeginAtFullOpacityMakesNoLayer) {
    TestContext context(8, 8);
    KwGContextLayer* base = context->layer;
    KwGContextState* state = context->state;
    KwGContextBegin(context, false);
    KwGContextBegin(context, false);
    EXPECT_EQ(context->layer, base);
    FillRectangle(context, 0, 0, 8, 8);
    EXPECT_EQ(context.pixel(1, 1), 0xFF000000u); // straight into the current layer
    KwGContextEnd(context);
    KwGContextEnd(context);
    // Two Begins and two Ends balance, so the count of empty levels is back at 0 and the state in
    // use is the very one from before the first Begin.
    EXPECT_EQ(context->layer->nesting, 0u);
    EXPECT_EQ(context->state, state);
    KwGContextEnd(context); // no layer open: nothing happens
    EXPECT_TRUE(KwGContextIsValid(context));
}

// The opacity is taken up by the layer as a whole: inside it the state starts again at 1, since
// otherwise the fill would be dimmed once when drawn and again when composited. End brings back
// the 0.5.
TEST(GraphicsLayer, LayerAtHalfOpacityCompositesAtAlpha127) {
    TestContext context(8, 8);
    KwGContextSetOpacity(context, 0.5f);
    KwGContextBegin(context, false);
    EXPECT_NE(context->layer->parent, nullptr);
    EXPECT_EQ(context->state->opacity, 1.0f);
    KwGContextSetFillRGBAColor(context, 1, 1, 1, 1);
    FillRectangle(context, 0, 0, 4, 8);
    // A balanced Save and Restore inside the layer must not disturb what End goes back to.
    KwGContextSave(context);
    KwGContextRestore(context);
    KwGContextEnd(context);
    EXPECT_EQ(context->layer->parent, nullptr);
    EXPECT_EQ(context->state->opacity, 0.5f);
    // 0.5 · 255 = 127.5, which becomes 127. The pixels are premultiplied, so white at that alpha
    // has 127 in the colour channels too.
    EXPECT_EQ(context.pixel(1, 1), Argb(127, 127, 127, 127));
    EXPECT_EQ(context.pixel(5, 1), 0u);
}

TEST(GraphicsLayer, PlainLayersKeepTheClip) {
    TestContext context(8, 8);
    // The clip shows columns 0 and 1. The fill covers the whole device, so nothing but the clip
    // can keep column 3 empty once the layer has been composited.
    KwGContextClipToRect(context, {0, 0, 2, 8});
    KwGContextBegin(context, true);
    FillRectangle(context, 0, 0, 8, 8);
    KwGContextEnd(context);
    EXPECT_EQ(context.pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(context.pixel(3, 1), 0u);
}

namespace {
// Makes an opaque black shadow, with size, offset and knockout left to the test. The braces zero
// the rest of the record, so no other effect carries stray values.
KwGLayerEffects DropShadow(float size, float dx, float dy, bool knockout) {
    KwGLayerEffects effects{};
    effects.flags = kKwGLayerEffectDropShadow;
    effects.drop_shadow = {Argb(255, 0, 0, 0), kKwGBlendModeSourceOver, size, 0, dx, dy, knockout};
    return effects;
}
} // namespace

TEST(GraphicsLayer, KnockoutShadowHidesUnderTheObject) {
    TestContext context(16, 16);
    // With size 0 and no offset the shadow lies exactly under the object. Whatever shows of it is
    // then decided by the knockout alone, not by a blur or a shift.
    KwGContextBeginWithEffects(context, {0, 0, 16, 16}, DropShadow(0, 0, 0, true));
    KwGContextSetFillRGBAColor(context, 1, 0, 0, 1);
    FillRectangle(context, 0, 0, 4, 4);
    KwGContextSetFillRGBAColor(context, 1, 0, 0, 128.0f / 255);
    FillRectangle(context, 8, 8, 4, 4);
    KwGContextEnd(context);
    EXPECT_EQ(context.pixel(1, 1), Argb(255, 255, 0, 0)); // no shadow under opaque pixels
    // Under alpha 128: shadow ((256 − 128)·128) >> 8 = 64, then the object over it.
    uint32_t shadow_alpha = 64, object = Argb(128, 128, 0, 0);
    // Source-over on premultiplied pixels: the object plus the backdrop scaled by 255 minus the
    // object's alpha. The shadow is black, so its pixel is nothing but the alpha byte, 64 << 24.
    uint32_t expected = object + KwGPixelScale(shadow_alpha << 24, 255 - 128);
    EXPECT_EQ(context.pixel(9, 9), expected);
}

// The object spans 4 to 14 on both axes and its shadow, moved by 6, spans 10 to 20. Pixel (17, 17)
// is clear of the object and inside the shadow, column 21 is just past the shadow's edge where
// only the blur reaches, and (26, 26) is beyond the blur.
TEST(GraphicsLayer, DropShadowOffsetsAndBlurs) {
    TestContext context(32, 32);
    KwGContextBeginWithEffects(context, {0, 0, 32, 32}, DropShadow(2, 6, 6, false));
    KwGContextSetFillRGBAColor(context, 1, 1, 1, 1);
    FillRectangle(context, 4, 4, 10, 10);
    KwGContextEnd(context);
    EXPECT_EQ(context.pixel(8, 8), 0xFFFFFFFFu);
    EXPECT_GE(context.pixel(17, 17) >> 24, 245u); // inside the moved shadow: black, nearly opaque
    EXPECT_EQ(context.pixel(17, 17) & 0xFFFFFF, 0u);
    EXPECT_GT(context.pixel(21, 12) >> 24, 0u);  // the blurred edge
    EXPECT_EQ(context.pixel(26, 26), 0u);
}

TEST(GraphicsLayer, ShadowIntoTheClipOpensALayerForAnObjectOutsideIt) {
    TestContext context(32, 32);
    KwGContextClipToRect(context, {10, 10, 10, 10});
    // The object ends at 8 and the clip starts at 10, so they do not meet, but the shadow moved by
    // 5 covers 5 to 13 and shows in the clip from 10 to 13. Testing the object's rectangle alone
    // would lose that part.
    KwGContextBeginWithEffects(context, {0, 0, 8, 8}, DropShadow(0, 5, 5, false));
    EXPECT_NE(context->layer->parent, nullptr);
    KwGContextEnd(context);
    TestContext other(32, 32);
    KwGContextClipToRect(other, {10, 10, 10, 10});
    KwGContextBeginWithEffects(other, {0, 0, 8, 8}, KwGLayerEffects{});
    // The same rectangle without effects has nothing to show in the clip, so Begin just counts a
    // level, which the matching End takes back.
    EXPECT_EQ(other->layer->nesting, 1u);
    KwGContextEnd(other);
}

TEST(GraphicsLayer, OpaqueColourOverlayUsesTheLayerAlphaAsCoverage) {
    TestContext context(8, 8);
    KwGLayerEffects effects{};
    effects.flags = kKwGLayerEffectColorOverlay;
    effects.color_overlay = {Argb(255, 0, 255, 0), kKwGBlendModeSourceOver};
    KwGContextBeginWithEffects(context, {0, 0, 8, 8}, effects);
    // Dividing by 255 makes the fill's alpha exactly 100, the coverage that the expected value
    // below is built from.
    KwGContextSetFillRGBAColor(context, 1, 0, 0, 100.0f / 255);
    FillRectangle(context, 0, 0, 8, 8);
    KwGContextEnd(context);
    // The overlay at coverage 100 over the red layer pixel.
    uint32_t layer = Argb(100, 100, 0, 0);
    uint32_t green = KwGPixelScale(Argb(255, 0, 255, 0), 100);
    // The overlay is composited over the layer's pixel instead of replacing its colour, so alpha
    // grows to about 100 + 100 · 155 / 255, or 161, and some red remains.
    EXPECT_EQ(context.pixel(3, 3), green + KwGPixelScale(layer, 255 - 100));
}

TEST(GraphicsLayer, EffectsAtHalfOpacityAreGroupedFirst) {
    TestContext context(16, 16);
    KwGContextSetOpacity(context, 0.5f);
    // The object covers columns 0 to 7 and the shadow 4 to 11. Column 2 therefore shows the object
    // alone and column 10 the shadow alone, and both must come out at the one group alpha of 127.
    KwGContextBeginWithEffects(context, {0, 0, 16, 16}, DropShadow(0, 4, 0, false));
    KwGContextSetFillRGBAColor(context, 1, 1, 1, 1);
    FillRectangle(context, 0, 0, 8, 8);
    KwGContextEnd(context);
    EXPECT_EQ(context.pixel(2, 2), Argb(127, 127, 127, 127));
    EXPECT_EQ(context.pixel(10, 2), Argb(127, 0, 0, 0)); // the shadow alone, at the same opacity
    // A single End closes whatever the one Begin opened for the effects and the opacity.
    EXPECT_EQ(context->layer->parent, nullptr);
    EXPECT_TRUE(KwGContextIsValid(context));
}

namespace {
// Turns on three effects of the same size at once. The shadow has no offset and is knocked out, so
// it spreads evenly around the object.
KwGLayerEffects Glows(float size) {
    KwGLayerEffects effects{};
    effects.flags = kKwGLayerEffectOuterGlow | kKwGLayerEffectInnerGlow | kKwGLayerEffectDropShadow;
    effects.outer_glow = {Argb(255, 255, 255, 0), kKwGBlendModeSourceOver, size, 0.25f, false};
    effects.inner_glow = {Argb(200, 0, 255, 255), kKwGBlendModeSourceOver, size, 0, false};
    effects.drop_shadow = {Argb(255, 0, 0, 0), kKwGBlendModeSourceOver, size, 0, 0, 0, true};
    return effects;
}

// An ellipse with its effects drawn over a rectangle of the user space.
void DrawWithEffects(KwGContextRef context, KwGRectangle rect, const KwGLayerEffects& effects) {
    KwGContextBeginWithEffects(context, rect, effects);
    KwGContextSetShouldAntialias(context, true);
    KwGContextSetFillRGBAColor(context, 1, 0, 0, 1);
    // The radii are a third and a quarter of the rectangle, which leaves room inside it for the
    // glows. For {8, 8, 44, 44} the centre is (30, 30) and the radii are about 14.7 and 11.
    KwGContextAddEllipse(context, rect.x + rect.width / 2, rect.y + rect.height / 2, rect.width / 3, rect.height / 4, 0);
    KwGContextFill(context);
    KwGContextEnd(context);
}
} // namespace

TEST(GraphicsLayer, ScaledEffectsReachNoFurtherPastTheDeviceThanTheLargestEffectSize) {
    // At scale 8 a size of 255 spans 2040 device pixels; the layer grows past the 64-pixel device
    // by no more than 255.
    TestContext context(64, 64);
    KwGContextScaleCTM(context, 8, 8);
    // In device pixels this rectangle runs from -256 to 768, past the grown layer on each side, so
    // it is the limit of 255 and not the rectangle that fixes the size checked below.
    KwGContextBeginWithEffects(context, {-32, -32, 128, 128}, Glows(255));
    ASSERT_NE(context->layer->parent, nullptr);
    const KwGContextLayer& layer = *context->layer;
    EXPECT_EQ(layer.origin_x, -255);
    EXPECT_EQ(layer.canvas->bitmap.width, 64u + 2 * 255);
    EXPECT_EQ(layer.canvas->bitmap.height, 64u + 2 * 255);
    KwGContextEnd(context);
    EXPECT_TRUE(KwGContextIsValid(context));
}

TEST(GraphicsLayer, EffectsInsideTheClipAreTheSameAsUnclipped) {
    // The blur is made only over what the clip shows; that part must not change.
    TestContext whole(64, 64), clipped(64, 64);
    // The clip cuts through the ellipse, which spans about 15 to 45 across and 19 to 41 down. The
    // blur near the clip's edge thus depends on pixels outside the clip.
    KwGContextClipToRect(clipped, {20, 24, 30, 17});
    for (KwGContextRef context : {KwGContextRef(whole), KwGContextRef(clipped)})
        DrawWithEffects(context, {8, 8, 44, 44}, Glows(9));
    uint32_t differing = 0, painted = 0;
    for (uint32_t y = 24; y < 41; y++)
        for (uint32_t x = 20; x < 50; x++) {
            differing += whole.pixel(x, y) != clipped.pixel(x, y);
            painted += whole.pixel(x, y) != 0;
        }
    EXPECT_EQ(differing, 0u);
    // The clip holds 30 · 17 = 510 pixels. Requiring paint on each of them keeps two blank results
    // from passing as equal.
    EXPECT_EQ(painted, 30u * 17);
    EXPECT_EQ(clipped.pixel(19, 30), 0u);
    // Column 19 lies just left of the clip: painted in the unclipped context and empty in the
    // other, so the clip really was in force.
    EXPECT_NE(whole.pixel(19, 30), 0u);
}
