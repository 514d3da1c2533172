// The legacy gradient shader: the stop table, the device-to-ramp mapping, the kinds' values and the single and 2 × 2 sampled spans.
#include "gradient-shader.h"

#include "foundation.h"
#include "graphics-pixel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Round to nearest, ties to even, as the default floating-point rounding does.
int64_t KwGRoundEven(double value) { return int64_t(std::nearbyint(value)); }

int64_t KwGSquareRoot(int64_t squared) { return KwGRoundEven(std::sqrt(double(squared))); }

// The angle as 256ths of a radian: 0 along +u, growing towards +v.
int64_t KwGAngle256(int64_t u, int64_t v) { return KwGRoundEven(256.0 * std::atan2(double(v), double(u))); }

int64_t KwGTriangleWave(int64_t f) { return (f & 0x10000) != 0 ? 65535 - (f & 0xFFFF) : f & 0x1FFFF; }

uint32_t KwGDivideRounded(uint32_t t) { return (t + (t >> 8)) >> 8; }

// The straight colour of a shaped value.
uint32_t KwGGradientColor(KwGGradientCombiner& c, int64_t l) {
    const KwGGradientStop* stops = c.stops;
    uint32_t last = c.stop_count - 1;
    if (l <= stops[0].offset)
        return stops[0].color;
    if (l >= stops[last].offset)
        return stops[last].color;
    uint32_t i = std::min(c.stop_index, last - 1);
    while (i > 0 && l < stops[i].offset)
        i--;
    while (i + 1 < last && l > stops[i + 1].offset)
        i++;
    c.stop_index = i;
    // 64 bits: the distance times the slope passes 32 bits.
    uint32_t w = uint32_t((uint64_t(l - stops[i].offset) * stops[i].slope) >> 24) & 0xFF;
    uint32_t from = stops[i].color, to = stops[i + 1].color, result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= KwGDivideRounded(KwPixelByte(from, shift) * (255 - w) + KwPixelByte(to, shift) * w + 128) << shift;
    return result;
}

// 65535 × stop, truncated, for a stop clamped to 0..1 (NaN as 0): a stop far outside would
// overflow the offset and the differences between offsets.
int32_t KwGStopOffset(float stop) {
    if (!(stop > 0))
        return 0;
    return stop >= 1 ? 65535 : int32_t(65535 * stop);
}

int64_t KwGClampToInt32(int64_t value) { return std::clamp<int64_t>(value, INT32_MIN, INT32_MAX); }

// (p1 × q1 + p2 × q2) × scale div det, truncated. An origin or a scale of billions of pixels
// takes the products past 64 bits: such a quotient is worked out in double precision, and every
// quotient is kept within ±2^48, so that stepping along rows and columns cannot overflow. Ramp
// coordinates that far out lie billions of repetitions away and shade as the clamped ones do.
int64_t KwGScaledQuotient(int64_t p1, int64_t q1, int64_t p2, int64_t q2, int64_t scale, int64_t det) {
    constexpr int64_t kFar = int64_t(1) << 48;
    int64_t first, second, sum, product;
    if (!__builtin_mul_overflow(p1, q1, &first) && !__builtin_mul_overflow(p2, q2, &second) &&
        !__builtin_add_overflow(first, second, &sum) && !__builtin_mul_overflow(sum, scale, &product))
        return std::clamp(product / det, -kFar, kFar);
    double quotient = (double(p1) * double(q1) + double(p2) * double(q2)) * double(scale) / double(det);
    return int64_t(std::clamp(quotient, -double(kFar), double(kFar)));
}

uint32_t KwGGradientSample(KwGGradientCombiner& c, int64_t u, int64_t v) {
    // Ramp coordinates are 32-bit values: a nearly singular gradient transform steps them past
    // that range, where the kinds' squares and products would overflow even 64 bits.
    int64_t f = KwGGradientBaseValue(c.kind, c.wrap, KwGClampToInt32(u), KwGClampToInt32(v));
    return KwGGradientColor(c, KwGGradientShapeValue(f, c.mirror, c.wrap, c.repeat));
}

} // namespace

