// Saving a stack from script: the disk check, the version of the format text, the stack's save.
#include "stacks/exec-interface-saving.h"

#include "base/exec-errors.h"
#include "base/number-parse.h"
#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "stacks/stack.h"

namespace {
constexpr int32_t kOwnVersion = -1;
constexpr int32_t kNewestVersion = 8100; // the save lowers it to what the stack needs

void save(KwExecContext& ctxt, KwStack* stack, KwStringRef file, KwStringRef format,
          int32_t version) {
    KwResultClear();
    if (!ctxt.ensureDiskAccessIsAllowed())
        return;
    if (format != nullptr) {
        uint32_t named;
        if (!KwStackFileVersionFromString(format, named)) {
            ctxt.throwError(kKwExecErrorSaveFormat, format);
            return;
        }
        version = int32_t(named);
    }
    stack->saveRequest(file != nullptr ? file : kKwEmptyString, version);
}
} // namespace

void KwInterfaceExecSaveStack(KwExecContext& ctxt, KwStack* stack) {
    save(ctxt, stack, nullptr, nullptr, kOwnVersion);
}

void KwInterfaceExecSaveStackWithVersion(KwExecContext& ctxt, KwStack* stack, KwStringRef format) {
    save(ctxt, stack, nullptr, format, kOwnVersion);
}

void KwInterfaceExecSaveStackWithNewestVersion(KwExecContext& ctxt, KwStack* stack) {
    save(ctxt, stack, nullptr, nullptr, kNewestVersion);
}

void KwInterfaceExecSaveStackAs(KwExecContext& ctxt, KwStack* stack, KwStringRef file) {
    save(ctxt, stack, file, nullptr, kOwnVersion);
}

void KwInterfaceExecSaveStackAsWithVersion(KwExecContext& ctxt, KwStack* stack, KwStringRef file,
                                           KwStringRef format) {
    save(ctxt, stack, file, format, kOwnVersion);
}

void KwInterfaceExecSaveStackAsWithNewestVersion(KwExecContext& ctxt, KwStack* stack,
                                                 KwStringRef file) {
    save(ctxt, stack, file, nullptr, kNewestVersion);
}

void KwLegacyExecCompactStack(KwExecContext&, KwStack* stack) {
    stack->stopEditingAll();
}
