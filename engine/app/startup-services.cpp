// The table of start-up services of later subsystems: empty until each lands.
#include "app/startup-services.h"

#include "app/browser-module.h"
#include "app/dispatcher.h"
#include "app/engine-module.h"
#include "app/widget-module.h"
#include "app/event-queue.h"
#include "compiled-runtime.h"
#include "controls/canvas-module.h"
#include "controls/host-printer.h"
#include "controls/printer.h"
#include "controls/player-popups.h"
#include "controls/tooltip.h"
#include "controls/widget-event-manager.h"
#include "externals/external-services.h"
#include "graphics-text.h"
#include "installer/installer-startup.h"
#include "objects/message-path.h"
#include "objects/undo-list.h"
#include "script/exec-extensions.h"
#include "stacks/card-list.h"
#include "stacks/exec-interface-objects.h"
#include "stacks/exec-pasteboard.h"
#include "stacks/object-templates.h"
#include "stacks/stack-list.h"
#include "images/pattern-cache.h"
#include "text/font.h"

namespace {

// The graphics library's initialisation reports nothing: what it could not make stays absent.
bool KwStartupInitializeGraphics() {
    KwGInitialize();
    // The slot's type wants an answer, so this is a constant; KwStartupOpen ignores it in any
    // case.
    return true;
}

// Builds the table from plain functions and lambdas. The lambdas must capture nothing, since only
// then do they convert to the function pointers that the slots hold. The empty initialiser makes
// each slot not assigned below null, createDisplay and loadTheme among them, and start-up then
// takes its fallback or skips the step.
KwStartupServices KwStartupServicesOfLandedSubsystems() {
    KwStartupServices services = {};
    // Compiled code reaches the engine through a built-in module of its own.
    services.initializeModules = [] {
        KwCanvasModuleSupply();
        KwEngineModuleSupply();
        KwWidgetModuleSupply();
        KwBrowserModuleSupply();
        KwScriptDeferLibraryModules();
        // Only this last answer is returned, and false ends the process; the calls above it have
        // no say in the result.
        return KwScriptDeferBuiltinModule();
    };
    // Extensions hold modules and instances: they go before the virtual machine stops.
    services.finalizeModules = [] {
        KwExtensionUnloadAll();
        KwScriptFinalizeBuiltinModule();
        KwScriptLibraryFinalizeModules();
    };
    services.deleteExternals = KwExternalsShutdown;
    services.dispatchMessage = [](KwNameRef message, KwParameter* parameters) {
        return uint32_t(KwExtensionCallHandler(message, parameters));
    };
    services.initializeGraphics = KwStartupInitializeGraphics;
    services.finalizeGraphics = KwGFinalize;
    services.startInstaller = KwInstallerStartup;
    services.initializeEventQueue = [] {
        // Initialisation gives no answer to pass on, so the slot reports true.
        KwEventQueueInitialize();
        return true;
    };
    services.finalizeEventQueue = KwEventQueueFinalize;
    services.initializeFontList = [] { KwFontInitialize(); };
    services.finalizeFontList = KwFontFinalize;
    services.createWidgetEventManager = KwWidgetEventManagerCreate;
    services.deleteWidgetEventManager = KwWidgetEventManagerDelete;
    // When memory runs out this gives null, and the Kwtooltip handle is then made from null.
    services.createTooltip = []() -> KwObject* { return new (std::nothrow) KwTooltip; };
    // Deletes through the base type, which requires KwObject to have a virtual destructor.
    services.destroyTooltip = [](KwObject* tooltip) { delete tooltip; };
    services.createDispatcher = [](KwObject* tooltip) {
        // The services are installed before the dispatcher is constructed.
        KwDispatcherInstallServices();
        // Plain new throws when memory runs out and never gives null, so the slots that open and
        // close the dispatcher use it without a test.
        Kwdispatcher = new KwDispatcher;
        if (KwStack* stack = KwStackFromObject(tooltip))
            Kwdispatcher->addInternalStack(stack);
    };
    services.destroyTemplates = [] {
        KwPlayerPopupsDestroy();
        KwInterfaceReleaseUngroupedGroup();
        KwTemplatesDestroy();
    };
    services.createEngineLists = [] {
        // Each list may be null after this when memory is short, which is why closeAll below is
        // guarded.
        Kwundos = new (std::nothrow) KwUndoList;
        Kwstacks = new (std::nothrow) KwStackList(true);
        Kwpatterns = new (std::nothrow) KwPatternCache;
    };
    services.destroyEngineLists = [] {
        // The stacks close while the pattern cache and the undo list still exist, because closing
        // them may still need both.
        if (Kwstacks != nullptr)
            Kwstacks->closeAll();
        // The exchange nulls the global before the delete runs, so code reached from the
        // destructor sees null and not a half-destroyed list.
        delete std::exchange(Kwstacks, nullptr);
        delete std::exchange(Kwpatterns, nullptr);
        delete std::exchange(Kwundos, nullptr);
        Kwrecent.clear();
        Kwpushedcards.clear();
    };
    // The system printer is the current printer until printing is opened to a destination.
    services.createPrinter = [] {
        // Both globals point at one printer, so exactly one of them may be deleted at the end.
        Kwsystemprinter = Kwprinter = KwHostPrinterCreate();
        if (Kwsystemprinter != nullptr)
            Kwsystemprinter->initialize();
    };
    services.deletePrinter = [] {
        // A job still open at shutdown is cancelled, so that its device and document go.
        if (Kwprinter != nullptr && Kwprinter->isOpen())
            Kwprinter->reset();
        // Comes before the delete, so that Kwprinter has left any other printer by the time the
        // system printer goes.
        KwPrinterReturnToSystemPrinter();
        if (Kwsystemprinter != nullptr)
            Kwsystemprinter->finalize();
        delete std::exchange(Kwsystemprinter, nullptr);
        // Only nulled: the printer it shared with Kwsystemprinter has just been deleted.
        Kwprinter = nullptr;
    };
    services.openDispatcher = [] { Kwdispatcher->open(); };
    services.closeDispatcher = [] {
        // The script lists go while the dispatcher is still open and allocated.
        KwScriptListsDestroy();
        Kwdispatcher->close();
        delete Kwdispatcher;
    };
    return services;
}

} // namespace

// Filled during static initialisation. The order between source files is not fixed, so a static
// initialiser elsewhere must not read the table.
KwStartupServices Kwstartupservices = KwStartupServicesOfLandedSubsystems();
