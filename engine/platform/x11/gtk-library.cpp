// The host's side of the GTK library: loading it.
#include "platform/x11/gtk-library.h"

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
