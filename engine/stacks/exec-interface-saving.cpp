// Saving a stack from script: the disk check, the version of the format text, the stack's save.
#include "stacks/exec-interface-saving.h"

#include "base/engine-settings.h"
#include "base/exec-errors.h"
#include "base/number-parse.h"
#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "stacks/stack.h"

namespace {
// The newest version the stack needs; without a format the "stackFileVersion" setting, which the
// save also lowers to what the stack needs.
constexpr int32_t kNewestVersion = -1;
int32_t settingVersion() {
    return int32_t(Kwstackfileversion);
}

void save(KwExecContext& ctxt, KwStack* stack, KwStringRef file, KwStringRef format,
          int32_t version) {
    KwResultClear();
    if (!ctxt.ensureDiskAccessIsAllowed())
        return;
    if (format != nullptr) {
        uint32_t named;
        if (!KwStackFileVersionFromString(format, named)) {
            ctxt.throwError(kKwExecErrorStackFileVersion, format);
            return;
        }
        version = int32_t(named);
    }
    stack->saveRequest(file != nullptr ? file : kKwEmptyString, version);
}
} // namespace

void KwInterfaceExecSaveStack(KwExecContext& ctxt, KwStack* stack) {
    save(ctxt, stack, nullptr, nullptr, settingVersion());
}

void KwInterfaceExecSaveStackWithVersion(KwExecContext& ctxt, KwStack* stack, KwStringRef format) {
    save(ctxt, stack, nullptr, format, settingVersion());
}

void KwInterfaceExecSaveStackWithNewestVersion(KwExecContext& ctxt, KwStack* stack) {
    save(ctxt, stack, nullptr, nullptr, kNewestVersion);
}

void KwInterfaceExecSaveStackAs(KwExecContext& ctxt, KwStack* stack, KwStringRef file) {
    save(ctxt, stack, file, nullptr, settingVersion());
}

void KwInterfaceExecSaveStackAsWithVersion(KwExecContext& ctxt, KwStack* stack, KwStringRef file,
                                           KwStringRef format) {
    save(ctxt, stack, file, format, settingVersion());
}

void KwInterfaceExecSaveStackAsWithNewestVersion(KwExecContext& ctxt, KwStack* stack,
                                                 KwStringRef file) {
    save(ctxt, stack, file, nullptr, kNewestVersion);
}

void KwLegacyExecCompactStack(KwExecContext&, KwStack* stack) {
    stack->stopEditingAll();
}
