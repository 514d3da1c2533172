// Layers: plain layers with opacity and blend mode, empty levels, layers with effects and their compositing.
#include "context-test-support.h"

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
    EXPECT_EQ(context->layer->nesting, 0u);
    EXPECT_EQ(context->state, state);
    KwGContextEnd(context); // no layer open: nothing happens
    EXPECT_TRUE(KwGContextIsValid(context));
}

TEST(GraphicsLayer, LayerAtHalfOpacityCompositesAtAlpha127) {
    TestContext context(8, 8);
    KwGContextSetOpacity(context, 0.5f);
    KwGContextBegin(context, false);
    EXPECT_NE(context->layer->parent, nullptr);
    EXPECT_EQ(context->state->opacity, 1.0f);
    KwGContextSetFillRGBAColor(context, 1, 1, 1, 1);
    FillRectangle(context, 0, 0, 4, 8);
    KwGContextSave(context);
    KwGContextRestore(context);
    KwGContextEnd(context);
    EXPECT_EQ(context->layer->parent, nullptr);
    EXPECT_EQ(context->state->opacity, 0.5f);
    EXPECT_EQ(context.pixel(1, 1), Argb(127, 127, 127, 127));
    EXPECT_EQ(context.pixel(5, 1), 0u);
}

TEST(GraphicsLayer, PlainLayersKeepTheClip) {
    TestContext context(8, 8);
    KwGContextClipToRect(context, {0, 0, 2, 8});
    KwGContextBegin(context, true);
    FillRectangle(context, 0, 0, 8, 8);
    KwGContextEnd(context);
    EXPECT_EQ(context.pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(context.pixel(3, 1), 0u);
}

namespace {
KwGLayerEffects DropShadow(float size, float dx, float dy, bool knockout) {
    KwGLayerEffects effects{};
    effects.flags = kKwGLayerEffectDropShadow;
    effects.drop_shadow = {Argb(255, 0, 0, 0), kKwGBlendModeSourceOver, size, 0, dx, dy, knockout};
    return effects;
}
} // namespace

TEST(GraphicsLayer, KnockoutShadowHidesUnderTheObject) {
    TestContext context(16, 16);
    KwGContextBeginWithEffects(context, {0, 0, 16, 16}, DropShadow(0, 0, 0, true));
    KwGContextSetFillRGBAColor(context, 1, 0, 0, 1);
    FillRectangle(context, 0, 0, 4, 4);
    KwGContextSetFillRGBAColor(context, 1, 0, 0, 128.0f / 255);
    FillRectangle(context, 8, 8, 4, 4);
    KwGContextEnd(context);
    EXPECT_EQ(context.pixel(1, 1), Argb(255, 255, 0, 0)); // no shadow under opaque pixels
    // Under alpha 128: shadow ((256 − 128)·128) >> 8 = 64, then the object over it.
    uint32_t shadow_alpha = 64, object = Argb(128, 128, 0, 0);
    uint32_t expected = object + KwGPixelScale(shadow_alpha << 24, 255 - 128);
    EXPECT_EQ(context.pixel(9, 9), expected);
}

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
    KwGContextBeginWithEffects(context, {0, 0, 8, 8}, DropShadow(0, 5, 5, false));
    EXPECT_NE(context->layer->parent, nullptr);
    KwGContextEnd(context);
    TestContext other(32, 32);
    KwGContextClipToRect(other, {10, 10, 10, 10});
    KwGContextBeginWithEffects(other, {0, 0, 8, 8}, KwGLayerEffects{});
    EXPECT_EQ(other->layer->nesting, 1u);
    KwGContextEnd(other);
}

TEST(GraphicsLayer, OpaqueColourOverlayUsesTheLayerAlphaAsCoverage) {
    TestContext context(8, 8);
    KwGLayerEffects effects{};
    effects.flags = kKwGLayerEffectColorOverlay;
    effects.color_overlay = {Argb(255, 0, 255, 0), kKwGBlendModeSourceOver};
    KwGContextBeginWithEffects(context, {0, 0, 8, 8}, effects);
    KwGContextSetFillRGBAColor(context, 1, 0, 0, 100.0f / 255);
    FillRectangle(context, 0, 0, 8, 8);
    KwGContextEnd(context);
    // The overlay at coverage 100 over the red layer pixel.
    uint32_t layer = Argb(100, 100, 0, 0);
    uint32_t green = KwGPixelScale(Argb(255, 0, 255, 0), 100);
    EXPECT_EQ(context.pixel(3, 3), green + KwGPixelScale(layer, 255 - 100));
}

TEST(GraphicsLayer, EffectsAtHalfOpacityAreGroupedFirst) {
    TestContext context(16, 16);
    KwGContextSetOpacity(context, 0.5f);
    KwGContextBeginWithEffects(context, {0, 0, 16, 16}, DropShadow(0, 4, 0, false));
    KwGContextSetFillRGBAColor(context, 1, 1, 1, 1);
    FillRectangle(context, 0, 0, 8, 8);
    KwGContextEnd(context);
    EXPECT_EQ(context.pixel(2, 2), Argb(127, 127, 127, 127));
    EXPECT_EQ(context.pixel(10, 2), Argb(127, 0, 0, 0)); // the shadow alone, at the same opacity
    EXPECT_EQ(context->layer->parent, nullptr);
    EXPECT_TRUE(KwGContextIsValid(context));
}
