// The table of start-up services of later subsystems: empty until each lands.
#include "app/startup-services.h"

#include "graphics-text.h"
#include "installer/installer-startup.h"
#include "objects/message-path.h"
#include "app/dispatcher.h"
#include "app/event-queue.h"
#include "stacks/card-list.h"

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
    services.initializeEventQueue = [] {
        KwEventQueueInitialize();
        return true;
    };
    services.finalizeEventQueue = KwEventQueueFinalize;
    services.createDispatcher = [](KwObject*) {
        KwDispatcherInstallServices();
        Kwdispatcher = new KwDispatcher;
    };
    services.destroyEngineLists = [] {
        Kwrecent.clear();
        Kwpushedcards.clear();
    };
    services.openDispatcher = [] { Kwdispatcher->open(); };
    services.closeDispatcher = [] {
        KwScriptListsDestroy();
        Kwdispatcher->close();
        delete Kwdispatcher;
    };
    return services;
}

} // namespace

KwStartupServices Kwstartupservices = KwStartupServicesOfLandedSubsystems();
