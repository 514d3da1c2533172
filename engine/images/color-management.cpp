// Colour transforms of decoded pictures, asked of the display through its services.
#include "images/color-management.h"

#include "base/display-services.h"

// Passes a colour-space description, packed as data, to the display's service table and applies or
// frees the transform it returns. Each service is tested for null before its call, so a display
// without it gives null, false or no action.
KwColorTransformRef KwImageCreateColorTransform(const KwColorSpaceDescription& description) {
    if (Kwdisplayservices.createColorTransform == nullptr)
        return nullptr;
    KwDataRef data;
    if (!KwColorSpaceDescriptionCreateData(description, data))
        return nullptr;
    KwColorTransformRef transform = Kwdisplayservices.createColorTransform(data);
    // Released whether or not a transform came back, as the reference is this function's own.
    KwValueRelease(data);
    return transform;
}

bool KwImageBitmapApplyColorTransform(KwImageBitmap* bitmap, KwColorTransformRef transform) {
    return transform != nullptr && bitmap != nullptr &&
           Kwdisplayservices.transformImageColors != nullptr &&
           Kwdisplayservices.transformImageColors(transform, bitmap);
}

void KwImageReleaseColorTransform(KwColorTransformRef transform) {
    if (transform != nullptr && Kwdisplayservices.freeColorTransform != nullptr)
        Kwdisplayservices.freeColorTransform(transform);
}
