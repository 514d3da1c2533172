// An object drawn into an image of its own: a card with its whole content, a control alone (with
// its bitmap effects when asked).
#pragma once

#include "base/rectangle.h"

#include <cstdint>
#include <vector>

class KwObject;

struct KwObjectSnapshotPixels {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels; // premultiplied 0xAARRGGBB, row after row
};

// The part of the object's area inside the region (the whole area when region is null), drawn at
// the scale or stretched to the size when one is given. False when nothing of the area remains,
// the object is neither a card nor a control, or memory runs out.
bool KwObjectSnapshot(KwObject& object, const KwRectangle* region, const KwPoint* size, float scale,
                      bool with_effects, KwObjectSnapshotPixels& r_snapshot);
