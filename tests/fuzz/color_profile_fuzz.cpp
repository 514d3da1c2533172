// Fuzz target: the ICC profile a PNG or JPEG carries, made into this host's colour transform and
// applied to a few pixels, or refused cleanly.
#include "fuzz-engine-support.h"
#include "images/image-bitmap.h"
#include "platform/x11/color-transforms.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartEngine();
    KwColorSpaceDescription description;
    description.kind = kKwColorSpaceProfile;
    description.profile = data;
    description.profile_size = size;
    KwDataRef bytes = nullptr;
    if (!KwColorSpaceDescriptionCreateData(description, bytes))
        return 0;
    KwColorTransformRef transform = KwX11ColorTransformCreate(bytes);
    KwValueRelease(bytes);
    KwImageBitmap* bitmap = nullptr;
    if (transform != nullptr && KwImageBitmapCreate(3, 2, bitmap)) {
        for (uint32_t i = 0; i < 6; i++)
            bitmap->data[i] = 0x80FF4010u * (i + 1);
        KwX11ColorTransformApply(transform, bitmap);
        KwImageBitmapDestroy(bitmap);
    }
    KwX11ColorTransformFree(transform);
    return 0;
}
