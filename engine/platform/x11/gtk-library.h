// GTK's side of this host (the desktop's theme, settings and choosers) is the program's GTK
// library, loaded the first time the X display opens: a run without a display never loads GTK
// and the libraries it brings. The host reaches that side through this table alone.
#pragma once

#include "base/dialog-services.h"
#include "base/color.h"
#include "graphics.h"

#include <cstdint>

class KwTheme;
struct KwThemeDrawInfo;

struct KwGtkLibrary {
    // Starts GTK on the named X display; true when it runs (gtk-host.h).
    bool (*start)(const char* display_name);
    void (*applyDesktopSettings)();
    // A new GTK theme, not loaded; null without memory.
    KwTheme* (*createTheme)();
    // The drawing services' theme renderer, colours and fonts (gtk-theme.h, gtk-settings.h).
    bool (*renderThemePiece)(KwGContextRef context, uint32_t control_type,
                             const KwThemeDrawInfo* info);
    bool (*systemColor)(uint32_t control_type, uint32_t part, uint32_t state, uint32_t color_kind,
                        KwColor& r_color);
    bool (*systemFont)(uint32_t control_type, uint32_t part, uint32_t state, KwNameRef& r_name,
                       uint16_t& r_size);
    // The choosers, for the display's own (false while GTK does not run).
    bool (*fileDialog)(const KwPlatformFileRequest& request, KwStringRef& r_paths,
                       KwStringRef& r_type);
    bool (*folderDialog)(KwStringRef title, KwStringRef initial_folder, uint32_t flags,
                         KwStringRef& r_folders);
    bool (*colorDialog)(KwStringRef title, const KwColor& initial,
                        const KwColor (&custom)[kKwCustomColorCount], KwColor& r_color);
};

// Loads the library on the first call; null when it cannot be loaded.
const KwGtkLibrary* KwGtkLibraryLoad();
// The table once loaded, else null: what asks for it without a display loads nothing.
const KwGtkLibrary* KwGtkLibraryLoaded();

// The library's entry: its table.
#define KW_GTK_LIBRARY "orvane-gtk"
#define KW_GTK_LIBRARY_ENTRY "KwGtkLibraryTable"
