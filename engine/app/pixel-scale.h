// Pixel scaling: how many device pixels one logical pixel covers, and whether scaling is on.
#pragma once

#include <cstdint>

// What the display platform answers about scaling; the defaults are a platform whose scale is
// 1.0 and whose switch cannot change, until a display platform installs its own.
struct KwPixelScalePlatform {
    void (*initialize)();
    bool (*isEnabledByDefault)();
    double (*getDefaultScale)();
    // The platform's own user-interface factor.
    double (*getUIScale)();
    bool (*canChangeScaling)();
};

extern KwPixelScalePlatform Kwpixelscaleplatform;
extern bool Kwpixelscalingenabled;
extern double Kwpixelscale;

// The switch and the scale from the platform's defaults.
void KwPixelScaleInitialize();
double KwGetPixelScale();
// The scale relative to the platform's own factor.
double KwGetUIPixelScale();
// Stored only while scaling is enabled.
void KwSetPixelScale(double scale);
bool KwPixelScaleIsEnabled();
// Nothing when unchanged or when the platform does not allow it; enabling takes the platform's
// default scale, disabling 1.0.
void KwSetPixelScalingEnabled(bool enabled);
// The scale of each screen in screen order (only the first's unless all); r_scales comes from
// new[] (null for none) and the caller frees it.
bool KwListScreenPixelScales(bool all, double*& r_scales, uint32_t& r_count);
