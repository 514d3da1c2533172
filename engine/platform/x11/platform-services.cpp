// This host's answers to start-up: the display connection over X11 when a server answers, from
// the X11 library, which only a run that asks for a display loads.
#include "platform/platform-services.h"

#include "app/display-base.h"
#include "app/startup-services.h"
#include "base/drawing-services.h"
#include "platform/host-theme.h"
#include "platform/x11/gtk-library.h"
#include "platform/x11/gtk-theme.h"
#include "platform/x11/relaunch.h"
#include "platform/x11/x11-host-library.h"
#include "system/system-settings.h"

#include <cstdlib>
#include <new>

// Without a server (no $DISPLAY, or none that answers) the engine runs headless, as it does under
// -u: scripts go on, no window is shown, and the message box and script errors go to the standard
// output and error, where someone can read them. Without $DISPLAY there is no server to ask, and
// the X11 library is not loaded.
static KwDisplayBase* CreateHostDisplay() {
    const char* server = getenv("DISPLAY");
    bool named = server != nullptr && *server != '\0';
    const KwX11HostLibrary* x11 = named ? KwX11HostLibraryLoad() : nullptr;
    if (KwDisplayBase* display = x11 != nullptr ? x11->connect() : nullptr)
        return display;
    Kwnoui = true;
    return new (std::nothrow) KwDisplayBase();
}

// GTK starts on the X display once it is open: the desktop's choosers, settings and theme come
// with it. A run without a display never loads it, and its controls draw their own look.
static bool LoadHostTheme(uint16_t& r_look_and_feel) {
    r_look_and_feel = 0;
    const KwX11HostLibrary* x11 = KwX11HostLibraryLoaded();
    const char* display_name = x11 != nullptr ? x11->displayName() : nullptr;
    if (display_name == nullptr)
        return false;
    const KwGtkLibrary* gtk = KwGtkLibraryLoad();
    if (gtk == nullptr || !gtk->start(display_name))
        return false;
    gtk->applyDesktopSettings();
    return KwHostThemeInstall(gtk->createTheme(), r_look_and_feel);
}

void KwPlatformInstallServices() {
    Kwstartupservices.createDisplay = CreateHostDisplay;
    Kwstartupservices.relaunchToRunningInstance = KwRelaunchToRunningInstance;
    Kwstartupservices.loadTheme = LoadHostTheme;
    Kwstartupservices.unloadTheme = KwHostThemeUninstall;
    // Until GTK's library is loaded there is no theme to draw with, nor its colours and fonts.
    Kwdrawingservices.drawThemeIntoGContext = [](KwGContextRef context, uint32_t control_type,
                                                 const KwThemeDrawInfo* info) {
        const KwGtkLibrary* gtk = KwGtkLibraryLoaded();
        return gtk != nullptr && gtk->renderThemePiece(context, control_type, info);
    };
    Kwdrawingservices.getThemeDrawInfoSize = [] { return uint32_t(sizeof(KwThemeDrawInfo)); };
    Kwdrawingservices.getThemeColor = [](uint32_t control_type, uint32_t part, uint32_t state,
                                         uint32_t color_kind, KwColor& r_color) {
        const KwGtkLibrary* gtk = KwGtkLibraryLoaded();
        return gtk != nullptr && gtk->systemColor(control_type, part, state, color_kind, r_color);
    };
    Kwdrawingservices.getThemeFont = [](uint32_t control_type, uint32_t part, uint32_t state,
                                        KwNameRef& r_name, uint16_t& r_size) {
        const KwGtkLibrary* gtk = KwGtkLibraryLoaded();
        return gtk != nullptr && gtk->systemFont(control_type, part, state, r_name, r_size);
    };
}
