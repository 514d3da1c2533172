// The blend kernels as inline templates, so that the kernel table and the combiner loops share one arithmetic.
#pragma once

#include "graphics-blend.h"
#include "graphics-pixel.h"

#include <algorithm>

// Notation: Sa, Da the alpha bytes of source and destination; sc, dc the premultiplied bytes of
// one channel; straight colours are unpremultiplied. Inputs are valid premultiplied pixels
// (every colour byte at most its alpha); other input gives some pixel, never undefined behaviour.

// The straight colour of a pixel: an opaque pixel unchanged (alpha included), else unpremultiplied
// with alpha 0. Not called with alpha 0.
inline uint32_t KwPixelStraight(uint32_t p, uint32_t alpha) {
    // Divided by 255, the colours of an opaque pixel come out as they stand: only its alpha byte
    // is put back, without a branch.
    return KwPixelUnpremultiply(p, alpha) | (alpha == 255 ? 0xFF000000 : 0);
}

// Applies a per-channel operation to the three colour bytes of two words.
template <typename Channel> inline uint32_t KwPerColourChannel(uint32_t s, uint32_t d, Channel channel) {
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8)
        result |= (uint32_t(channel(int32_t(KwPixelByte(s, shift)), int32_t(KwPixelByte(d, shift)))) & 0xFF) << shift;
    return result;
}

// The raster operations of the legacy inks: B of the straight source and destination colours,
// three channels at a time where B is bitwise. Only the colour bytes of the result count. Each
// has a second form over the packed pixels of a vector register, for the lanes L of pixel-lanes.h,
// that gives the same colour bytes.
namespace KwRop {
// clang-format off
#define KW_ROP_WIDE(expression) \
    template <typename L> static typename L::V apply(typename L::V s, typename L::V d) { (void)s; (void)d; return expression; }
struct Clear { static uint32_t apply(uint32_t, uint32_t) { return 0; } KW_ROP_WIDE(L::zero()) };
struct And { static uint32_t apply(uint32_t s, uint32_t d) { return s & d; } KW_ROP_WIDE(L::bitAnd(s, d)) };
struct AndReverse { static uint32_t apply(uint32_t s, uint32_t d) { return s & ~d; } KW_ROP_WIDE(L::bitAndNot(d, s)) };
struct NotSrcAnd { static uint32_t apply(uint32_t s, uint32_t d) { return ~s & d; } KW_ROP_WIDE(L::bitAndNot(s, d)) };
struct Noop { static uint32_t apply(uint32_t, uint32_t d) { return d; } KW_ROP_WIDE(d) };
struct Xor { static uint32_t apply(uint32_t s, uint32_t d) { return s ^ d; } KW_ROP_WIDE(L::bitXor(s, d)) };
struct Or { static uint32_t apply(uint32_t s, uint32_t d) { return s | d; } KW_ROP_WIDE(L::bitOr(s, d)) };
struct NotSrcAndReverse { static uint32_t apply(uint32_t s, uint32_t d) { return ~(s | d); }
    KW_ROP_WIDE(L::bitNot(L::bitOr(s, d))) };
struct NotSrcXor { static uint32_t apply(uint32_t s, uint32_t d) { return ~(s ^ d); }
    KW_ROP_WIDE(L::bitNot(L::bitXor(s, d))) };
struct Reverse { static uint32_t apply(uint32_t, uint32_t d) { return ~d; } KW_ROP_WIDE(L::bitNot(d)) };
struct SrcOrReverse { static uint32_t apply(uint32_t s, uint32_t d) { return s | ~d; }
    KW_ROP_WIDE(L::bitOr(s, L::bitNot(d))) };
struct NotSrcCopy { static uint32_t apply(uint32_t s, uint32_t) { return ~s; } KW_ROP_WIDE(L::bitNot(s)) };
struct NotSrcOr { static uint32_t apply(uint32_t s, uint32_t d) { return ~s | d; }
    KW_ROP_WIDE(L::bitOr(L::bitNot(s), d)) };
struct NotSrcOrReverse { static uint32_t apply(uint32_t s, uint32_t d) { return ~(s & d); }
    KW_ROP_WIDE(L::bitNot(L::bitAnd(s, d))) };
struct Set { static uint32_t apply(uint32_t, uint32_t) { return 0xFFFFFF; } KW_ROP_WIDE(L::set32(0xFFFFFF)) };
struct Blend { static uint32_t apply(uint32_t s, uint32_t d) {
    return KwPerColourChannel(s, d, [](int32_t a, int32_t b) { return (a + b) >> 1; }); }
    KW_ROP_WIDE(L::halfSum8(s, d)) };
struct AddPin { static uint32_t apply(uint32_t s, uint32_t d) {
    return KwPerColourChannel(s, d, [](int32_t a, int32_t b) { return std::min(a + b, 255); }); }
    KW_ROP_WIDE(L::addSaturate8(s, d)) };
struct AddOver { static uint32_t apply(uint32_t s, uint32_t d) {
    return KwPerColourChannel(s, d, [](int32_t a, int32_t b) { return a + b; }); }
    KW_ROP_WIDE(L::add8(s, d)) };
struct SubPin { static uint32_t apply(uint32_t s, uint32_t d) {
    return KwPerColourChannel(s, d, [](int32_t a, int32_t b) { return std::max(a - b, 0); }); }
    KW_ROP_WIDE(L::subtractSaturate8(s, d)) };
// The destination shows through where the straight source equals the key (never for an opaque source).
struct Transparent { static uint32_t apply(uint32_t s, uint32_t d) { return s == KwTransparentKey ? d : s; }
    KW_ROP_WIDE(L::select(L::equal32(s, L::set32(int32_t(KwTransparentKey))), d, s)) };
struct AddMax { static uint32_t apply(uint32_t s, uint32_t d) {
    return KwPerColourChannel(s, d, [](int32_t a, int32_t b) { return std::max(a, b); }); }
    KW_ROP_WIDE(L::max8(s, d)) };
struct SubOver { static uint32_t apply(uint32_t s, uint32_t d) {
    return KwPerColourChannel(s, d, [](int32_t a, int32_t b) { return a - b; }); }
    KW_ROP_WIDE(L::subtract8(s, d)) };
struct AdMin { static uint32_t apply(uint32_t s, uint32_t d) {
    return KwPerColourChannel(s, d, [](int32_t a, int32_t b) { return std::min(a, b); }); }
    KW_ROP_WIDE(L::min8(s, d)) };
#undef KW_ROP_WIDE
// clang-format on
} // namespace KwRop

