// The program's side of the X11 library: loading it.
#include "platform/x11/x11-host-library.h"

#include "foundation-native-library.h"

namespace {
const KwX11HostLibrary* s_library = nullptr;
} // namespace

const KwX11HostLibrary* KwX11HostLibraryLoad() {
    s_library = KwSCompanionLibraryTable<KwX11HostLibrary>(KW_X11_LIBRARY, KW_X11_LIBRARY_ENTRY);
    return s_library;
}

const KwX11HostLibrary* KwX11HostLibraryLoaded() {
    return s_library;
}
