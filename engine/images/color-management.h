// Colour management of decoded pictures through the display connection: a transform from a
// picture's colour space to the display's, its application to a bitmap, and its release.
#pragma once

#include "base/color-space-description.h"

struct KwImageBitmap;

// Null when the display offers no transform for the colour space (the portable base never does).
KwColorTransformRef KwImageCreateColorTransform(const KwColorSpaceDescription& description);
// The bitmap's pixels converted in place; false when the display cannot.
bool KwImageBitmapApplyColorTransform(KwImageBitmap* bitmap, KwColorTransformRef transform);
// Null allowed.
void KwImageReleaseColorTransform(KwColorTransformRef transform);
