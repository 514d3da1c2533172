// The host's side of the GTK library: loading it.
#include "platform/x11/gtk-library.h"

#include "foundation-native-library.h"

const KwGtkLibrary* KwGtkLibraryLoad() {
    return KwSCompanionLibraryTable<KwGtkLibrary>(KW_GTK_LIBRARY, KW_GTK_LIBRARY_ENTRY);
}

const KwGtkLibrary* KwGtkLibraryLoaded() {
    return KwSCompanionLibraryLoadedTable<KwGtkLibrary>();
}
