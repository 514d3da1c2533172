// The table of start-up services of later subsystems: empty until each lands.
#include "runtime/startup-services.h"

#include "installer/installer-startup.h"

static KwStartupServices LandedServices() {
    KwStartupServices services = {};
    services.startInstaller = KwInstallerStartup;
    return services;
}

KwStartupServices Kwstartupservices = LandedServices();
