// The display's file, folder and colour choosers, through the GTK library once it runs.
#include "platform/x11/gtk-library.h"
#include "platform/x11/x11-display.h"

// Passes each chooser request on to the GTK library and returns its answer, or false when the
// library is not loaded, in which case the results are left untouched.
bool KwX11Display::fileDialog(const KwPlatformFileRequest& request, KwStringRef& r_paths,
                              KwStringRef& r_type) {
    const KwGtkLibrary* gtk = KwGtkLibraryLoaded();
    return gtk != nullptr && gtk->fileDialog(request, r_paths, r_type);
}

// The second string, the prompt, is not passed on.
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
    // Zeroed first, so entries that getCustomColors might leave alone still have a defined value.
    KwColor custom[kKwCustomColorCount] = {};
    getCustomColors(custom);
    return gtk->colorDialog(title, initial, custom, r_color);
}
