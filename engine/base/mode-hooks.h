// The build mode's answers to the places where the engine's build modes differ: one table.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwStatement;
class KwExpression;
class KwFileHandle;
class KwObjectInputStream;
class KwObjectOutputStream;
class KwStack;

// The engine is built in one of several modes (this build is an installer); the places where the
// modes differ ask the mode through these slots. The mode fills every slot before anything of the
// engine runs (KwEngineInstallServices), so callers never find one null. The comments give this
// build's answers (installer/installer-mode-hooks.cpp).
struct KwModeHooks {
    // Syntax factories: the installer command for id 55 ("_internal"), none for every other id; and
    // no functions.
    KwStatement* (*newStatement)(uint32_t id);
    KwExpression* (*newFunction)(uint32_t id);

    // Scripts and messages.
    const char* (*getEnvironment)(); // "installer"
    // The system's answer for the special folder "resources" (empty when it has none, or on
    // failure).
    bool (*getResourcesFolder)(KwStringRef& r_path);
    // The browser form of "do": there is no browser, so it adds execution error 702 at line 0,
    // column 0 and fails.
    bool (*doInBrowser)(KwStringRef script);
    bool (*canEncrypt)();                       // false: the encrypt function fails
    bool (*showsMessageText)();                 // false: the engine writes message-box text itself
    bool (*handleMessageBox)(KwStringRef text); // false: the message box is shown as usual
    bool (*handleInternalMessage)(); // does nothing; the message counts as handled (true)
    bool (*homeStackIsParent)();     // false

    // Start-up and shut-down.
    void (*attachConsole)();       // nothing: a process here already shares its parent's terminal
    void (*afterErrorMode)();      // nothing
    bool (*recordsEnvironment)();  // true
    bool (*setsScriptArguments)(); // true: the arguments become $0 to $n
    bool (*opensCommandLineStacks)(); // false
    bool (*recordsCommandLine)();     // true
    // True when the default stack has a handler for "relaunch", with the stack's name (a new
    // reference): the application that a second start hands its command line to.
    bool (*getRelaunchName)(KwStringRef& r_name);
    // The fatal start-up error's title and text: "Initialization Error", and "the result" when
    // it holds a string (the empty string too), else "unknown reason" (also for a result emptied,
    // which holds nothing, and before the result exists). The text is a new reference; false when
    // it cannot be made.
    bool (*getStartupErrorText)(const char*& r_title, KwStringRef& r_text);
    void (*shutdown)(); // nothing

    // Objects and stack files.
    // A new plain stack; and a copy of the given one (the stack copy constructor). False when out
    // of memory.
    bool (*createStack)(KwStack*& r_stack);
    bool (*cloneStack)(const KwStack& source, KwStack*& r_stack);
    // Saving (binary or script-only): the dispatcher's first main stack is the installer's own and
    // is refused with "can't save into installer" in "the result" (status 2); any other gives 0.
    uint32_t (*canSaveStack)(const KwStack* stack);
    // The streams of an object's extended block; false when they cannot be allocated.
    bool (*createObjectInputStream)(KwFileHandle* handle, uint32_t block_length, bool unicode_aware,
                                    KwObjectInputStream*& r_stream);
    bool (*createObjectOutputStream)(KwFileHandle* handle, KwObjectOutputStream*& r_stream);
    bool (*readsLegacyFileStrings)(); // false

    // Display, input and network.
    bool (*hasLocalDisplay)(); // true
    bool (*runsModalLoop)();   // true: the caller waits until the modal stack closes
    bool (*canMakeDpiAware)(); // true
    bool (*canAccessHost)();   // false when secure mode denies the network
    bool (*feedsRandomPool)(); // false
    void (*waitHook)();        // nothing
};

extern KwModeHooks Kwmodehooks;
