// The paint records behind the public references, and the dash intervals a stroke is made with.
#pragma once

#include "graphics-paint.h"

// Every record here is immutable once made; counts are plain (engine thread only).

struct __KwGPattern {
    KwGImageRef image; // retained
    KwGAffineTransform transform; // pattern space to user space
    KwGImageFilter filter;
    uint32_t references;
};

// Owns both arrays (count elements each, at least 4 bytes allocated).
struct __KwGGradient {
    KwGGradientKind kind;
    uint32_t* colors; // packed ARGB
    float* stops;     // 0..1, one per colour
    uint32_t count;
    bool mirror;
    bool wrap;
    uint32_t repeat;
    // The unit gradient space to user space: tx, ty the "from" point, (a, b) and (c, d) the
    // vectors to the "to" and "via" points.
    KwGAffineTransform transform;
    KwGImageFilter filter;
    uint32_t references;
};

struct __KwGDashes {
    float phase;
    float* lengths; // on and off alternating, starting with on; owned
    uint32_t count;
    uint32_t references;
};

enum class KwGMaskBackendFormat : uint8_t { k1 = 0, k8 = 1, k32 = 5 };

// A coverage mask; owns its image, which came from KwGMaskImageAllocate.
struct __KwGMask {
    void* pixels;
    KwGIntegerBounds bounds;
    uint32_t row_bytes;
    KwGMaskBackendFormat format;
};

// The back end's dash effect: an even number of intervals. None for a count of 0.
struct KwGDashEffect {
    float* intervals; // from KwMemoryNewArray; KwGDashEffectRelease frees it
    uint32_t count;
    float phase;
};

// An odd count is doubled by repeating the lengths once, so on and off alternate.
bool KwGDashEffectCreate(KwGDashesRef dashes, KwGDashEffect& r_effect);
void KwGDashEffectRelease(KwGDashEffect& x_effect);