// Source over: the source plus the destination scaled by the source's transparency.
inline uint32_t KwBlendSourceOver(uint32_t d, uint32_t s) { return s + KwPixelScale(d, 255 - KwPixelAlpha(s)); }

// A raster-operation ink over a destination with alpha: the source-over composition of the two
// pixels, with B in their overlap (alpha there is the overlap itself).
// Everything is worked out whatever the alphas, and the pixel for a transparent source or
// destination picked at the end, so that a loop of the kernel has no branch and vectorises.
template <typename Op> inline uint32_t KwBlendRasterOperation(uint32_t d, uint32_t s) {
    uint32_t sa = KwPixelAlpha(s), da = KwPixelAlpha(d);
    uint32_t b = Op::apply(KwPixelStraight(s, std::max(sa, 1u)), KwPixelStraight(d, std::max(da, 1u)));
    uint32_t overlap = KwDiv255(sa * da);
    uint32_t outside = KwPixelInterpolate(s, 255 - da, d, 255 - sa);
    uint32_t blended = outside + KwPixelScale((b & 0x00FFFFFF) | 0xFF000000, overlap);
    return sa == 0 ? d : da == 0 ? s : blended;
}

template <typename Op> inline uint32_t KwRasterKernel(uint32_t d, uint32_t s) { return KwBlendRasterOperation<Op>(d, s); }

