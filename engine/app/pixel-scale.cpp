// Pixel scaling: the engine-wide switch and scale, from the platform's defaults.
#include "app/pixel-scale.h"

#include "app/display-base.h"

#include <new>

// Holds one engine-wide switch and one scale, both set from a table of platform functions that
// starts out with the fixed answers below. A platform has to fill in the table before
// KwPixelScaleInitialize runs for its defaults to count there. The functions here keep the scale
// at 1.0 while the switch is off.
static void NoInitialization() {}
static bool EnabledByDefault() {
    return true;
}
static double UnitScale() {
    return 1.0;
}
static bool Unchangeable() {
    return false;
}

KwPixelScalePlatform Kwpixelscaleplatform = {NoInitialization, EnabledByDefault, UnitScale,
                                             UnitScale, Unchangeable};
bool Kwpixelscalingenabled = true;
double Kwpixelscale = 1.0;

void KwPixelScaleInitialize() {
    Kwpixelscaleplatform.initialize();
    Kwpixelscalingenabled = Kwpixelscaleplatform.isEnabledByDefault();
    Kwpixelscale = Kwpixelscalingenabled ? Kwpixelscaleplatform.getDefaultScale() : 1.0;
}

double KwGetPixelScale() {
    return Kwpixelscale;
}

double KwGetUIPixelScale() {
    // A scale of 2.0 with a platform factor of 2.0 gives 1.0. The factor must not be 0.
    return Kwpixelscale / Kwpixelscaleplatform.getUIScale();
}

void KwSetPixelScale(double scale) {
    if (Kwpixelscalingenabled && scale != Kwpixelscale)
        Kwpixelscale = scale;
}

bool KwPixelScaleIsEnabled() {
    return Kwpixelscalingenabled;
}

void KwSetPixelScalingEnabled(bool enabled) {
    if (enabled == Kwpixelscalingenabled || !Kwpixelscaleplatform.canChangeScaling())
        return;
    Kwpixelscalingenabled = enabled;
    // A scale set earlier does not survive switching off and on: 1.5 becomes 1.0, then the
    // platform's default.
    Kwpixelscale = enabled ? Kwpixelscaleplatform.getDefaultScale() : 1.0;
}

bool KwListScreenPixelScales(bool all, double*& r_scales, uint32_t& r_count) {
    const KwDisplayInfo* displays = nullptr;
    uint32_t count = Kwscreen != nullptr ? Kwscreen->getDisplays(false, displays) : 0;
    if (!all && count > 1)
        count = 1;
    r_scales = nullptr;
    r_count = 0;
    // No screen or no displays is a success with a null list.
    if (count == 0)
        return true;
    r_scales = new (std::nothrow) double[count];
    if (r_scales == nullptr)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        r_scales[i] = displays[i].pixel_scale;
    // Set only once the array is filled, so a failed allocation reports a count of 0.
    r_count = count;
    return true;
}
