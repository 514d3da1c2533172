// The Windows build's answers to start-up: the display connection over Win32 with a user
// interface, the single-instance relaunch, the pixel scale of a DPI-aware process, the visual
// styles' theme, the installed script languages, the players over DirectShow, text in GDI's
// fonts and the listings of GDI's faces, and controls' native layers as child windows of the
// stack windows.
#include "platform/platform-services.h"

#include "app/startup-services.h"
#include "base/display-services.h"
#include "base/drawing-services.h"
#include "base/font-services.h"
#include "platform/host-theme.h"
#include "platform/win32/win32-display.h"
#include "platform/win32/win32-font-faces.h"
#include "platform/win32/win32-font-listings.h"
#include "platform/win32/win32-native-layer.h"
#include "platform/win32/win32-player.h"
#include "platform/win32/win32-relaunch.h"
#include "platform/win32/win32-script-environment.h"
#include "platform/win32/win32-theme.h"
#include "system/system-settings.h"

#include <new>

static KwDisplayBase* CreateHostDisplay() {
    return new (std::nothrow) KwWin32Display();
}

// The styles' theme once the display connection is open and visual styles are on; without a
// user interface, or without styles (no library, or styles switched off), the controls draw
// their own look.
static bool LoadHostTheme(uint16_t& r_look_and_feel) {
    r_look_and_feel = 0;
    return !Kwnoui && KwHostThemeInstall(new (std::nothrow) KwWin32Theme(), r_look_and_feel);
}

static bool DisplayIsOpen() {
    KwWin32Display* display = KwWin32Display::current();
    return display != nullptr && display->isOpen();
}

// Text takes GDI's fonts once the display is open; without a user interface the font list
// keeps its own faces, so that text is still measured and drawn, and lists those faces.
static bool MakeDisplayFont(KwStringRef name, uint16_t size, uint16_t style, bool printer,
                            KwPlatformFont& r_font) {
    return DisplayIsOpen() && KwWin32MakePlatformFont(name, size, style, printer, r_font);
}

void KwPlatformInstallServices() {
    Kwstartupservices.createDisplay = CreateHostDisplay;
    Kwstartupservices.relaunchToRunningInstance = KwWin32RelaunchToRunningInstance;
    Kwstartupservices.loadTheme = LoadHostTheme;
    Kwstartupservices.unloadTheme = KwHostThemeUninstall;
    Kwdrawingservices.drawThemeIntoGContext = KwWin32ThemeRenderPiece;
    Kwdrawingservices.getThemeDrawInfoSize = [] { return uint32_t(sizeof(KwThemeDrawInfo)); };
    KwWin32InstallPixelScale();
    // Active Scripting needs COM alone, not a window: the languages run without a user
    // interface too.
    Kwdisplayservices.createScriptEnvironment = KwWin32CreateScriptEnvironment;
    KwWin32PlayerInstall();
    Kwfontservices.makePlatformFont = MakeDisplayFont;
    Kwfontservices.releasePlatformFont = KwWin32ReleasePlatformFont;
    Kwfontservices.listsPlatformFonts = DisplayIsOpen;
    Kwfontservices.copyPlatformFontNames = KwWin32CopyFontNames;
    Kwfontservices.copyPlatformFontSizes = KwWin32CopyFontSizes;
    KwWin32NativeLayerInstall();
}
