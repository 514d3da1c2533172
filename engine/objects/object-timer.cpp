// The object's timer: idle messages and the messages sent with a delay, delivered when due.
#include "objects/object.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "base/run-hooks.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "objects/exec-messages.h"

namespace {
constexpr uint16_t kBrowseTool = 1;
} // namespace

// A failed message has been reported by the send itself (a line on standard error without a user
// interface, the error dialog with one), so nothing is reported here a second time.
uint32_t KwObject::timer(KwNameRef name, KwParameter* parameters) {
    if (KwNameIsEqualTo(name, KwN_idle)) {
        if (open_count_ == 0 || (script_flags_ & kKwScriptFlagIdle) == 0 || Kwtool != kBrowseTool)
            return kKwExecStatusNotHandled;
        KwObjectHandle self(this);
        KwExecStatus status = message(KwN_idle);
        // An idle handler that fails stops its own cycle.
        if (status != kKwExecStatusError && self.isValid() &&
            Kwdisplayservices.delayMessage != nullptr)
            Kwdisplayservices.delayMessage(this, KwN_idle, Kwidlerate);
        return status;
    }
    Kwhandlerran = false;
    KwObjectHandle self(this);
    KwExecStatus status = message(name, parameters);
    if (status != kKwExecStatusNotHandled || Kwhandlerran || !self.isValid() ||
        KwEngineHasPrivateHandler(this, name))
        return status;
    // Nobody took it: a built-in command of that name runs, as for a send.
    KwExecContext ctxt(this, nullptr, nullptr);
    KwStringRef script = nullptr;
    if (KwEngineBuildMessageStatement(ctxt, name, parameters, script) &&
        doScript(script, true) != kKwExecStatusNormal)
        Kwparsingerrors.clear(); // a statement that does not parse is nobody's to report
    if (script != nullptr)
        KwValueRelease(script);
    return status;
}