// A raster-operation ink over an opaque destination, whose bytes are taken as they stand.
template <typename Op> inline uint32_t KwBlendRasterOperationOpaque(uint32_t d, uint32_t s) {
    uint32_t sa = KwPixelAlpha(s);
    if (sa == 0)
        return d;
    uint32_t b = Op::apply(KwPixelStraight(s, sa), d);
    return KwPixelInterpolate(d, 255 - sa, b | 0xFF000000, sa);
}

// Porter-Duff operators, multiply and screen, on all four bytes at once.
namespace KwPorterDuff {
inline uint32_t Clear(uint32_t, uint32_t) { return 0; }
inline uint32_t Source(uint32_t, uint32_t s) { return s; }
inline uint32_t Destination(uint32_t d, uint32_t) { return d; }
inline uint32_t DestinationOver(uint32_t d, uint32_t s) { return d + KwPixelScale(s, 255 - KwPixelAlpha(d)); }
inline uint32_t SourceIn(uint32_t d, uint32_t s) { return KwPixelScale(s, KwPixelAlpha(d)); }
inline uint32_t DestinationIn(uint32_t d, uint32_t s) { return KwPixelScale(d, KwPixelAlpha(s)); }
inline uint32_t SourceOut(uint32_t d, uint32_t s) { return KwPixelScale(s, 255 - KwPixelAlpha(d)); }
inline uint32_t DestinationOut(uint32_t d, uint32_t s) { return KwPixelScale(d, 255 - KwPixelAlpha(s)); }
inline uint32_t SourceAtop(uint32_t d, uint32_t s) {
    return KwPixelInterpolate(s, KwPixelAlpha(d), d, 255 - KwPixelAlpha(s));
}
inline uint32_t DestinationAtop(uint32_t d, uint32_t s) {
    return KwPixelInterpolate(d, KwPixelAlpha(s), s, 255 - KwPixelAlpha(d));
}
inline uint32_t Xor(uint32_t d, uint32_t s) {
    return KwPixelInterpolate(s, 255 - KwPixelAlpha(d), d, 255 - KwPixelAlpha(s));
}
inline uint32_t Plus(uint32_t d, uint32_t s) { return KwPixelAddSaturate(s, d); }
inline uint32_t Multiply(uint32_t d, uint32_t s) { return Xor(d, s) + KwPixelMultiply(s, d); }
inline uint32_t Screen(uint32_t d, uint32_t s) { return d + KwPixelMultiply(~d, s); }

// The opaque-destination forms: every factor Da is 255 and the destination's alpha byte is
// treated like a colour byte.
inline uint32_t SourceAtopOpaque(uint32_t d, uint32_t s) { return KwPixelInterpolate(s, 255, d, 255 - KwPixelAlpha(s)); }
inline uint32_t MultiplyOpaque(uint32_t d, uint32_t s) { return DestinationOut(d, s) + KwPixelMultiply(s, d); }
} // namespace KwPorterDuff

