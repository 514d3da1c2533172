// The immutable paint records a drawing context refers to (patterns, gradients, dashes) and coverage masks.
#pragma once

#include "graphics-geometry.h"

#include <cstddef>

// The gradient kinds of the legacy gradient shader.
enum KwGGradientKind : uint32_t {
    kKwGGradientKindLinear = 0,
    kKwGGradientKindRadial = 1,
    kKwGGradientKindConical = 2,
    kKwGGradientKindDiamond = 3,
    kKwGGradientKindSpiral = 4,
    kKwGGradientKindXY = 5,
    kKwGGradientKindSqrtXY = 6,
};

enum KwGMaskFormat : uint32_t {
    kKwGMaskFormat1 = 0, // one bit per pixel (rows are still width bytes long)
    kKwGMaskFormat8 = 1, // one coverage byte per pixel
    kKwGMaskFormat32 = 2,
};

// What a mask is made from; the mask takes the pixels over, so they must come from
// KwGMaskImageAllocate.
struct KwGMaskDescription {
    KwGMaskFormat format;
    int32_t x, y, width, height;
    void* pixels;
};

// The stroke settings a path is thickened with; join and cap are the drawing context's codes.
struct KwGStrokeStyle {
    float width;
    uint32_t join_style;
    uint32_t cap_style;
    float miter_limit;
    KwGDashesRef dashes;
};

extern "C" {

// Creation fails only when memory runs out; the out-parameter is then untouched. Releases accept
// null. Reference counts are plain: these records belong to the engine thread.
bool KwGPatternCreate(KwGImageRef image, KwGAffineTransform transform, KwGImageFilter filter,
                      KwGPatternRef& r_pattern);
KwGPatternRef KwGPatternRetain(KwGPatternRef pattern);
void KwGPatternRelease(KwGPatternRef pattern);

// Copies both arrays. The transform maps the unit gradient space to user space.
bool KwGGradientCreate(KwGGradientKind kind, const float* p_stops, const uint32_t* p_colors, uint32_t count,
                       bool mirror, bool wrap, uint32_t repeat, KwGAffineTransform transform,
                       KwGImageFilter filter, KwGGradientRef& r_gradient);
KwGGradientRef KwGGradientRetain(KwGGradientRef gradient);
void KwGGradientRelease(KwGGradientRef gradient);

// Lengths alternate on and off, starting with on; copied.
bool KwGDashesCreate(float phase, const float* p_lengths, uint32_t count, KwGDashesRef& r_dashes);
KwGDashesRef KwGDashesRetain(KwGDashesRef dashes);
void KwGDashesRelease(KwGDashesRef dashes);

// Coverage-mask images: size (0 when it does not fit in memory), allocation and release.
size_t KwGMaskImageSize(int32_t height, uint32_t row_bytes);
void* KwGMaskImageAllocate(size_t size);
void KwGMaskImageRelease(void* image);

bool KwGMaskCreate(const KwGMaskDescription& mask, KwGMaskRef& r_mask);
void KwGMaskRelease(KwGMaskRef mask); // frees the pixels with KwGMaskImageRelease
}
