// The legacy gradient shader: seven fixed-point gradient kinds with mirror, wrap and repeat, shaded span by span.
#pragma once

#include "backend-canvas.h"
#include "paint-internal.h"

struct KwGGradientStop {
    int32_t offset; // 65535 × stop, truncated
    uint32_t color; // straight ARGB
    uint32_t slope; // 0xFF000000 div (next offset − offset); 0xFF00 for equal offsets and the last stop
};

// Maps device pixels to ramp coordinates (u, v), 0..65535 across the gradient's unit square.
// Coefficients are kept in 64 bits: the products of large transforms pass 32 bits.
struct KwGGradientCombiner {
    KwGGradientKind kind;
    KwGGradientStop* stops;
    uint32_t stop_count;
    bool mirror, wrap;
    uint32_t repeat;
    bool supersampled;
    int64_t origin_x, origin_y; // the translation of the combined transform, truncated
    int64_t du_dx, du_dy, u0, dv_dx, dv_dy, v0; // u0, v0: at device x = 0 of the current row
    uint32_t stop_index;                         // where the stop search starts
};

// None for an unknown kind or filter, a gradient without stops, or no memory.
KwGGradientCombiner* KwGGradientCombinerCreate(KwGGradientRef gradient, KwGRectangle device_bounds,
                                               const KwGAffineTransform& total);
void KwGGradientCombinerDestroy(KwGGradientCombiner* combiner);
void KwGGradientCombinerAdvance(KwGGradientCombiner& combiner, int32_t rows);
// Premultiplied colours of pixels x0 to x1 − 1 of the current row, written from destination[0].
void KwGGradientCombinerSpan(KwGGradientCombiner& combiner, int32_t x0, int32_t x1, uint32_t* destination);
// The base ramp value of a kind at (u, v), before mirror, wrap and repeat.
int64_t KwGGradientBaseValue(KwGGradientKind kind, bool wrap, int64_t u, int64_t v);
// The value after mirror, wrap and repeat.
int64_t KwGGradientShapeValue(int64_t f, bool mirror, bool wrap, uint32_t repeat);

// The shader a fill or stroke paint gets for a gradient, over the context's clip bounds in user
// space; the gradient is retained.
class KwGLegacyGradientShader final : public KwGSource {
  public:
    KwGLegacyGradientShader(KwGGradientRef gradient, KwGRectangle bounds);
    ~KwGLegacyGradientShader() override;
    KwGLegacyGradientShader(const KwGLegacyGradientShader&) = delete;
    KwGLegacyGradientShader& operator=(const KwGLegacyGradientShader&) = delete;

    // Maps the bounds to device space through the total matrix and makes the combiner.
    bool prepare(const KwGAffineTransform& total);
    void shade(int32_t x, int32_t y, uint32_t* pixels, uint32_t count) override;

  private:
    KwGGradientRef gradient_;
    KwGRectangle bounds_;
    int32_t current_row_ = 0;
    KwGGradientCombiner* combiner_ = nullptr;
};
