// Blend modes, the per-pixel blend kernels and the process-wide table of transfer objects.
#pragma once

#include <cstdint>

// The modes a drawing context composites with. 0-27 are the canvas module's modes; 28-53 the
// engine's legacy inks, computed by the kernels below.
enum KwGBlendMode : int32_t {
    kKwGBlendModeClear = 0,
    kKwGBlendModeCopy = 1, // draws as source over, not as a replacing copy
    kKwGBlendModeSourceOver = 2,
    kKwGBlendModeSourceIn = 3,
    kKwGBlendModeSourceOut = 4,
    kKwGBlendModeSourceAtop = 5,
    kKwGBlendModeDestinationOver = 6,
    kKwGBlendModeDestinationIn = 7,
    kKwGBlendModeDestinationOut = 8,
    kKwGBlendModeDestinationAtop = 9,
    kKwGBlendModeXor = 10,
    kKwGBlendModePlusDarker = 11, // source over
    kKwGBlendModePlusLighter = 12,
    kKwGBlendModeMultiply = 13,
    kKwGBlendModeScreen = 14,
    kKwGBlendModeOverlay = 15,
    kKwGBlendModeDarken = 16,
    kKwGBlendModeLighten = 17,
    kKwGBlendModeColorDodge = 18,
    kKwGBlendModeColorBurn = 19,
    kKwGBlendModeSoftLight = 20,
    kKwGBlendModeHardLight = 21,
    kKwGBlendModeDifference = 22,
    kKwGBlendModeExclusion = 23,
    kKwGBlendModeHue = 24,        // source over
    kKwGBlendModeSaturation = 25, // source over
    kKwGBlendModeColor = 26,      // source over
    kKwGBlendModeLuminosity = 27, // source over
    kKwGBlendModeLegacyClear = 28,
    kKwGBlendModeLegacySrcAnd = 29,
    kKwGBlendModeLegacySrcAndReverse = 30,
    kKwGBlendModeLegacySrcCopy = 31,
    kKwGBlendModeLegacyNotSrcAnd = 32,
    kKwGBlendModeLegacyNoop = 33,
    kKwGBlendModeLegacySrcXor = 34,
    kKwGBlendModeLegacySrcOr = 35,
    kKwGBlendModeLegacyNotSrcAndReverse = 36,
    kKwGBlendModeLegacyNotSrcXor = 37,
    kKwGBlendModeLegacyReverse = 38,
    kKwGBlendModeLegacySrcOrReverse = 39,
    kKwGBlendModeLegacyNotSrcCopy = 40,
    kKwGBlendModeLegacyNotSrcOr = 41,
    kKwGBlendModeLegacyNotSrcOrReverse = 42,
    kKwGBlendModeLegacySet = 43,
    kKwGBlendModeLegacyBlend = 44,
    kKwGBlendModeLegacyAddPin = 45,
    kKwGBlendModeLegacyAddOver = 46,
    kKwGBlendModeLegacySubPin = 47,
    kKwGBlendModeLegacyTransparent = 48,
    kKwGBlendModeLegacyAddMax = 49,
    kKwGBlendModeLegacySubOver = 50,
    kKwGBlendModeLegacyAdMin = 51,
    kKwGBlendModeLegacyBlendSrc = 52,
    kKwGBlendModeLegacyBlendDst = 53,
};
constexpr int32_t kKwGBlendModeCount = 54;

// One result pixel from a destination pixel (first) and a source pixel, all premultiplied.
typedef uint32_t (*KwBlendKernel)(uint32_t destination, uint32_t source);

// Kernel codes: 0-23 the legacy inks (raster operations and arithmetic inks), 24-47 the
// Porter-Duff operators and separable blend modes, in the order below.
enum KwBlendKernelCode : uint32_t {
    kKwBlendKernelClear = 0, // raster operations 0-23 in ink order; code 3 is source over
    kKwBlendKernelSrcCopy = 3,
    kKwBlendKernelTransparent = 20,
    kKwBlendKernelPorterDuffClear = 24,
    kKwBlendKernelSource = 25,
    kKwBlendKernelDestination = 26,
    kKwBlendKernelSourceOver = 27,
    kKwBlendKernelDestinationOver = 28,
    kKwBlendKernelSourceIn = 29,
    kKwBlendKernelDestinationIn = 30,
    kKwBlendKernelSourceOut = 31,
    kKwBlendKernelDestinationOut = 32,
    kKwBlendKernelSourceAtop = 33,
    kKwBlendKernelDestinationAtop = 34,
    kKwBlendKernelXor = 35,
    kKwBlendKernelPlus = 36,
    kKwBlendKernelMultiply = 37,
    kKwBlendKernelScreen = 38,
    kKwBlendKernelOverlay = 39,
    kKwBlendKernelDarken = 40,
    kKwBlendKernelLighten = 41,
    kKwBlendKernelColorDodge = 42,
    kKwBlendKernelColorBurn = 43,
    kKwBlendKernelHardLight = 44,
    kKwBlendKernelSoftLight = 45,
    kKwBlendKernelDifference = 46,
    kKwBlendKernelExclusion = 47,
};
constexpr uint32_t kKwBlendKernelCount = 48;

extern "C" {

extern const KwBlendKernel KwBlendKernelTable[kKwBlendKernelCount];

// The colour key of the "transparent" ink: a non-opaque source whose straight value equals it
// lets the destination through. Always 0.
extern const uint32_t KwTransparentKey;

// The transfer objects of the blend modes, made once by the library's initialisation and
// released by its finalisation; without a table every mode draws as source over.
void KwGBlendModeTableInitialize();
void KwGBlendModeTableFinalize();
}
