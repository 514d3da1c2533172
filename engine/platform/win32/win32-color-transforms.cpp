// Colour transforms through the system's colour management: images that carry a calibrated colour
// space or an ICC profile are brought to the screen's sRGB.
#include "platform/win32/win32-display.h"

#include "images/image-bitmap.h"
#include "platform/calibrated-color-space.h"

#include <icm.h>

#include <cstring>
#include <new>

struct __KwColorTransform {
    HTRANSFORM transform; // none for a colour space that needs none
    bool cmyk;            // the source's pixels are CMYK quads
};

namespace {

// The system's four-character codes, spelt as numbers (the headers' character constants of
// several characters are not portable C++).
constexpr DWORD kSRGBSpace = 0x73524742;      // "sRGB"
constexpr DWORD kLogicalSignature = 0x50534F43; // "PSOC"
constexpr DWORD kCMYKSpace = 0x434D594B;       // "CMYK"

HPROFILE OpenSRGBProfile() {
    wchar_t path[MAX_PATH] = {};
    DWORD size = sizeof path;
    if (!GetStandardColorSpaceProfileW(nullptr, kSRGBSpace, path, &size))
        return nullptr;
    PROFILE profile{PROFILE_FILENAME, path, DWORD((std::wcslen(path) + 1) * sizeof(wchar_t))};
    return OpenColorProfileW(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
}

HTRANSFORM CalibratedTransform(const double (&values)[9], HPROFILE srgb) {
    KwCalibratedColorSpace space;
    if (!KwCalibratedColorSpaceFor(values, space))
        return nullptr;
    LOGCOLORSPACEW logical{};
    logical.lcsSignature = kLogicalSignature;
    logical.lcsVersion = 0x400;
    logical.lcsSize = sizeof logical;
    logical.lcsCSType = LCS_CALIBRATED_RGB;
    logical.lcsIntent = LCS_GM_GRAPHICS;
    auto point = [](const int32_t (&xyz)[3]) {
        return CIEXYZ{FXPT2DOT30(xyz[0]), FXPT2DOT30(xyz[1]), FXPT2DOT30(xyz[2])};
    };
    logical.lcsEndpoints = CIEXYZTRIPLE{point(space.red), point(space.green), point(space.blue)};
    logical.lcsGammaRed = logical.lcsGammaGreen = logical.lcsGammaBlue = space.gamma;
    return CreateColorTransformW(&logical, srgb, nullptr, 0);
}

HTRANSFORM ProfileTransform(const uint8_t* bytes, size_t size, HPROFILE srgb, bool& r_cmyk) {
    PROFILE memory{PROFILE_MEMBUFFER, const_cast<uint8_t*>(bytes), DWORD(size)};
    HPROFILE profile = OpenColorProfileW(&memory, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (profile == nullptr)
        return nullptr;
    PROFILEHEADER header{};
    r_cmyk = GetColorProfileHeader(profile, &header) && header.phDataColorSpace == kCMYKSpace;
    HPROFILE chain[2] = {profile, srgb};
    DWORD intents[2] = {INTENT_RELATIVE_COLORIMETRIC, INTENT_RELATIVE_COLORIMETRIC};
    HTRANSFORM transform = CreateMultiProfileTransform(chain, 2, intents, 2, BEST_MODE,
                                                       INDEX_DONT_CARE);
    CloseColorProfile(profile);
    return transform;
}

} // namespace

KwColorTransformRef KwWin32Display::createColorTransform(KwDataRef data) {
    KwColorSpaceDescription description;
    if (data == nullptr ||
        !KwColorSpaceDescriptionRead(KwDataGetBytePtr(data), KwDataGetLength(data), description))
        return nullptr;
    auto* record = new (std::nothrow) __KwColorTransform{nullptr, false};
    if (record == nullptr)
        return nullptr;
    if (description.kind != kKwColorSpaceCalibrated && description.kind != kKwColorSpaceProfile)
        return record;
    if (srgb_profile_ == nullptr)
        srgb_profile_ = OpenSRGBProfile();
    if (srgb_profile_ != nullptr)
        record->transform =
            description.kind == kKwColorSpaceCalibrated
                ? CalibratedTransform(description.calibrated, srgb_profile_)
                : ProfileTransform(description.profile, description.profile_size, srgb_profile_,
                                   record->cmyk);
    if (record->transform == nullptr) {
        delete record;
        return nullptr;
    }
    return record;
}

void KwWin32Display::freeColorTransform(KwColorTransformRef transform) {
    if (transform == nullptr)
        return;
    if (transform->transform != nullptr)
        DeleteColorTransform(transform->transform);
    delete transform;
}

bool KwWin32Display::transformImageColors(KwColorTransformRef transform, KwImageBitmap* bitmap) {
    if (transform == nullptr || transform->transform == nullptr || bitmap == nullptr ||
        bitmap->data == nullptr)
        return false;
    return TranslateBitmapBits(transform->transform, bitmap->data,
                               transform->cmyk ? BM_CMYKQUADS : BM_xRGBQUADS, bitmap->width,
                               bitmap->height, bitmap->stride, bitmap->data, BM_xRGBQUADS,
                               bitmap->stride, nullptr, 0) != FALSE;
}
