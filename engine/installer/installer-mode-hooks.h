// The installer mode's answers to the places where the engine's build modes differ.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwStatement;
class KwExpression;
class KwFileHandle;
class KwObjectInputStream;
class KwObjectOutputStream;
class KwStack;

// Syntax factories: the installer command for id 55 ("_internal"), none for every other id; and
// no functions.
KwStatement* KwModeNewStatement(uint32_t id);
KwExpression* KwModeNewFunction(uint32_t id);

// Scripts and messages.
const char* KwModeGetEnvironment(); // "installer"
// The system's answer for the special folder "resources" (empty when it has none, or on failure).
bool KwModeGetResourcesFolder(KwStringRef& r_path);
// The browser form of "do": there is no browser, so it adds execution error 702 at line 0,
// column 0 and fails.
bool KwModeDoInBrowser(KwStringRef script);
bool KwModeCanEncrypt();                       // false: the encrypt function fails
bool KwModeShowsMessageText();                 // false: the engine writes message-box text itself
bool KwModeHandleMessageBox(KwStringRef text); // false: the message box is shown as usual
bool KwModeHandleInternalMessage();            // does nothing; the message counts as handled (true)
bool KwModeHomeStackIsParent();                // false

// Start-up and shut-down.
void KwModeAttachConsole();          // nothing: a process here already shares its parent's terminal
void KwModeAfterErrorMode();         // nothing
bool KwModeRecordsEnvironment();     // true
bool KwModeSetsScriptArguments();    // true: the arguments become $0 to $n
bool KwModeOpensCommandLineStacks(); // false
bool KwModeRecordsCommandLine();     // true
// True when the default stack has a handler for "relaunch", with the stack's name.
bool KwModeGetRelaunchName(KwStringRef& r_name);
// The fatal start-up error's title and text: "Initialization Error", and "the result" when it
// holds a string (the empty string too), else "unknown reason" (also for a result emptied, which
// holds nothing, and before the result exists). The text is a new reference; false when it cannot
// be made.
bool KwModeGetStartupErrorText(const char*& r_title, KwStringRef& r_text);
void KwModeShutdown(); // nothing

// Objects and stack files.
// A new plain stack; and a copy of the given one (the stack copy constructor). False when out of
// memory.
bool KwModeCreateStack(KwStack*& r_stack);
bool KwModeCloneStack(const KwStack& source, KwStack*& r_stack);
// Saving (binary or script-only): the dispatcher's first main stack is the installer's own and
// is refused with "can't save into installer" in "the result" (status 2); any other gives 0.
uint32_t KwModeCanSaveStack(const KwStack* stack);
// The streams of an object's extended block; false when they cannot be allocated.
bool KwModeCreateObjectInputStream(KwFileHandle* handle, uint32_t block_length, bool unicode_aware,
                                   KwObjectInputStream*& r_stream);
bool KwModeCreateObjectOutputStream(KwFileHandle* handle, KwObjectOutputStream*& r_stream);
bool KwModeReadsLegacyFileStrings(); // false

// Display, input and network.
bool KwModeHasLocalDisplay(); // true
bool KwModeRunsModalLoop();   // true: the caller waits until the modal stack closes
bool KwModeCanMakeDpiAware(); // true
bool KwModeCanAccessHost();   // false when secure mode denies the network
bool KwModeFeedsRandomPool(); // false
void KwModeWaitHook();        // nothing

// Fills the mode's table (base/mode-hooks.h) with the answers above.
void KwInstallerModeInstall();
