// This host's answers to start-up: the display connection over X11 when a server answers.
#include "platform/platform-services.h"

#include "app/startup-services.h"
#include "platform/x11/relaunch.h"
#include "platform/x11/x11-display.h"

#include <new>

// Without a server (no $DISPLAY, or none that answers) the engine runs on the portable base, as
// it does under -u: scripts go on, and no window is shown.
static KwDisplayBase* CreateHostDisplay() {
    if (KwX11Display* display = KwX11Display::connect(nullptr))
        return display;
    return new (std::nothrow) KwDisplayBase();
}

void KwPlatformInstallServices() {
    Kwstartupservices.createDisplay = CreateHostDisplay;
    Kwstartupservices.relaunchToRunningInstance = KwRelaunchToRunningInstance;
}
