// The Windows build's answers to start-up: the display connection over Win32 with a user
// interface, the single-instance relaunch, the pixel scale of a DPI-aware process, and the
// installed script languages, the players over DirectShow, and text in GDI's fonts.
#include "platform/platform-services.h"

#include "app/startup-services.h"
#include "base/display-services.h"
#include "base/font-services.h"
#include "platform/win32/win32-display.h"
#include "platform/win32/win32-font-faces.h"
#include "platform/win32/win32-player.h"
#include "platform/win32/win32-relaunch.h"
#include "platform/win32/win32-script-environment.h"

#include <new>

static KwDisplayBase* CreateHostDisplay() {
    return new (std::nothrow) KwWin32Display();
}

// Text takes GDI's fonts once the display is open; without a user interface the font list
// keeps its own faces, so that text is still measured and drawn.
static bool MakeDisplayFont(KwStringRef name, uint16_t size, uint16_t style, bool printer,
                            KwPlatformFont& r_font) {
    KwWin32Display* display = KwWin32Display::current();
    return display != nullptr && display->isOpen() &&
           KwWin32MakePlatformFont(name, size, style, printer, r_font);
}

void KwPlatformInstallServices() {
    Kwstartupservices.createDisplay = CreateHostDisplay;
    Kwstartupservices.relaunchToRunningInstance = KwWin32RelaunchToRunningInstance;
    KwWin32InstallPixelScale();
    // Active Scripting needs COM alone, not a window: the languages run without a user
    // interface too.
    Kwdisplayservices.createScriptEnvironment = KwWin32CreateScriptEnvironment;
    KwWin32PlayerInstall();
    Kwfontservices.makePlatformFont = MakeDisplayFont;
    Kwfontservices.releasePlatformFont = KwWin32ReleasePlatformFont;
}
