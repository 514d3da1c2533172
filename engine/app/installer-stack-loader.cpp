// The capsule's stacks read into the dispatcher, and the main stack started once the capsule is in.
#include "app/installer-stack-loader.h"

#include "installer/installer-stacks.h"

#include "app/dispatcher-main-stacks.h"
#include "app/display-base.h"
#include "app/dispatcher.h"
#include "objects/object-globals.h"
#include "stacks/script-only-stack.h"
#include "stacks/stack-file.h"
#include "stacks/stack.h"
#include "system/io-growing-read.h"

#include <cstdlib>

namespace {

// A script-only stack of exactly the section's length, read with the given file name.
KwStack* ReadScriptOnlyStack(KwFileHandle* section, uint32_t length, KwStringRef path) {
    uint8_t* bytes = nullptr;
    if (KwIOReadGrowingFrom(section, length, bytes) != kKwIOStatusNormal)
        return nullptr;
    KwStack* stack = nullptr;
    KwIOStatus status = KwDispatcherReadScriptOnlyStack(path, bytes, length, Kwdispatcher, stack);
    free(bytes);
    return status == kKwIOStatusNormal ? stack : nullptr;
}

// A binary stack file read whole from the section, with the given file name.
KwStack* ReadBinaryStack(KwFileHandle* section, KwStringRef path) {
    KwStack* stack = nullptr;
    const char* message = nullptr;
    if (KwDispatcherReadFile(path, section, Kwdispatcher, stack, message) != kKwIOStatusNormal)
        return nullptr;
    return stack;
}

// The main stack is the home stack, the default stack and the stack the main loop goes back to.
bool BecomeMainStack(KwStack* stack) {
    if (stack == nullptr || Kwdispatcher == nullptr)
        return false;
    Kwdispatcher->appendStack(stack);
    Kwdefaultstack.setObject(stack);
    Kwrecordeddefaultstack = Kwdefaultstack;
    return true;
}

class KwCapsuleStackLoader final : public KwInstallerStacks {
  public:
    // Nothing in this engine reads the start-up and engine folders back, nor keeps decoded
    // images, so there is nothing to record before the capsule is read.
    void prepare(const char*, const char*) override {}

    bool loadMainStack(KwFileHandle* section, KwStringRef engine_path) override {
        return BecomeMainStack(ReadBinaryStack(section, engine_path));
    }

    bool loadAuxiliaryStack(KwFileHandle* section) override {
        KwStack* stack = ReadBinaryStack(section, kKwEmptyString);
        return stack != nullptr && KwDispatcherAppendMainStack(stack, kKwEmptyString) != nullptr;
    }

    bool loadMainScriptOnlyStack(KwFileHandle* section, uint32_t length,
                                 KwStringRef engine_path) override {
        return BecomeMainStack(ReadScriptOnlyStack(section, length, engine_path));
    }

    bool loadAuxiliaryScriptOnlyStack(KwFileHandle* section, uint32_t length) override {
        KwStack* stack = ReadScriptOnlyStack(section, length, kKwEmptyString);
        return stack != nullptr && KwDispatcherAppendMainStack(stack, kKwEmptyString) != nullptr;
    }

    void runStartupScript(KwStringRef script) override {
        if (KwObject* stack = Kwdefaultstack.getObject())
            stack->doScript(script, true);
    }

    // "startUp" goes to the main stack's current card. Stack windows come with the display
    // platform; without them the main stack's scripts run without its being shown. The cursors
    // are made first, from the images of the stacks now loaded where they have them.
    void open() override {
        Kwrecordeddefaultstack = Kwdefaultstack;
        if (Kwscreen != nullptr)
            Kwscreen->resetCursors();
        if (Kwdispatcher != nullptr)
            Kwdispatcher->sendStartup(true);
    }
};

KwCapsuleStackLoader loader;

} // namespace

void KwInstallerStackLoaderInstall() {
    Kwinstallerstacks = &loader;
}
