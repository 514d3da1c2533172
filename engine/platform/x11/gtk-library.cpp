// The host's side of the GTK library: loading it, and the display's choosers through it.
#include "platform/x11/gtk-library.h"

#include "platform/x11/x11-display.h"

#include "foundation-native-library.h"

namespace {
const KwGtkLibrary* s_library = nullptr;
} // namespace

const KwGtkLibrary* KwGtkLibraryLoad() {
    s_library = KwSCompanionLibraryTable<KwGtkLibrary>(KW_GTK_LIBRARY, KW_GTK_LIBRARY_ENTRY);
    return s_library;
}

const KwGtkLibrary* KwGtkLibraryLoaded() {
    return s_library;
}

bool KwX11Display::fileDialog(const KwPlatformFileRequest& request, KwStringRef& r_paths,
                              KwStringRef& r_type) {
    const KwGtkLibrary* gtk = KwGtkLibraryLoaded();
    return gtk != nullptr && gtk->fileDialog(request, r_paths, r_type);
}

bool KwX11Display::folderDialog(KwStringRef title, KwStringRef, KwStringRef initial_folder,
                                uint32_t flags, KwStringRef& r_folders) {
    const KwGtkLibrary* gtk = KwGtkLibraryLoaded();
    return gtk != nullptr && gtk->folderDialog(title, initial_folder, flags, r_folders);
}

bool KwX11Display::colorDialog(KwStringRef title, const KwColor& initial, bool,
                               KwColor& r_color) {
    const KwGtkLibrary* gtk = KwGtkLibraryLoaded();
    if (gtk == nullptr)
        return false;
    KwColor custom[kKwCustomColorCount] = {};
    getCustomColors(custom);
    return gtk->colorDialog(title, initial, custom, r_color);
}
