// The program's side of the X11 library: loading it.
#include "platform/x11/x11-host-library.h"

#include "foundation-native-library.h"

const KwX11HostLibrary* KwX11HostLibraryLoad() {
    return KwSCompanionLibraryTable<KwX11HostLibrary>(KW_X11_LIBRARY, KW_X11_LIBRARY_ENTRY);
}

const KwX11HostLibrary* KwX11HostLibraryLoaded() {
    return KwSCompanionLibraryLoadedTable<KwX11HostLibrary>();
}