int64_t KwGGradientBaseValue(KwGGradientKind kind, bool wrap, int64_t u, int64_t v) {
    switch (kind) {
    case kKwGGradientKindLinear:
        return u;
    case kKwGGradientKindRadial: {
        int64_t squared = u * u + v * v;
        if (!wrap && squared > int64_t(65535) * 65535)
            return 0x10000;
        return KwGSquareRoot(squared);
    }
    case kKwGGradientKindConical: {
        int64_t a = KwGAngle256(u, v);
        if (a < 0)
            a += 1608;
        return (a * 10433) >> 8;
    }
    case kKwGGradientKindDiamond:
        return std::max(std::llabs(u), std::llabs(v));
    case kKwGGradientKindSpiral: {
        int64_t r = KwGAngle256(u, v);
        if (r >= 1)
            r -= 1608;
        int64_t value = (KwGSquareRoot(u * u + v * v) - ((r * 10433) >> 8)) % 65535;
        return value < 0 ? value + 65535 : value;
    }
    case kKwGGradientKindXY:
        return (std::llabs(u) * std::llabs(v)) / 65535;
    case kKwGGradientKindSqrtXY:
        return KwGSquareRoot(std::llabs(u) * std::llabs(v));
    }
    return 0;
}

int64_t KwGGradientShapeValue(int64_t f, bool mirror, bool wrap, uint32_t repeat) {
    int64_t n = repeat;
    if (!mirror) {
        if (wrap)
            f &= 0xFFFF;
        if (n > 1 && f >= 1 && f <= 65534)
            f = (n * f) % 65536;
        return f;
    }
    if (wrap) {
        if (n > 1) // only the low 17 bits count: an unsigned product keeps them and cannot overflow
            f = int64_t(uint64_t(f) * uint64_t(n));
        return KwGTriangleWave(f);
    }
    if (f < 65535)
        return n > 1 && f > 0 ? KwGTriangleWave(n * f) : f;
    // Past the end the gradient keeps the colour at which its last repetition ends.
    return n % 2 == 1 ? f : -f;
}

KwGGradientCombiner* KwGGradientCombinerCreate(KwGGradientRef gradient, KwGRectangle device_bounds,
                                               const KwGAffineTransform& total) {
    if (gradient->kind > kKwGGradientKindSqrtXY || gradient->count == 0 || gradient->filter > kKwGImageFilterHigh)
        return nullptr;
    KwGGradientCombiner* c;
    if (!KwMemoryNew(c))
        return nullptr;
    *c = {};
    if (!KwMemoryNewArray(gradient->count, c->stops)) {
        KwMemoryDelete(c);
        return nullptr;
    }
    c->kind = gradient->kind;
    c->stop_count = gradient->count;
    c->mirror = gradient->mirror;
    c->wrap = gradient->wrap;
    c->repeat = gradient->repeat;
    for (uint32_t i = 0; i < gradient->count; i++) {
        c->stops[i] = {KwGStopOffset(gradient->stops[i]), gradient->colors[i], 0xFF00};
        if (i > 0) {
            int32_t step = c->stops[i].offset - c->stops[i - 1].offset;
            c->stops[i - 1].slope = step == 0 ? 0xFF00 : uint32_t(0xFF000000u / uint32_t(step));
        }
    }
    KwGAffineTransform m = KwGAffineTransformConcat(total, gradient->transform);
    auto truncate = [](float value) { return std::isfinite(value) ? int64_t(std::clamp(value, -2e9f, 2e9f)) : 0; };
    int64_t a = truncate(m.a), b = truncate(m.b), cc = truncate(m.c), d = truncate(m.d);
    // The origin keeps its whole value: cut to 16 bits, an origin past ±32767 pixels would wrap
    // and put the ramp somewhere else.
    c->origin_x = truncate(m.tx);
    c->origin_y = truncate(m.ty);
    int64_t tx = c->origin_x, ty = c->origin_y;
    // 64 bits: the determinant and the coefficients times 65535 pass 32 bits for large transforms.
    int64_t det = b * cc - a * d;
    if (det != 0) {
        c->du_dx = KwGClampToInt32(-d * 65535 / det);
        c->du_dy = KwGClampToInt32(cc * 65535 / det);
        c->dv_dx = KwGClampToInt32(b * 65535 / det);
        c->dv_dy = KwGClampToInt32(-a * 65535 / det);
        int64_t yt = truncate(device_bounds.y);
        c->u0 = KwGScaledQuotient(yt - ty, cc, tx, d, 65535, det);
        c->v0 = KwGScaledQuotient(yt - ty, a, tx, b, -65535, det);
    }
    c->supersampled = gradient->filter != kKwGImageFilterNone;
    int shift = c->supersampled ? 2 : 1; // the first sample: the pixel's centre, or its first quarter
    c->u0 += (c->du_dy + c->du_dx) >> shift;
    c->v0 += (c->dv_dy + c->dv_dx) >> shift;
    return c;
}

