// The entry of the X11 library: the connection as the table the program reaches it through.
#include "platform/x11/x11-display.h"
#include "platform/x11/x11-host-library.h"
#include "platform/x11/x11-native-layer.h"

extern "C" const KwX11HostLibrary* KwX11HostLibraryTable() {
    static const KwX11HostLibrary s_table = {
        []() -> KwDisplayBase* {
            KwX11Display* display = KwX11Display::connect(nullptr);
            // Controls' system views become child windows only where there is a server to make
            // them on; until then the slot is empty and a control keeps no native layer.
            if (display != nullptr)
                KwX11NativeLayerInstall();
            return display;
        },
        []() -> const char* {
            KwX11Display* display = KwX11Display::current();
            return display != nullptr && display->getXDisplay() != nullptr
                       ? DisplayString(display->getXDisplay())
                       : nullptr;
        },
    };
    return &s_table;
}
