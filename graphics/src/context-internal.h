// The drawing context's records: graphics state, layers and the context itself, with the helpers its modules share.
#pragma once

#include "backend-canvas.h"
#include "gradient-shader.h"
#include "graphics-context.h"

struct KwGContextState {
    float opacity;
    KwGBlendMode blend_mode;
    float flatness;
    bool antialias;
    uint32_t fill_color; // straight ARGB
    float fill_opacity;
    KwGFillRule fill_rule;
    KwGPatternRef fill_pattern;
    KwGGradientRef fill_gradient;
    KwGPaintStyle fill_paint_style;
    uint32_t stroke_color;
    float stroke_opacity;
    float stroke_width;
    KwGJoinStyle join_style;
    KwGCapStyle cap_style;
    float miter_limit;
    KwGDashesRef dashes;
    KwGPatternRef stroke_pattern;
    KwGGradientRef stroke_gradient;
    KwGPaintStyle stroke_paint_style;
    bool layer_mark; // set on the state that was current when a layer began
    KwGContextState* previous;
};

struct KwGContextLayer {
    KwGCanvas* canvas; // retained
    uint32_t nesting;  // begun levels that made no layer of their own
    int32_t origin_x, origin_y; // where the bitmap lies in the device space of the layer below
    uint8_t flags;              // bit 0: the layer has effects
    KwGLayerEffects effects;
    KwGContextLayer* parent;
};

constexpr uint8_t kKwGContextLayerHasEffects = 1;

struct __KwGContext {
    KwGContextState* state;
    KwGContextLayer* layer;
    KwGPathRef path;
    bool valid;
    uint32_t references;
};

inline bool KwGContextUsable(KwGContextRef context) { return context != nullptr && context->valid; }
inline KwGCanvas& KwGContextCanvas(KwGContextRef context) { return *context->layer->canvas; }

// Pushes a copy of the current state (shared paint records retained, the mark cleared).
bool KwGContextPushStateCopy(KwGContextRef context);
void KwGContextStateDestroy(KwGContextState* state);

// A paint built from a colour and the paint sources (gradient, then pattern, then stippling):
// where its pixels come from and the blend mode's transfer object (none: source over).
class KwGPaintBuilder {
  public:
    KwGPaintBuilder() = default;
    KwGPaintBuilder(const KwGPaintBuilder&) = delete;
    KwGPaintBuilder& operator=(const KwGPaintBuilder&) = delete;
    ~KwGPaintBuilder();

    // For a draw whose coverage lies in the area; false when a shader cannot be made.
    bool build(KwGContextRef context, uint32_t color, KwGGradientRef gradient, KwGPatternRef pattern,
               KwGPaintStyle style, KwGIntegerBounds area);
    bool buildFill(KwGContextRef context, KwGIntegerBounds area);
    bool buildStroke(KwGContextRef context, KwGIntegerBounds area);
    // A plain source of one premultiplied pixel.
    void buildSolid(uint32_t premultiplied, KwGBlendMode mode);

    KwGSource& source() { return *source_; }
    bool stipple() const { return stipple_; }
    const KwGTransferMode* mode() const { return mode_; }
    void composite(KwGCanvas& canvas, const KwGCoverage& coverage) {
        KwGCanvasComposite(canvas, coverage, *source_, mode_, stipple_);
    }

  private:
    void setMode(KwGBlendMode mode);

    KwGSolidSource solid_{0};
    KwGBufferSource pattern_;
    KwGLegacyGradientShader* gradient_ = nullptr;
    KwGSource* source_ = &solid_;
    bool stipple_ = false;
    KwGTransferMode* mode_ = nullptr;
};

// The stroke as the rasteriser takes it: codes mapped, and width 1 antialiased drawn 1.01 wide.
KwGRasterStroke KwGContextRasterStroke(const KwGContextState& state, const KwGDashEffect* dashes);

// How an image is sampled and edged for a draw of the source rectangle onto the destination
// under the matrix: unfiltered and aliased for an exact one-to-one device mapping.
struct KwGImageSampling {
    cairo_filter_t filter;
    bool antialias;
};
KwGImageSampling KwGImageDrawSampling(const KwGAffineTransform& matrix, KwGRectangle source,
                                      KwGRectangle destination, KwGImageFilter quality);
// The nine-slice centre rounded inwards to whole pixels.
KwGIntegerBounds KwGImageNineSliceCentre(KwGRectangle centre);

// Draws coverage in a straight colour with a blend mode, through the current canvas.
void KwGContextCompositeFillColor(KwGContextRef context, const KwGCoverage& coverage, uint32_t color,
                                  KwGBlendMode mode);
// Draws coverage in the state's fill paint (its colour, gradient, pattern or stipple) with the state's
// blend mode; a paint that cannot be made leaves the context invalid.
void KwGContextCompositeFill(KwGContextRef context, const KwGCoverage& coverage);
