// Colour transforms through Little CMS, to sRGB: the colour library's code.
#include "platform/x11/color-transforms.h"

#include "images/image-bitmap.h"

#include <lcms2.h>

#include <cmath>
#include <new>

struct __KwColorTransform {
    cmsHTRANSFORM transform; // none for a picture already in sRGB
    bool cmyk;               // the source's pixels are CMYK words
};

namespace {

// Little CMS objects released however a construction ends.
struct Profile {
    cmsHPROFILE handle;
    ~Profile() {
        if (handle != nullptr)
            cmsCloseProfile(handle);
    }
};

cmsHPROFILE CalibratedProfile(const double (&values)[9]) {
    // The file gives its encoding gamma; the profile's curve decodes.
    double gamma = values[8];
    for (double value : values)
        if (!std::isfinite(value))
            return nullptr;
    if (!(gamma > 0.01 && gamma < 100))
        return nullptr;
    cmsCIExyY white = {values[0], values[1], 1.0};
    cmsCIExyYTRIPLE primaries = {
        {values[2], values[3], 1.0}, {values[4], values[5], 1.0}, {values[6], values[7], 1.0}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.0 / gamma);
    if (curve == nullptr)
        return nullptr;
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    return profile;
}

} // namespace

KwColorTransformRef KwX11ColorTransformCreate(KwDataRef data) {
    KwColorSpaceDescription description;
    if (data == nullptr ||
        !KwColorSpaceDescriptionRead(KwDataGetBytePtr(data), KwDataGetLength(data), description))
        return nullptr;
    if (description.kind == kKwColorSpaceSRGB)
        return new (std::nothrow) __KwColorTransform{nullptr, false};
    Profile source = {nullptr};
    if (description.kind == kKwColorSpaceCalibrated)
        source.handle = CalibratedProfile(description.calibrated);
    else if (description.kind == kKwColorSpaceProfile && description.profile_size <= UINT32_MAX)
        source.handle =
            cmsOpenProfileFromMem(description.profile, cmsUInt32Number(description.profile_size));
    if (source.handle == nullptr)
        return nullptr;
    // Read as a number: a profile may name a colour space outside the enumeration.
    auto space = uint32_t(cmsGetColorSpace(source.handle));
    if (space != cmsSigRgbData && space != cmsSigCmykData)
        return nullptr;
    Profile srgb = {cmsCreate_sRGBProfile()};
    if (srgb.handle == nullptr)
        return nullptr;
    bool cmyk = space == cmsSigCmykData;
    // The bitmap's bytes are blue, green, red and alpha; a CMYK word's are C, M, Y and K.
    cmsHTRANSFORM transform = cmsCreateTransform(
        source.handle, cmyk ? TYPE_CMYK_8 : TYPE_BGRA_8, srgb.handle, TYPE_BGRA_8,
        INTENT_RELATIVE_COLORIMETRIC, cmyk ? 0 : cmsFLAGS_COPY_ALPHA);
    if (transform == nullptr)
        return nullptr;
    auto* record = new (std::nothrow) __KwColorTransform{transform, cmyk};
    if (record == nullptr)
        cmsDeleteTransform(transform);
    return record;
}

void KwX11ColorTransformFree(KwColorTransformRef transform) {
    if (transform == nullptr)
        return;
    if (transform->transform != nullptr)
        cmsDeleteTransform(transform->transform);
    delete transform;
}

bool KwX11ColorTransformApply(KwColorTransformRef transform, KwImageBitmap* bitmap) {
    if (transform == nullptr || bitmap == nullptr || bitmap->data == nullptr)
        return false;
    if (transform->transform == nullptr)
        return true;
    // Each pixel is read whole before its place is written, so the bitmap converts in place.
    cmsDoTransformLineStride(transform->transform, bitmap->data, bitmap->data, bitmap->width,
                             bitmap->height, bitmap->stride, bitmap->stride, 0, 0);
    if (transform->cmyk)
        for (uint32_t y = 0; y < bitmap->height; y++) {
            uint32_t* row = KwImageBitmapRow(bitmap, y);
            for (uint32_t x = 0; x < bitmap->width; x++)
                row[x] |= 0xFF000000;
        }
    return true;
}

extern "C" const KwColorTransformLibrary* KwColorTransformLibraryTable() {
    static const KwColorTransformLibrary s_library = {
        KwX11ColorTransformCreate, KwX11ColorTransformFree, KwX11ColorTransformApply};
    return &s_library;
}
