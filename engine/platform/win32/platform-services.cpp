// The Windows build's answers to start-up: the display connection over Win32 with a user
// interface, the single-instance relaunch, and the pixel scale of a DPI-aware process.
#include "platform/platform-services.h"

#include "app/startup-services.h"
#include "platform/win32/win32-display.h"
#include "platform/win32/win32-relaunch.h"

#include <new>

static KwDisplayBase* CreateHostDisplay() {
    return new (std::nothrow) KwWin32Display();
}

void KwPlatformInstallServices() {
    Kwstartupservices.createDisplay = CreateHostDisplay;
    Kwstartupservices.relaunchToRunningInstance = KwWin32RelaunchToRunningInstance;
    KwWin32InstallPixelScale();
}