// The separable blend modes: each gives one colour byte from (sc, dc, Sa, Da).
namespace KwSeparable {

// The parts of source and destination outside each other, in byte × byte units.
inline int32_t Outside(int32_t sc, int32_t dc, int32_t sa, int32_t da) { return sc * (255 - da) + dc * (255 - sa); }

// KwDiv255 of a sum that valid input keeps within 0..65025.
inline int32_t Divide(int64_t x) { return int32_t(KwDiv255(uint32_t(std::clamp<int64_t>(x, 0, 65025)))); }

// clang-format off
struct Overlay { static int32_t colour(int32_t sc, int32_t dc, int32_t sa, int32_t da) {
    int32_t r = 2 * dc < da ? 2 * sc * dc : sa * da - 2 * (da - dc) * (sa - sc);
    return Divide(int64_t(Outside(sc, dc, sa, da)) + r); } };
struct Darken { static int32_t colour(int32_t sc, int32_t dc, int32_t sa, int32_t da) {
    return Divide(int64_t(Outside(sc, dc, sa, da)) + std::min(sc * da, dc * sa)); } };
struct Lighten { static int32_t colour(int32_t sc, int32_t dc, int32_t sa, int32_t da) {
    return Divide(int64_t(Outside(sc, dc, sa, da)) + std::max(sc * da, dc * sa)); } };
struct ColorDodge { static int32_t colour(int32_t sc, int32_t dc, int32_t sa, int32_t da) {
    bool below = sc * da + dc * sa < sa * da && sa > sc; // sa > sc holds for valid input there
    int32_t r = below ? sa * sa * dc / (sa - sc) : sa * da;
    return Divide(int64_t(Outside(sc, dc, sa, da)) + r); } };
struct ColorBurn { static int32_t colour(int32_t sc, int32_t dc, int32_t sa, int32_t da) {
    int32_t excess = sc * da + dc * sa - sa * da;
    int32_t r = excess > 0 && sc > 0 ? sa * excess / sc : 0; // sc > 0 holds for valid input there
    return Divide(int64_t(Outside(sc, dc, sa, da)) + r); } };
struct HardLight { static int32_t colour(int32_t sc, int32_t dc, int32_t sa, int32_t da) {
    int32_t r = 2 * sc < sa ? 2 * sc * dc : sa * da - 2 * (da - dc) * (sa - sc);
    return Divide(int64_t(Outside(sc, dc, sa, da)) + r); } };
// The W3C soft light, in exact integer arithmetic (64 bits: the products pass 32 bits) with the
// table square root; the premultiplied result of B(cb, cs) is Sa·Da·B in byte × byte units.
struct SoftLight { static int32_t colour(int32_t sc, int32_t dc, int32_t sa, int32_t da) {
    int64_t r;
    if (da == 0)
        r = 0;
    else if (2 * sc <= sa) // cb − (1 − 2cs)·cb·(1 − cb)
        r = int64_t(dc) * (int64_t(sa) * da - int64_t(sa - 2 * sc) * (da - dc)) / da;
    else if (4 * dc > da) // cb + (2cs − 1)·(√cb − cb)
        r = int64_t(sa) * dc + int64_t(2 * sc - sa) * (int32_t(KwSqrt16(uint32_t(dc * da))) - dc);
    else // cb + (2cs − 1)·((16cb − 12)·cb + 3)·cb
        r = int64_t(sa) * dc + int64_t(2 * sc - sa) * dc *
                (16 * int64_t(dc) * dc - 12 * int64_t(dc) * da + 3 * int64_t(da) * da) / (int64_t(da) * da);
    return Divide(Outside(sc, dc, sa, da) + r); } };
struct Difference { static int32_t colour(int32_t sc, int32_t dc, int32_t sa, int32_t da) {
    return sc + dc - 2 * Divide(std::min(sc * da, dc * sa)); } };
struct Exclusion { static int32_t colour(int32_t sc, int32_t dc, int32_t, int32_t) {
    return Divide(255 * (sc + dc) - 2 * sc * dc); } };
// clang-format on

} // namespace KwSeparable

// A separable mode: alpha Sa + Da − Sa·Da/255 and the mode's colour bytes. Over an opaque
// destination Da is 255 in every term and the alpha byte of the result is 0.
template <typename Mode, bool kOpaqueDestination = false> inline uint32_t KwBlendSeparable(uint32_t d, uint32_t s) {
    int32_t sa = int32_t(KwPixelAlpha(s)), da = kOpaqueDestination ? 255 : int32_t(KwPixelAlpha(d));
    uint32_t result = kOpaqueDestination ? 0 : uint32_t(sa + da - int32_t(KwDiv255(uint32_t(sa * da)))) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        int32_t c = Mode::colour(int32_t(KwPixelByte(s, shift)), int32_t(KwPixelByte(d, shift)), sa, da);
        result |= uint32_t(std::clamp(c, 0, 255)) << shift;
    }
    return result;
}

template <typename Mode> inline uint32_t KwSeparableKernel(uint32_t d, uint32_t s) { return KwBlendSeparable<Mode>(d, s); }
