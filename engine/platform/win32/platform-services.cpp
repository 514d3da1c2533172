// The Windows build's answers to start-up: the display connection over Win32 with a user
// interface, the single-instance relaunch, the pixel scale of a DPI-aware process, and the
// installed script languages, the players over DirectShow, and controls' native layers as child
// windows of the stack windows.
#include "platform/platform-services.h"

#include "app/startup-services.h"
#include "base/display-services.h"
#include "platform/win32/win32-display.h"
#include "platform/win32/win32-native-layer.h"
#include "platform/win32/win32-player.h"
#include "platform/win32/win32-relaunch.h"
#include "platform/win32/win32-script-environment.h"

#include <new>

static KwDisplayBase* CreateHostDisplay() {
    return new (std::nothrow) KwWin32Display();
}

void KwPlatformInstallServices() {
    Kwstartupservices.createDisplay = CreateHostDisplay;
    Kwstartupservices.relaunchToRunningInstance = KwWin32RelaunchToRunningInstance;
    KwWin32InstallPixelScale();
    // Active Scripting needs COM alone, not a window: the languages run without a user
    // interface too.
    Kwdisplayservices.createScriptEnvironment = KwWin32CreateScriptEnvironment;
    KwWin32PlayerInstall();
    KwWin32NativeLayerInstall();
}
