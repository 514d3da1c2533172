// What start-up and shutdown ask of subsystems that land after the application shell: one table.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwDisplayBase;
class KwObject;
class KwParameter;

// Each subsystem fills its slots when it lands. A null slot means the subsystem is not there yet:
// a factory's object stays null and start-up goes on, a step to tear down is skipped, and the few
// slots whose absence must be felt say so below.
struct KwStartupServices {
    // Compiled-language runtime: the built-in and library modules and the virtual machine, started
    // by the entry before the engine (false ends the process) and finalised after it.
    bool (*initializeModules)();
    void (*finalizeModules)();
    // Compiled-language runtime: compiled handlers for a message; 10 when none takes it.
    uint32_t (*dispatchMessage)(KwNameRef message, KwParameter* parameters);
    // System services: the elevated helper for a command line "-elevated-slave" and eight digits;
    // its result is the exit code. Null: the process exits with -1, as a helper that cannot run.
    int32_t (*runElevatedHelper)(const char* command_line);

    // 2D graphics library.
    bool (*initializeGraphics)();
    void (*finalizeGraphics)();
    // Event queue.
    bool (*initializeEventQueue)();
    void (*finalizeEventQueue)();
    // Fields and text: the font list.
    void (*initializeFontList)();
    void (*finalizeFontList)();

    // Controls: the template stack (made through the mode) and the templates of audio clip, video
    // clip, group, card, button, graphic, scrollbar, player, image and field; later the EPS one.
    void (*createTemplates)();
    void (*createEpsTemplate)();
    void (*destroyTemplates)();
    // Controls: the tooltip stack, kept through a handle; destroying unregisters it as well.
    KwObject* (*createTooltip)();
    void (*destroyTooltip)(KwObject* tooltip);

    // Runtime lists: the undo list, the open-stacks and to-destroy lists, the recent and pushed
    // card lists and the pattern cache.
    void (*createEngineLists)();
    void (*destroyEngineLists)();
    // Dispatcher: made with the tooltip as an internal stack, then opened; closing deletes it.
    void (*createDispatcher)(KwObject* tooltip);
    void (*openDispatcher)();
    void (*closeDispatcher)();
    // Stacks: every open stack closes, the selection empties, undo clears, sounds stop.
    void (*closeEverything)();

    // Display platform: the connection when there is a user interface. Null: the portable base.
    KwDisplayBase* (*createDisplay)();
    // Display platform: hands this process's command line to a running instance of the named
    // application; true when one took it (this process then quits).
    bool (*relaunchToRunningInstance)(KwStringRef application_name);
    // Display platform: the native theme. True when it loaded, with its look and feel; a theme
    // that does not load may still report one (r_look_and_feel 0 for none).
    bool (*loadTheme)(uint16_t& r_look_and_feel);
    void (*unloadTheme)();
    // Display platform: the printer, kept as the current and the system printer.
    void (*createPrinter)();
    void (*deletePrinter)();
    // Compiled-language runtime: the widget event manager.
    void (*createWidgetEventManager)();
    void (*deleteWidgetEventManager)();
    // Externals: every loaded external is deleted.
    void (*deleteExternals)();

    // Installer mode: its start, last of start-up; 0 on success. Null: the installer is missing,
    // which is reported as a corrupted installer.
    uint32_t (*startInstaller)();
};

extern KwStartupServices Kwstartupservices;
