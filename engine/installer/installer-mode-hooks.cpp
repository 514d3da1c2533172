// The installer mode's answers to the places where the engine's build modes differ.
#include "installer/installer-mode-hooks.h"
#include "installer/installer-commands.h"

#include "base/mode-hooks.h"
#include "base/name-constants.h"
#include "objects/object-globals.h"
#include "script/handler.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "base/stack-services.h"
#include "script/variable.h"
#include "stacks/stack.h"
#include "system/object-stream.h"
#include "system/system-interface.h"

#include <new>

namespace {
constexpr uint32_t kInternalCommandId = 55; // "_internal"
}

KwStatement* KwModeNewStatement(uint32_t id) {
    if (id != kInternalCommandId)
        return nullptr;
    return new (std::nothrow) KwInstallerCommand;
}

KwExpression* KwModeNewFunction(uint32_t) {
    return nullptr;
}

bool KwModeCreateStack(KwStack*& r_stack) {
    r_stack = new (std::nothrow) KwStack;
    return r_stack != nullptr;
}

bool KwModeCloneStack(const KwStack& source, KwStack*& r_stack) {
    r_stack = new (std::nothrow) KwStack(source);
    return r_stack != nullptr;
}

uint32_t KwModeCanSaveStack(const KwStack* stack) {
    KwStack* installer =
        KwFirstMainStack();
    if (stack == nullptr || stack != installer)
        return 0;
    KwResultSetText("can't save into installer");
    return 2;
}

bool KwModeCreateObjectInputStream(KwFileHandle* handle, uint32_t block_length, bool unicode_aware,
                                   KwObjectInputStream*& r_stream) {
    r_stream = new (std::nothrow) KwObjectInputStream(handle, block_length, unicode_aware);
    return r_stream != nullptr;
}

bool KwModeCreateObjectOutputStream(KwFileHandle* handle, KwObjectOutputStream*& r_stream) {
    r_stream = new (std::nothrow) KwObjectOutputStream(handle);
    return r_stream != nullptr;
}

const char* KwModeGetEnvironment() {
    return "installer";
}

bool KwModeGetResourcesFolder(KwStringRef& r_path) {
    KwStringRef name = nullptr;
    if (Kwsysteminterface == nullptr || !KwStringCreateWithCString("resources", name))
        return false;
    bool found = Kwsysteminterface->getSpecialFolder(name, r_path);
    KwValueRelease(name);
    return found;
}

bool KwModeDoInBrowser(KwStringRef) {
    Kwexecutionerrors.addAt(kKwExecErrorDoInBrowser, 0, 0);
    return false;
}

bool KwModeCanEncrypt() {
    return false;
}

bool KwModeShowsMessageText() {
    return false;
}

bool KwModeHandleMessageBox(KwStringRef) {
    return false;
}

bool KwModeHandleInternalMessage() {
    return true;
}

bool KwModeHomeStackIsParent() {
    return false;
}

void KwModeAttachConsole() {}

void KwModeAfterErrorMode() {}

bool KwModeRecordsEnvironment() {
    return true;
}

bool KwModeSetsScriptArguments() {
    return true;
}

bool KwModeOpensCommandLineStacks() {
    return false;
}

bool KwModeRecordsCommandLine() {
    return true;
}

bool KwModeGetRelaunchName(KwStringRef& r_name) {
    KwObject* stack = Kwdefaultstack.getObject();
    // The first look at the script is the one that reports it broken, as a first message would.
    if (stack == nullptr || !stack->parseScript(true, false) ||
        !stack->hasHandlerOfKind(kKwHandlerKindMessage, KwN_relaunch))
        return false;
    r_name = KwValueRetain(KwNameGetString(stack->getName()));
    return true;
}

bool KwModeGetStartupErrorText(const char*& r_title, KwStringRef& r_text) {
    r_title = "Initialization Error";
    KwValueRef value = Kwresult != nullptr ? Kwresult->getValueRef() : nullptr;
    if (value != nullptr && KwValueGetTypeCode(value) == kKwValueTypeCodeString) {
        r_text = static_cast<KwStringRef>(KwValueRetain(value));
        return true;
    }
    return KwStringCreateWithCString("unknown reason", r_text);
}

void KwModeShutdown() {}

bool KwModeReadsLegacyFileStrings() {
    return false;
}

bool KwModeHasLocalDisplay() {
    return true;
}

bool KwModeRunsModalLoop() {
    return true;
}

bool KwModeCanMakeDpiAware() {
    return true;
}

bool KwModeCanAccessHost() {
    return false;
}

bool KwModeFeedsRandomPool() {
    return false;
}

void KwModeWaitHook() {}

void KwInstallerModeInstall() {
    Kwmodehooks = {
        .newStatement = KwModeNewStatement,
        .newFunction = KwModeNewFunction,
        .getEnvironment = KwModeGetEnvironment,
        .getResourcesFolder = KwModeGetResourcesFolder,
        .doInBrowser = KwModeDoInBrowser,
        .canEncrypt = KwModeCanEncrypt,
        .showsMessageText = KwModeShowsMessageText,
        .handleMessageBox = KwModeHandleMessageBox,
        .handleInternalMessage = KwModeHandleInternalMessage,
        .homeStackIsParent = KwModeHomeStackIsParent,
        .attachConsole = KwModeAttachConsole,
        .afterErrorMode = KwModeAfterErrorMode,
        .recordsEnvironment = KwModeRecordsEnvironment,
        .setsScriptArguments = KwModeSetsScriptArguments,
        .opensCommandLineStacks = KwModeOpensCommandLineStacks,
        .recordsCommandLine = KwModeRecordsCommandLine,
        .getRelaunchName = KwModeGetRelaunchName,
        .getStartupErrorText = KwModeGetStartupErrorText,
        .shutdown = KwModeShutdown,
        .createStack = KwModeCreateStack,
        .cloneStack = KwModeCloneStack,
        .canSaveStack = KwModeCanSaveStack,
        .createObjectInputStream = KwModeCreateObjectInputStream,
        .createObjectOutputStream = KwModeCreateObjectOutputStream,
        .readsLegacyFileStrings = KwModeReadsLegacyFileStrings,
        .hasLocalDisplay = KwModeHasLocalDisplay,
        .runsModalLoop = KwModeRunsModalLoop,
        .canMakeDpiAware = KwModeCanMakeDpiAware,
        .canAccessHost = KwModeCanAccessHost,
        .feedsRandomPool = KwModeFeedsRandomPool,
        .waitHook = KwModeWaitHook,
    };
}
