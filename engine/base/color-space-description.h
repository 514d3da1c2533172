// The description of a picture's colour space that the display connection makes a colour
// transform from, and the transform's opaque handle.
#pragma once

#include "foundation.h"

#include <cstddef>
#include <cstdint>

// Each display connection defines the record behind it.
typedef struct __KwColorTransform* KwColorTransformRef;

// Bytes: a little-endian kind word, then for kind 1 (calibrated RGB) nine little-endian doubles
// (the white point's x and y, the red, green and blue primaries' x and y, and the file's gamma),
// for kind 2 (sRGB) the rendering intent as a little-endian word, for kind 3 (an embedded ICC
// profile) the profile's bytes.
constexpr uint32_t kKwColorSpaceCalibrated = 1, kKwColorSpaceSRGB = 2, kKwColorSpaceProfile = 3;
struct KwColorSpaceDescription {
    uint32_t kind = 0;
    double calibrated[9] = {};
    uint32_t intent = 0;
    const uint8_t* profile = nullptr; // lent: the bytes read from, or those to write
    size_t profile_size = 0;
};

// False when the bytes are too short for their kind (an sRGB description without its intent
// reads as intent 0).
bool KwColorSpaceDescriptionRead(const uint8_t* bytes, size_t count,
                                 KwColorSpaceDescription& r_description);
// The bytes of the description; false when it cannot be made.
bool KwColorSpaceDescriptionCreateData(const KwColorSpaceDescription& description,
                                       KwDataRef& r_data);
