// Surface combiner loops: a rectangle of source pixels blended into a destination with one ink and opacity.
#pragma once

#include <cstdint>

// Strides are in bytes: the destination's moves by whole pixels (stride >> 2, arithmetic), the
// source's with its two low bits cleared. Only the low byte of the opacity counts; 0 changes
// nothing. The rectangles must lie inside their surfaces: nothing but the opacity is checked.
typedef void (*KwCombiner)(uint32_t* destination, int32_t destination_stride, const uint32_t* source,
                           uint32_t source_stride, uint32_t width, uint32_t height, uint32_t opacity);

constexpr uint32_t kKwCombinerOpaqueDestination = 50; // entry 50 + ink serves opaque destinations
constexpr uint32_t kKwCombinerCount = 100;

extern "C" {

// Entry ink (0-49) for destinations whose pixels carry alpha, entry 50 + ink for opaque ones.
extern const KwCombiner KwCombinerTable[kKwCombinerCount];

// Source over, entries 3, 29, 53 and 79.
void KwCombinerSourceOver(uint32_t* destination, int32_t destination_stride, const uint32_t* source,
                          uint32_t source_stride, uint32_t width, uint32_t height, uint32_t opacity);
// Blends straight (unpremultiplied) source pixels.
void KwCombinerBlendStraight(uint32_t* destination, int32_t destination_stride, const uint32_t* source,
                             uint32_t source_stride, uint32_t width, uint32_t height, uint32_t opacity);
// Copies the source made opaque.
void KwCombinerCopyOpaque(uint32_t* destination, int32_t destination_stride, const uint32_t* source,
                          uint32_t source_stride, uint32_t width, uint32_t height, uint32_t opacity);
}
