// A pixel made opaque over white.
#include "platform/flatten-onto-white.h"

uint32_t KwFlattenPixelOntoWhite(uint32_t premultiplied) {
    uint32_t alpha = premultiplied >> 24;
    if (alpha == 255)
        return premultiplied;
    if (alpha == 0)
        return 0xFFFFFFFF;
    uint32_t flattened = 0xFF000000;
    for (int shift = 0; shift <= 16; shift += 8) {
        // A premultiplied component never exceeds alpha, so the sum stays within a byte; the
        // clamp keeps a malformed pixel from bleeding into its neighbour.
        uint32_t component = ((premultiplied >> shift) & 0xFF) + 255 - alpha;
        flattened |= (component > 255 ? 255 : component) << shift;
    }
    return flattened;
}
