// The table of start-up services of later subsystems: empty until each lands.
#include "runtime/startup-services.h"

#include "graphics-text.h"
#include "installer/installer-startup.h"

namespace {

// The graphics library's initialisation reports nothing: what it could not make stays absent.
bool KwStartupInitializeGraphics() {
    KwGInitialize();
    return true;
}

KwStartupServices KwStartupServicesOfLandedSubsystems() {
    KwStartupServices services = {};
    services.initializeGraphics = KwStartupInitializeGraphics;
    services.finalizeGraphics = KwGFinalize;
    services.startInstaller = KwInstallerStartup;
    return services;
}

} // namespace

KwStartupServices Kwstartupservices = KwStartupServicesOfLandedSubsystems();