void KwGGradientCombinerDestroy(KwGGradientCombiner* combiner) {
    if (combiner == nullptr)
        return;
    KwMemoryDeleteArray(combiner->stops);
    KwMemoryDelete(combiner);
}

void KwGGradientCombinerAdvance(KwGGradientCombiner& c, int32_t rows) {
    c.u0 += rows * c.du_dy;
    c.v0 += rows * c.dv_dy;
}

void KwGGradientCombinerSpan(KwGGradientCombiner& c, int32_t x0, int32_t x1, uint32_t* destination) {
    if (!c.supersampled) {
        for (int32_t x = x0; x < x1; x++) {
            uint32_t color = KwGGradientSample(c, c.u0 + x * c.du_dx, c.v0 + x * c.dv_dx);
            uint32_t alpha = KwPixelAlpha(color), premultiplied = alpha << 24;
            for (int shift = 0; shift < 24; shift += 8)
                premultiplied |= KwDiv255(KwPixelByte(color, shift) * alpha) << shift;
            *destination++ = premultiplied;
        }
        return;
    }
    int64_t hu = c.du_dx >> 1, hv = c.dv_dx >> 1, ru = c.du_dy >> 1, rv = c.dv_dy >> 1;
    for (int32_t x = x0; x < x1; x++) {
        uint32_t samples[4];
        for (int k = 0; k < 4; k++) {
            int64_t step = 2 * int64_t(x) + (k & 1), row = k >> 1;
            samples[k] = KwGGradientSample(c, c.u0 + step * hu + row * ru, c.v0 + step * hv + row * rv);
        }
        // Every channel is the sum div 4: dividing each sample first would leave an opaque
        // gradient at alpha 252.
        uint32_t red = 0, blue = 0, alpha = 0, green = 0;
        for (uint32_t s : samples) {
            red += KwPixelByte(s, 16);
            blue += KwPixelByte(s, 0);
            alpha += KwPixelByte(s, 24);
            green += KwPixelByte(s, 8);
        }
        alpha /= 4;
        uint32_t average = 0xFF000000 | (red / 4) << 16 | (green / 4) << 8 | blue / 4;
        uint32_t f = alpha, pixel = 0; // the coverage is full
        for (int shift = 0; shift < 32; shift += 8)
            pixel |= KwGDivideRounded(KwPixelByte(average, shift) * f + 128) << shift;
        *destination++ = pixel;
    }
}

KwGLegacyGradientShader::KwGLegacyGradientShader(KwGGradientRef gradient, KwGRectangle bounds)
    : gradient_(KwGGradientRetain(gradient)), bounds_(bounds) {}

KwGLegacyGradientShader::~KwGLegacyGradientShader() {
    KwGGradientCombinerDestroy(combiner_);
    KwGGradientRelease(gradient_);
}

bool KwGLegacyGradientShader::prepare(const KwGAffineTransform& total) {
    bounds_ = KwGRectangleApplyAffineTransform(bounds_, total);
    combiner_ = KwGGradientCombinerCreate(gradient_, bounds_, total);
    if (combiner_ == nullptr)
        return false;
    current_row_ = std::isfinite(bounds_.y) ? int32_t(std::clamp(bounds_.y, -2e9f, 2e9f)) : 0;
    return true;
}

void KwGLegacyGradientShader::shade(int32_t x, int32_t y, uint32_t* pixels, uint32_t count) {
    KwGGradientCombinerAdvance(*combiner_, y - current_row_);
    current_row_ = y;
    KwGGradientCombinerSpan(*combiner_, x, x + int32_t(count), pixels);
}
