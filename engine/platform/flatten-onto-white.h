// A pixel with alpha made opaque over white, for surfaces without alpha; the display connections
// and the Windows drawing rules flatten alike.
#pragma once

#include <cstdint>

// A premultiplied ARGB pixel over white, opaque: alpha 0 gives white, a partly transparent pixel
// each component c + 255 - alpha, an opaque one itself.
uint32_t KwFlattenPixelOntoWhite(uint32_t premultiplied);
