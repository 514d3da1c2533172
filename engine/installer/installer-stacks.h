// What the installer start-up asks of the stacks subsystem: reading the capsule's stacks into
// the dispatcher, running script in the main stack, and opening it.
#pragma once

#include "foundation.h"

class KwFileHandle;

// The application shell installs its implementation in Kwinstallerstacks (the dispatcher reads the
// stacks); while the slot is null every stack section fails to load. Streams are lent for the call.
class KwInstallerStacks {
  public:
    // Before the capsule is read: the dispatcher records the start-up folder and the engine
    // folder (native C strings, possibly empty) and the decoded-image cache is reset.
    virtual void prepare(const char* startup_folder, const char* engine_folder) = 0;
    // A binary stack file, read with the engine path as its file name and the dispatcher as
    // parent; it becomes the home stack and the default and recorded stack.
    virtual bool loadMainStack(KwFileHandle* section, KwStringRef engine_path) = 0;
    // A script-only stack of exactly the given length, likewise.
    virtual bool loadMainScriptOnlyStack(KwFileHandle* section, uint32_t length,
                                         KwStringRef engine_path) = 0;
    // Stacks read with an empty file name and registered with the dispatcher (one of the same
    // name and another file makes the default stack's current card receive "reloadStack").
    virtual bool loadAuxiliaryStack(KwFileHandle* section) = 0;
    virtual bool loadAuxiliaryScriptOnlyStack(KwFileHandle* section, uint32_t length) = 0;
    // Runs the text at once in the main stack's context.
    virtual void runStartupScript(KwStringRef script) = 0;
    // After the capsule: the main stack becomes the recorded and default stack, runs its one-off
    // open step, the cursors are rebuilt, "startup" goes to the default stack's current card and,
    // unless the engine is quitting, the main stack opens.
    virtual void open() = 0;

  protected:
    ~KwInstallerStacks() = default;
};

extern KwInstallerStacks* Kwinstallerstacks;
