// This host's answers to start-up: the display connection over X11 when a server answers.
#include "platform/platform-services.h"

#include "app/startup-services.h"
#include "base/drawing-services.h"
#include "platform/host-theme.h"
#include "platform/x11/gtk-host.h"
#include "platform/x11/gtk-settings.h"
#include "platform/x11/gtk-theme.h"
#include "platform/x11/relaunch.h"
#include "platform/x11/x11-display.h"
#include "platform/x11/x11-native-layer.h"
#include "system/system-settings.h"

#include <new>

// Without a server (no $DISPLAY, or none that answers) the engine runs headless, as it does under
// -u: scripts go on, no window is shown, and the message box and script errors go to the standard
// output and error, where someone can read them.
static KwDisplayBase* CreateHostDisplay() {
    if (KwX11Display* display = KwX11Display::connect(nullptr))
        return display;
    Kwnoui = true;
    return new (std::nothrow) KwDisplayBase();
}

// GTK starts on the X display once it is open: the desktop's choosers, settings and theme come
// with it. A run without a display never starts it, and its controls draw their own look.
static bool LoadHostTheme(uint16_t& r_look_and_feel) {
    r_look_and_feel = 0;
    KwX11Display* display = KwX11Display::current();
    if (display == nullptr || display->getXDisplay() == nullptr ||
        !KwGtkStart(DisplayString(display->getXDisplay())))
        return false;
    KwGtkApplyDesktopSettings();
    return KwHostThemeInstall(new (std::nothrow) KwGtkTheme(), r_look_and_feel);
}

void KwPlatformInstallServices() {
    Kwstartupservices.createDisplay = CreateHostDisplay;
    Kwstartupservices.relaunchToRunningInstance = KwRelaunchToRunningInstance;
    Kwstartupservices.loadTheme = LoadHostTheme;
    Kwstartupservices.unloadTheme = KwHostThemeUninstall;
    Kwdrawingservices.drawThemeIntoGContext = KwGtkThemeRenderPiece;
    Kwdrawingservices.getThemeDrawInfoSize = [] { return uint32_t(sizeof(KwThemeDrawInfo)); };
    Kwdrawingservices.getThemeColor = KwGtkSystemColor;
    Kwdrawingservices.getThemeFont = KwGtkSystemFont;
    KwX11NativeLayerInstall();
}
