// The context's secure-mode checks: a denied category is an error at line 0, column 0.
#include "exec/exec-context.h"

#include "base/secure-mode.h"

// The check has added the error when it answers false; the context then stops.
static bool Ensure(KwExecContext& ctxt, bool allowed) {
    if (!allowed)
        ctxt.setStatus(kKwExecStatusError);
    return allowed;
}

bool KwExecContext::ensureDiskAccessIsAllowed() {
    return Ensure(*this, KwSecureModeCheckDisk(0, 0));
}

bool KwExecContext::ensureNetworkIsAllowed() {
    return Ensure(*this, KwSecureModeCheckNetwork(0, 0));
}

bool KwExecContext::ensureProcessIsAllowed() {
    return Ensure(*this, KwSecureModeCheckProcess(0, 0));
}

bool KwExecContext::ensurePrintingIsAllowed() {
    return Ensure(*this, KwSecureModeCheckPrinter(0, 0));
}

bool KwExecContext::ensurePrivacyIsAllowed() {
    return Ensure(*this, KwSecureModeCheckPrivacy(0, 0));
}
