// The entry of the GTK library: its side of the host, as the table the host reaches it through.
#include "platform/x11/gtk-dialogs.h"
#include "platform/x11/gtk-host.h"
#include "platform/x11/gtk-library.h"
#include "platform/x11/gtk-settings.h"
#include "platform/x11/gtk-theme.h"

#include <new>

extern "C" const KwGtkLibrary* KwGtkLibraryTable() {
    static const KwGtkLibrary s_table = {
        KwGtkStart,
        KwGtkApplyDesktopSettings,
        []() -> KwTheme* { return new (std::nothrow) KwGtkTheme(); },
        KwGtkThemeRenderPiece,
        KwGtkSystemColor,
        KwGtkSystemFont,
        KwGtkFileDialog,
        KwGtkFolderDialog,
        KwGtkColorDialog,
    };
    return &s_table;
}
