// The table of start-up services of later subsystems: empty until each lands.
#include "runtime/startup-services.h"

#include "installer/installer-startup.h"
#include "objects/message-path.h"
#include "runtime/dispatcher.h"
#include "runtime/event-queue.h"

static KwStartupServices LandedServices() {
    KwStartupServices services = {};
    services.startInstaller = KwInstallerStartup;
    services.initializeEventQueue = [] {
        KwEventQueueInitialize();
        return true;
    };
    services.finalizeEventQueue = KwEventQueueFinalize;
    services.createDispatcher = [](KwObject*) {
        KwDispatcherInstallServices();
        Kwdispatcher = new KwDispatcher;
    };
    services.openDispatcher = [] { Kwdispatcher->open(); };
    services.closeDispatcher = [] {
        KwScriptListsDestroy();
        Kwdispatcher->close();
        delete Kwdispatcher;
    };
    return services;
}

KwStartupServices Kwstartupservices = LandedServices();
