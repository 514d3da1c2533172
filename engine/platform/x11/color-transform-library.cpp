// The display's colour transforms, through the colour library once a picture first asks for one.
#include "platform/x11/color-transforms.h"
#include "platform/x11/x11-display.h"

#include "foundation-native-library.h"

const KwColorTransformLibrary* KwColorTransformLibraryLoad() {
    return KwSCompanionLibraryTable<KwColorTransformLibrary>(KW_COLOR_LIBRARY,
                                                             KW_COLOR_LIBRARY_ENTRY);
}

// Without the library a picture keeps its own colours, as one whose profile cannot be read does.
KwColorTransformRef KwX11Display::createColorTransform(KwDataRef description) {
    const KwColorTransformLibrary* library = KwColorTransformLibraryLoad();
    return library != nullptr ? library->create(description) : nullptr;
}

// A transform was made by the library, so it is loaded already.
void KwX11Display::freeColorTransform(KwColorTransformRef transform) {
    if (transform != nullptr)
        KwColorTransformLibraryLoad()->free(transform);
}

bool KwX11Display::transformImageColors(KwColorTransformRef transform, KwImageBitmap* bitmap) {
    return transform != nullptr && KwColorTransformLibraryLoad()->apply(transform, bitmap);
}
